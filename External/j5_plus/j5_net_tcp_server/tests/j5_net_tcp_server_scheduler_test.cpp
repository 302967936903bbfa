#include "com_system/com_env_rmt_ctrl.h"
#include "j5_net_tcp_server/j5_net_tcp_server_scheduler.h"
#include "j5_net_tcp_server/tests/type_server_call.h"
#include "support/bytes.h"
#include "wrx_ctrl/wrx_ctrl_param.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using j5_plus::com_system::CComEnvRmtCtrl;
using j5_plus::common::CSerialData;
using j5_plus::wrx_ctrl::CWrxCtrlParam;
using j5_type_call::Answer;
using j5_type_call::Call;
using j5_type_call::EngineLockHeld;
namespace net = j5_plus::j5_net;
namespace srv = j5_plus::j5_net_tcp_server;
using Bytes = j5_test::Bytes;

constexpr uint32_t kOwner = 0xC0A80A05;     // 192.168.10.5
constexpr uint32_t kStranger = 0xC0A80A06;  // 192.168.10.6

net::J5_MSG_TCP_CODE Code(uint32_t ui32Method)
{
    return net::MakeTcpCode(net::CTRL_APP_TYPE_SCHEDULER, ui32Method);
}

std::string B(bool b)
{
    return b ? "1" : "0";
}

// The scheduler side of the board, recording each call and whether the engine lock was held.
class CFakeScheduler final : public srv::CJ5NetTcpServerSchedulerEngine {
public:
    bool SetEmulationMode(bool bEmulation) override
    {
        return Note("SetEmulationMode(" + B(bEmulation) + ")");
    }
    bool GetEmulationMode() override { return Note("GetEmulationMode()"); }
    bool TestBegin(bool bCond1, const CComEnvRmtCtrl& rmtCtrl, bool bCond2) override
    {
        m_rmtCtrl = rmtCtrl;
        return Note("TestBegin(" + B(bCond1) + "," + B(bCond2) + ")");
    }
    bool TestEnd() override { return Note("TestEnd()"); }
    bool IsInExcMode() override { return Note("IsInExcMode()"); }
    bool IsSysAvlActive() override { return Note("IsSysAvlActive()"); }
    bool IsRmtStartActive() override { return Note("IsRmtStartActive()"); }
    bool SetRmtStart(bool bRmtStart) override { return Note("SetRmtStart(" + B(bRmtStart) + ")"); }
    bool SigoutRmtOutAux(uint32_t ui32Aux, bool bOn) override
    {
        return Note("SigoutRmtOutAux(" + std::to_string(ui32Aux) + "," + B(bOn) + ")");
    }
    bool GetConnectedEnergyManager(const CWrxCtrlParam& param) override
    {
        m_param = param;
        return Note("GetConnectedEnergyManager()");
    }

    bool m_bResult = true;
    std::vector<std::string> m_astrCalls;
    bool m_bAlwaysLocked = true;  // every call so far ran under the engine lock
    std::optional<CComEnvRmtCtrl> m_rmtCtrl;
    std::optional<CWrxCtrlParam> m_param;

private:
    bool Note(std::string strCall)
    {
        m_astrCalls.push_back(std::move(strCall));
        m_bAlwaysLocked = m_bAlwaysLocked && EngineLockHeld();
        return m_bResult;
    }
};

Bytes RmtCtrlFixture()
{
    return j5_test::HexFile(std::string(J5_COM_SYSTEM_TEST_DATA_DIR) + "/rmt_ctrl_populated.hex");
}

// cond1, the remote-control record, cond2, emulation.
Bytes BeginRequest(bool bCond1, bool bCond2, bool bEmulation)
{
    Bytes request{static_cast<uint8_t>(bCond1)};
    const Bytes rmt = RmtCtrlFixture();
    request.insert(request.end(), rmt.begin(), rmt.end());
    request.push_back(static_cast<uint8_t>(bCond2));
    request.push_back(static_cast<uint8_t>(bEmulation));
    return request;
}

class J5NetTcpServerScheduler : public ::testing::Test {
protected:
    // Begins the scheduler's hold from `ui32Peer` and forgets the calls it made.
    void Begin(uint32_t ui32Peer)
    {
        const Answer answer = Call(m_server, Code(0x1004), BeginRequest(true, true, false), ui32Peer);
        ASSERT_TRUE(answer.bHandled);
        ASSERT_EQ(answer.bResult, m_engine.m_bResult);
        m_engine.m_astrCalls.clear();
    }

    CFakeScheduler m_engine;
    srv::CJ5NetTcpServerScheduler m_server{m_engine};
};

