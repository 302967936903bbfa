// The scheduler next to an engine that holds the board through its kernel driver: the
// scheduler's run must not touch that board, above all not stop its contact timer.

#include "com_system/com_env_rmt_ctrl.h"
#include "common/thread_event.h"
#include "j5_hw/dev_access_1st2nd.h"
#include "j5_hw/dev_access_1st2nd_record.h"
#include "j5_hw/dev_io.h"
#include "j5_hw/dev_io_global.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/tests/fake_board_driver.h"
#include "scheduler_hw/scheduler_hw_ctrl.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using j5_plus::j5_hw::CDevDriverPort;
using j5_plus::j5_hw::CJ5HwDevCtrl;
using j5_plus::scheduler_hw::CSchedulerHwCtrl;
using j5_test::CFakeBoard;
namespace rec = j5_plus::j5_hw::dev_access_1st2nd_record;

// The fake board's driver, with DMA rings the board object can map: the mapping request
// answers the addresses of two rings of this process, everything else goes to the fake board.
class CMappedPort final : public CDevDriverPort {
public:
    CMappedPort(CFakeBoard& board, int32_t* pi32InpRing, int32_t* pi32OutRing)
        : m_pPort(board.MakePort()), m_pi32InpRing(pi32InpRing), m_pi32OutRing(pi32OutRing)
    {
    }

    intptr_t OpenDevice(const char* pszPath, uint32_t* pui32Error) override
    {
        return m_pPort->OpenDevice(pszPath, pui32Error);
    }
    bool CloseDevice(intptr_t hDevice, uint32_t* pui32Error) override
    {
        return m_pPort->CloseDevice(hDevice, pui32Error);
    }
    bool DeviceIoControl(intptr_t hDevice, uint32_t ui32Code, const void* pIn, uint32_t ui32InLen, void* pOut,
                         uint32_t ui32OutLen, uint32_t* pui32Error) override
    {
        const bool bOk =
            m_pPort->DeviceIoControl(hDevice, ui32Code, pIn, ui32InLen, pOut, ui32OutLen, pui32Error);
        if (ui32Code == rec::IOCTL_MMAP && ui32OutLen >= rec::MAP_RECORD_SIZE) {
            // Input ring address at offset 0, output ring address at offset 12, little-endian.
            const uint64_t aui64Addr[2] = {reinterpret_cast<uintptr_t>(m_pi32InpRing),
                                           reinterpret_cast<uintptr_t>(m_pi32OutRing)};
            auto* pO = static_cast<uint8_t*>(pOut);
            for (size_t i = 0; i < 8; ++i) {
                pO[i] = static_cast<uint8_t>(aui64Addr[0] >> (8 * i));
                pO[12 + i] = static_cast<uint8_t>(aui64Addr[1] >> (8 * i));
            }
        }
        return bOk;
    }
    intptr_t OpenEvent(const char* pszName) override { return m_pPort->OpenEvent(pszName); }
    j5_plus::common::thread_event::WAIT_RETURN_CODE WaitEvent(intptr_t hEvent,
                                                              uint32_t ui32TimeOutMs) override
    {
        return m_pPort->WaitEvent(hEvent, ui32TimeOutMs);
    }
    void CloseEvent(intptr_t hEvent) override { m_pPort->CloseEvent(hEvent); }

private:
    std::unique_ptr<CDevDriverPort> m_pPort;
    int32_t* m_pi32InpRing;
    int32_t* m_pi32OutRing;
};

class DriverBoardHeld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(j5_plus::j5_hw::GetDevIo().SetDriverPortFactory([this] {
            return std::make_unique<CMappedPort>(m_board, m_aiInpRing.data(), m_aiOutRing.data());
        }));
    }

    void TearDown() override
    {
        (void)m_sched.TestEnd();
        if (m_holder.IsAttach())
            (void)m_holder.Detach(nullptr);
        (void)j5_plus::j5_hw::GetDevIo().SetDriverPortFactory(nullptr);
    }

    size_t StopTimerRequests()
    {
        const std::vector<uint32_t> codes = m_board.RequestCodes();
        return static_cast<size_t>(std::count(codes.begin(), codes.end(), uint32_t{rec::IOCTL_STOP_TIMER}));
    }

    CFakeBoard m_board;  // outlives every opening of the board in this test
    std::vector<int32_t> m_aiInpRing = std::vector<int32_t>(4096, 0);
    std::vector<int32_t> m_aiOutRing = std::vector<int32_t>(4096, 0);
    CJ5HwDevCtrl m_holder;
    CSchedulerHwCtrl m_sched;
};

TEST_F(DriverBoardHeld, TheSchedulersRunLeavesTheHoldersContactsRunning)
{
    ASSERT_TRUE(m_sched.SetEmulationMode(false));
    ASSERT_TRUE(m_holder.SetEmulation(false));
    CJ5HwDevCtrl::IO_RESULT eResult = j5_plus::j5_hw::j5_hw_const_def::IO_RESULT_NONE;
    ASSERT_TRUE(m_holder.Attach(&eResult)) << eResult;
    ASSERT_TRUE(m_holder.StartRmtCtrl(&eResult)) << eResult;
    m_board.ClearLog();

    ASSERT_TRUE(m_sched.TestBegin(true, j5_plus::com_system::CComEnvRmtCtrl(), true));
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_sched.IsInExcMode(); }, 20s)) << "never in execution mode";
    EXPECT_TRUE(m_sched.TestEnd());

    EXPECT_TRUE(m_holder.IsAttach()) << "the holder keeps the board";
    EXPECT_EQ(StopTimerRequests(), 0u) << "the scheduler stopped the holder's contact timer";
}

}  // namespace