// Every command of the type: what reaches the board, under the engine lock, with the board's
// answer in the result field and no payload. The output commands come from the peer that
// began the scheduler's hold; any other peer is answered with result 0 and the board is left
// alone.
struct RowCase {
    const char* name;
    uint32_t ui32Method;
    Bytes request;
    std::string strCall;
    bool bOwnerOnly;
};

class SchedulerRow : public J5NetTcpServerScheduler, public ::testing::WithParamInterface<RowCase> {};

TEST_P(SchedulerRow, ReachesTheBoardWithItsArguments)
{
    const RowCase& c = GetParam();
    for (const bool bBoard : {true, false}) {
        m_engine.m_bResult = true;
        if (c.bOwnerOnly) {
            Begin(kOwner);
            const Answer refused = Call(m_server, Code(c.ui32Method), c.request, kStranger);
            EXPECT_TRUE(refused.bHandled) << "answered, not failed";
            EXPECT_FALSE(refused.bResult);
            EXPECT_TRUE(refused.response.empty());
            EXPECT_TRUE(m_engine.m_astrCalls.empty()) << "a stranger reached the board";
        }
        m_engine.m_bResult = bBoard;
        const Answer answer = Call(m_server, Code(c.ui32Method), c.request, kOwner);
        EXPECT_TRUE(answer.bHandled);
        EXPECT_EQ(answer.bResult, bBoard);
        EXPECT_TRUE(answer.response.empty());
        EXPECT_EQ(m_engine.m_astrCalls, std::vector<std::string>{c.strCall});
        m_engine.m_astrCalls.clear();
    }
    EXPECT_TRUE(m_engine.m_bAlwaysLocked);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SchedulerRow,
    ::testing::Values(RowCase{"SetEmulationMode", 0x1001, {0x01}, "SetEmulationMode(1)", false},
                      RowCase{"GetEmulationMode", 0x1002, {}, "GetEmulationMode()", false},
                      RowCase{"TestEnd", 0x1005, {}, "TestEnd()", false},
                      RowCase{"GetInExcMode", 0x1006, {}, "IsInExcMode()", false},
                      RowCase{"GetSysAvlActive", 0x1007, {}, "IsSysAvlActive()", false},
                      RowCase{"GetRmtStartActive", 0x1008, {}, "IsRmtStartActive()", false},
                      RowCase{"SetRmtStart", 0x1009, {0x01}, "SetRmtStart(1)", true},
                      RowCase{"SigoutRmtOutAux1", 0x100A, {0x01}, "SigoutRmtOutAux(1,1)", true},
                      RowCase{"SigoutRmtOutAux2", 0x100B, {0x00}, "SigoutRmtOutAux(2,0)", true},
                      RowCase{"SigoutRmtOutAux3", 0x100C, {0x01}, "SigoutRmtOutAux(3,1)", true},
                      RowCase{"SigoutRmtOutAux4", 0x100D, {0x00}, "SigoutRmtOutAux(4,0)", true},
                      RowCase{"SigoutRmtOutAux5", 0x100E, {0x01}, "SigoutRmtOutAux(5,1)", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The begin sets the board's emulation mode (the request's flag or the object's) before it
// begins, and hands the remote-control record over as it came on the wire.
TEST_F(J5NetTcpServerScheduler, TestBeginSetsTheEmulationModeThenBeginsWithTheRecord)
{
    Answer answer = Call(m_server, Code(0x1004), BeginRequest(true, false, true));
    EXPECT_TRUE(answer.bHandled && answer.bResult);
    EXPECT_TRUE(answer.response.empty());
    EXPECT_EQ(m_engine.m_astrCalls, (std::vector<std::string>{"SetEmulationMode(1)", "TestBegin(1,0)"}));
    ASSERT_TRUE(m_engine.m_rmtCtrl);
    CSerialData back;
    ASSERT_TRUE(m_engine.m_rmtCtrl->Serialize(&back));
    EXPECT_TRUE(j5_test::SameBytes(RmtCtrlFixture(), back.GetDataPtr(), back.GetDataSize()));

    // The connection server's emulation flag wins over a request without it, here and in the
    // mode command.
    m_engine.m_astrCalls.clear();
    m_server.SetEmulationMode(true);
    answer = Call(m_server, Code(0x1004), BeginRequest(false, true, false));
    EXPECT_EQ(m_engine.m_astrCalls, (std::vector<std::string>{"SetEmulationMode(1)", "TestBegin(0,1)"}));
    m_engine.m_astrCalls.clear();
    EXPECT_TRUE(Call(m_server, Code(0x1001), {0x00}).bResult);
    EXPECT_EQ(m_engine.m_astrCalls, std::vector<std::string>{"SetEmulationMode(1)"});
    EXPECT_TRUE(m_engine.m_bAlwaysLocked);
}

// A request cut anywhere (in the flags or inside the remote-control record) fails as a whole
// and never reaches the board.
TEST_F(J5NetTcpServerScheduler, TruncatedArgumentsLeaveTheBoardAlone)
{
    struct Cut {
        uint32_t ui32Method;
        Bytes full;
    };
    const Bytes param = j5_test::HexFile(std::string(J5_WRX_CTRL_TEST_DATA_DIR) + "/param_populated.hex");
    for (const Cut& cut : {Cut{0x1004, BeginRequest(true, true, true)}, Cut{0x200F, param},
                           Cut{0x1001, {0x01}}, Cut{0x1009, {0x01}}, Cut{0x100C, {0x01}}}) {
        j5_test::ForEachTruncation(cut.full, [&](const Bytes& prefix, size_t n) {
            const Answer answer = Call(m_server, Code(cut.ui32Method), prefix);
            EXPECT_FALSE(answer.bHandled) << std::hex << cut.ui32Method << std::dec << " cut at " << n;
            EXPECT_FALSE(answer.bResult);
            EXPECT_TRUE(answer.response.empty());
        });
    }
    EXPECT_TRUE(m_engine.m_astrCalls.empty());
}

TEST_F(J5NetTcpServerScheduler, EnergyManagerQueryGetsTheParametersAsSent)
{
    const Bytes param = j5_test::HexFile(std::string(J5_WRX_CTRL_TEST_DATA_DIR) + "/param_populated.hex");
    m_engine.m_bResult = false;
    const Answer answer = Call(m_server, Code(0x200F), param, kStranger);
    EXPECT_TRUE(answer.bHandled) << "a command: the answer is the result field";
    EXPECT_FALSE(answer.bResult);
    EXPECT_TRUE(answer.response.empty());
    ASSERT_TRUE(m_engine.m_param);
    CSerialData back;
    ASSERT_TRUE(m_engine.m_param->Serialize(&back));
    EXPECT_TRUE(j5_test::SameBytes(param, back.GetDataPtr(), back.GetDataSize()));
    EXPECT_TRUE(m_engine.m_bAlwaysLocked);
}

// The owner is the peer whose begin the board accepted, until an end the board accepted.
TEST_F(J5NetTcpServerScheduler, OutputsFollowTheOwnerOfTheAcceptedBegin)
{
    const auto aux1 = [&](uint32_t ui32Peer) {
        m_engine.m_astrCalls.clear();
        const Answer answer = Call(m_server, Code(0x100A), {0x01}, ui32Peer);
        EXPECT_TRUE(answer.bHandled);
        return !m_engine.m_astrCalls.empty();
    };
    EXPECT_FALSE(aux1(kOwner)) << "no hold begun";
    EXPECT_FALSE(aux1(0)) << "not even from a caller that gives no peer";

    m_engine.m_bResult = false;
    Begin(kOwner);
    EXPECT_FALSE(aux1(kOwner)) << "the board refused the begin: no owner";

    m_engine.m_bResult = true;
    Begin(kOwner);
    EXPECT_TRUE(aux1(kOwner));
    EXPECT_FALSE(aux1(kStranger));

    m_engine.m_bResult = false;
    Begin(kStranger);
    m_engine.m_bResult = true;
    EXPECT_TRUE(aux1(kOwner)) << "a refused second begin keeps the owner";
    EXPECT_FALSE(aux1(kStranger));

    // Ending the hold is no output command: any peer may end it, and the owner goes with it.
    m_engine.m_bResult = false;
    ASSERT_TRUE(Call(m_server, Code(0x1005), {}, kStranger).bHandled);
    m_engine.m_bResult = true;
    EXPECT_TRUE(aux1(kOwner)) << "an end the board refused keeps the owner";
    ASSERT_TRUE(Call(m_server, Code(0x1005), {}, kStranger).bResult);
    EXPECT_FALSE(aux1(kOwner));

    Begin(kStranger);
    EXPECT_TRUE(aux1(kStranger));
    EXPECT_FALSE(aux1(kOwner));
}

TEST_F(J5NetTcpServerScheduler, OtherCodesAndMissingPointersAreNotHandled)
{
    j5_type_call::ExpectOnlyItsOwnCodes(m_server, net::CTRL_APP_TYPE_SCHEDULER,
                                        {0x1000, 0x1003, 0x100F, 0x1010, 0x2001, 0x200E, 0x2010}, 0x1002);
    EXPECT_TRUE(m_engine.m_astrCalls.empty());
}

}  // namespace
