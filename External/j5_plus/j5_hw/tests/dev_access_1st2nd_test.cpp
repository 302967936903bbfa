#include "common/scaled_clock.h"
#include "common/thread_event.h"
#include "j5_hw/dev_access_1st2nd.h"
#include "j5_hw/dev_access_1st2nd_record.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;
namespace rec = j5_plus::j5_hw::dev_access_1st2nd_record;
namespace te = j5_plus::common::thread_event;
using j5_test::Bytes;
using FSAMP = j5_plus::com_def::comdefsystemconst::FSAMP;

std::string DataFile(const char* pszName)
{
    return std::string(J5_TEST_DATA_DIR) + "/" + pszName;
}

// A kernel driver that records every request and answers from a table; the test keeps the
// state, the access owns the port.
struct FakeDriverState {
    struct Request {
        uint32_t ui32Code = 0;
        Bytes in;
        uint32_t ui32OutLen = 0;
    };
    bool bOpenOk = true;
    bool bCloseOk = true;
    uint32_t ui32FailCode = 0;  // a request with this code fails with error 31
    std::map<uint32_t, Bytes> answers;
    std::mutex mtx;  // guards `requests`
    std::vector<Request> requests;
    std::array<std::atomic<bool>, 7> abSignal{};
    std::set<std::string> missingEvents;
    std::atomic<int> iOpenEvents{0};

    std::vector<Request> Taken()
    {
        std::lock_guard<std::mutex> lock(mtx);
        return requests;
    }
};

class CFakeDriverPort final : public CDevDriverPort {
public:
    explicit CFakeDriverPort(FakeDriverState& st) : m_st(st) {}

    intptr_t OpenDevice(const char* pszPath, uint32_t* pui32Error) override
    {
        EXPECT_STREQ(pszPath, "\\\\.\\J5IoDev1");
        if (!m_st.bOpenOk) {
            *pui32Error = 5;
            return sm_ipInvalidHandle;
        }
        return 100;
    }
    bool CloseDevice(intptr_t hDevice, uint32_t* pui32Error) override
    {
        EXPECT_EQ(hDevice, 100);
        *pui32Error = 6;
        return m_st.bCloseOk;
    }
    bool DeviceIoControl(intptr_t /*hDevice*/, uint32_t ui32Code, const void* pIn, uint32_t ui32InLen,
                         void* pOut, uint32_t ui32OutLen, uint32_t* pui32Error) override
    {
        {
            std::lock_guard<std::mutex> lock(m_st.mtx);
            const auto* p = static_cast<const uint8_t*>(pIn);
            m_st.requests.push_back({ui32Code, Bytes(p, p + ui32InLen), ui32OutLen});
        }
        if (ui32Code == m_st.ui32FailCode) {
            *pui32Error = 31;
            return false;
        }
        // The output record arrives zeroed, as the access promises the driver.
        const auto* pO = static_cast<const uint8_t*>(pOut);
        for (uint32_t i = 0; i < ui32OutLen; ++i)
            EXPECT_EQ(pO[i], 0) << "output byte " << i << " of request " << std::hex << ui32Code;
        const auto it = m_st.answers.find(ui32Code);
        if (it != m_st.answers.end()) {
            EXPECT_EQ(it->second.size(), ui32OutLen) << "answer size of request " << std::hex << ui32Code;
            std::copy_n(it->second.begin(), std::min<size_t>(it->second.size(), ui32OutLen),
                        static_cast<uint8_t*>(pOut));
        }
        return true;
    }
    intptr_t OpenEvent(const char* pszName) override
    {
        if (m_st.missingEvents.count(pszName) != 0)
            return sm_ipInvalidHandle;
        for (size_t i = 0; i < CDevAccess1st2nd::sm_apszEventName.size(); ++i)
            if (std::string(pszName) == CDevAccess1st2nd::sm_apszEventName[i]) {
                ++m_st.iOpenEvents;
                return static_cast<intptr_t>(1000 + i);
            }
        return sm_ipInvalidHandle;
    }
    te::WAIT_RETURN_CODE WaitEvent(intptr_t hEvent, uint32_t ui32TimeOutMs) override
    {
        if (hEvent < 1000 || hEvent >= 1007)
            return te::WAIT_RETURN_ERROR;
        if (m_st.abSignal[static_cast<size_t>(hEvent - 1000)].exchange(false))
            return te::WAIT_RETURN_SIGNALED;
        j5_plus::common::SleepFor(std::chrono::milliseconds(ui32TimeOutMs));
        return te::WAIT_RETURN_TIMEOUT;
    }
    void CloseEvent(intptr_t /*hEvent*/) override { --m_st.iOpenEvents; }

private:
    FakeDriverState& m_st;
};

class DevAccess1st2nd : public ::testing::Test {
protected:
    DevAccess1st2nd() : m_access(std::make_unique<CFakeDriverPort>(m_st)) {}

    // One request was sent, with this code and input, asking for this many answer bytes.
    void ExpectOneRequest(uint32_t ui32Code, const Bytes& in, uint32_t ui32OutLen)
    {
        const std::vector<FakeDriverState::Request> req = m_st.Taken();
        ASSERT_EQ(req.size(), 1u);
        EXPECT_EQ(req[0].ui32Code, ui32Code) << std::hex << req[0].ui32Code;
        EXPECT_TRUE(j5_test::SameBytes(in, req[0].in));
        EXPECT_EQ(req[0].ui32OutLen, ui32OutLen);
    }

    FakeDriverState m_st;
    CDevAccess1st2nd m_access;
};

// ---- Records ----

TEST(DevAccess1st2ndRecord, ControlCodesFollowTheFunctionNumbers)
{
    EXPECT_EQ(rec::IOCTL_INITIALIZE, 0x80002004u);
    EXPECT_EQ(rec::IOCTL_GET_STATUS, 0x80002008u);
    EXPECT_EQ(rec::IOCTL_EXT_IO_RESET, 0x80002010u);
    EXPECT_EQ(rec::IOCTL_ASSERT_FAULT, 0x80002010u);
    EXPECT_EQ(rec::IOCTL_SET_DMA_INFO, 0x8000202Cu);
    EXPECT_EQ(rec::IOCTL_GET_DMA_OUT_FRAME_CNT_EX, 0x80002054u);
    EXPECT_EQ(rec::IOCTL_NOTIFY_FINISH_RECEIVE, 0x80002060u);
    EXPECT_EQ(rec::IOCTL_START_TIMER, 0x8000206Cu);
    EXPECT_EQ(rec::IOCTL_WDT_GET_STATUS, 0x80002090u);
    EXPECT_EQ(rec::IOCTL_MUNMAP, 0x8000209Cu);
}

TEST(DevAccess1st2ndRecord, DmaInfoRecordMatchesFixture)
{
    DMA_INFO info;
    info.ui32FramePoints = 1024;
    info.ui32FrameNum = 16;
    info.bRepeat = true;
    info.pi32OutBuf = reinterpret_cast<int32_t*>(static_cast<uintptr_t>(0x0000123456789AB0ULL));
    info.ui32OutBufLen = 131072;
    info.ui32OutStartFrame = 0;
    info.ui32OutChNum = 2;
    info.pi32InpBuf = reinterpret_cast<int32_t*>(static_cast<uintptr_t>(0x00007FFF00001000ULL));
    info.ui32InpBufLen = 262144;
    info.ui32InpStartFrame = 3;
    info.ui32InpChNum = 4;
    const rec::DmaInfoRecord out = rec::EncodeDmaInfo(info);
    EXPECT_TRUE(
        j5_test::SameBytes(j5_test::HexFile(DataFile("dma_info_record.hex")), out.data(), out.size()));
}

TEST(DevAccess1st2ndRecord, VersionMapAndUnmapRecordsMatchFixtures)
{
    const Bytes ver = j5_test::HexFile(DataFile("version_record.hex"));
    ASSERT_EQ(ver.size(), rec::VERSION_RECORD_SIZE);
    rec::VersionRecord vr{};
    std::copy(ver.begin(), ver.end(), vr.begin());
    std::string strText;
    uint32_t ui32Number = 0;
    ASSERT_TRUE(rec::DecodeVersion(vr, &strText, &ui32Number));
    EXPECT_EQ(strText, "1.2.30.4");
    EXPECT_EQ(ui32Number, 258u);

    const Bytes map = j5_test::HexFile(DataFile("map_record.hex"));
    ASSERT_EQ(map.size(), rec::MAP_RECORD_SIZE);
    rec::MapRecord mr{};
    std::copy(map.begin(), map.end(), mr.begin());
    uint64_t ui64Inp = 0;
    uint64_t ui64Out = 0;
    rec::DecodeMap(mr, &ui64Inp, &ui64Out);
    EXPECT_EQ(ui64Inp, 0x00007F0012340000ULL);
    EXPECT_EQ(ui64Out, 0x00007F0056780000ULL);

    const rec::UnmapRecord ur = rec::EncodeUnmap(ui64Inp, ui64Out);
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexFile(DataFile("unmap_record.hex")), ur.data(), ur.size()));
}

// A lone surrogate cannot be converted: the text and the number stay as they were.
TEST(DevAccess1st2ndRecord, VersionWithBrokenUtf16IsRefused)
{
    rec::VersionRecord vr{};
    vr[0] = '9';
    vr[2] = 0x00;
    vr[3] = 0xDC;  // low surrogate without its high half
    vr[36] = 7;
    std::string strText = "old";
    uint32_t ui32Number = 5;
    EXPECT_FALSE(rec::DecodeVersion(vr, &strText, &ui32Number));
    EXPECT_EQ(strText, "old");
    EXPECT_EQ(ui32Number, 5u);

    // A proper pair converts to one four-byte character; an unterminated text ends with the field.
    rec::VersionRecord full{};
    for (size_t i = 0; i < rec::VERSION_TEXT_UNITS; ++i)
        full[2 * i] = static_cast<uint8_t>('a' + i);
    full[0] = 0x3D;
    full[1] = 0xD8;
    full[2] = 0x00;
    full[3] = 0xDE;  // U+1F600
    ASSERT_TRUE(rec::DecodeVersion(full, &strText, nullptr));
    EXPECT_EQ(strText, "\xF0\x9F\x98\x80" + std::string("cdefghijklmnopqr"));
}

struct StatusCase {
    const char* name;
    const char* hex;
    DEV_IRREG_STOP eReason;
    bool bRunning;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class DevAccess1st2ndStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(DevAccess1st2ndStatus, ReasonIsTheFirstRuleThatApplies)
{
    const Bytes b = j5_test::HexBytes(GetParam().hex);
    ASSERT_EQ(b.size(), rec::STATUS_RECORD_SIZE);
    rec::StatusRecord sr{};
    std::copy(b.begin(), b.end(), sr.begin());
    EXPECT_EQ(rec::DecodeStatusReason(sr), GetParam().eReason);
    EXPECT_EQ(rec::DecodeStatusDmaRunning(sr), GetParam().bRunning);
}

//                                  error word  fault word  unused      under over - running
INSTANTIATE_TEST_SUITE_P(
    Cases, DevAccess1st2ndStatus,
    ::testing::Values(
        StatusCase{"Nothing", "00000000 00000000 00000000 00 00 00 00", DEV_IRREG_STOP_NONE, false},
        StatusCase{"UnderrunBeforeErrorBit3", "08000000 00000000 00000000 01 00 00 01",
                   DEV_IRREG_STOP_DMA_OUT_UNDERRUN, true},
        StatusCase{"OverrunBeforeFault", "00000000 01000000 00000000 00 02 00 00",
                   DEV_IRREG_STOP_DMA_INP_OVERRUN, false},
        StatusCase{"Bit0IgnoredLowestOtherBit", "21000000 00000000 00000000 00 00 00 00",
                   static_cast<DEV_IRREG_STOP>(5), false},
        StatusCase{"ErrorBit16", "00000100 11110000 00000000 00 00 00 00", DEV_IRREG_STOP_ERR_BIT16, false},
        StatusCase{"ErrorBit17NotRead", "00000200 00000000 00000000 00 00 00 00", DEV_IRREG_STOP_NONE, false},
        StatusCase{"FaultBits4And8", "00000000 10010000 00000000 00 00 00 00", DEV_IRREG_STOP_FAULT_BIT4,
                   false},
        StatusCase{"FaultBit0", "00000000 01000000 FFFFFFFF 00 00 FF 00", DEV_IRREG_STOP_FAULT_BIT0, false},
        StatusCase{"FaultBit12", "00000000 00100000 00000000 00 00 00 01", DEV_IRREG_STOP_FAULT_BIT12, true},
        StatusCase{"OtherFaultBitsNotRead", "00000000 EEEEEEEE 00000000 00 00 00 00", DEV_IRREG_STOP_NONE,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Requests ----

struct RequestCase {
    const char* name;
    std::function<bool(CDevAccess1st2nd&, IO_RESULT*)> call;
    uint32_t ui32Code;
    const char* inHex;
    uint32_t ui32OutLen;
};

void PrintTo(const RequestCase& c, std::ostream* os)
{
    *os << c.name;
}

class DevAccess1st2ndRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(DevAccess1st2ndRequest, SendsItsCodeAndRecord)
{
    FakeDriverState st;
    CDevAccess1st2nd access(std::make_unique<CFakeDriverPort>(st));
    st.answers[GetParam().ui32Code] = Bytes(GetParam().ui32OutLen, 1);
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_TRUE(GetParam().call(access, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    const std::vector<FakeDriverState::Request> req = st.Taken();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].ui32Code, GetParam().ui32Code) << std::hex << req[0].ui32Code;
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes(GetParam().inHex), req[0].in));
    EXPECT_EQ(req[0].ui32OutLen, GetParam().ui32OutLen);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, DevAccess1st2ndRequest,
    ::testing::Values(
        RequestCase{"Initialize", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlInitialize(r); },
                    0x80002004, "", 0},
        RequestCase{"GetStatus",
                    [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlGetStatus(nullptr, nullptr, r); },
                    0x80002008, "", 16},
        RequestCase{"ExtIOResetAssert", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlExtIOReset(true, r); },
                    0x80002010, "01", 0},
        RequestCase{"ExtIOResetRelease",
                    [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlExtIOReset(false, r); }, 0x80002010, "00",
                    0},
        RequestCase{"AssartFaultSameCodeNoInput",
                    [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlAssartFault(r); }, 0x80002010, "", 0},
        RequestCase{"ClearFault", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlClearFault(r); },
                    0x80002018, "", 1},
        RequestCase{"CtrlInterrupt",
                    [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlCtrlInterrupt(true, nullptr, r); },
                    0x8000201C, "01", 1},
        RequestCase{"EnableEvent",
                    [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlEnableEvent(false, nullptr, r); },
                    0x80002020, "00", 4},
        RequestCase{"SendCmd", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlSendCmd(0x84123456, r); },
                    0x80002024, "56 34 12 84", 0},
        RequestCase{"RecvCmd",
                    [](CDevAccess1st2nd& a, IO_RESULT* r) {
                        uint32_t ui32 = 0;
                        return a.IOCtlRecvCmd(&ui32, r);
                    },
                    0x80002028, "", 4},
        RequestCase{"ClearDmaBuf", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlClearDmaBuf(r); },
                    0x80002030, "", 0},
        RequestCase{"StartDma", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlStartDma(r); }, 0x80002034,
                    "", 1},
        RequestCase{"StopDma", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlStopDma(r); }, 0x80002038, "",
                    0},
        RequestCase{"FlushOut", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlFlushDmaOutBuf(r); },
                    0x8000203C, "", 0},
        RequestCase{"FlushInp", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlFlushDmaInpBuf(r); },
                    0x80002040, "", 0},
        RequestCase{"NotifyTransmit",
                    [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlSetNotifyFinishTransmit(15, nullptr, r); },
                    0x8000205C, "0F 00 00 00", 4},
        RequestCase{"NotifyReceive",
                    [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlSetNotifyFinishReceive(nullptr, r); },
                    0x80002060, "", 4},
        RequestCase{"StartTimer", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlStartTimer(50, r); },
                    0x8000206C, "32 00 00 00", 0},
        RequestCase{"StopTimer", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlStopTimer(r); }, 0x80002070,
                    "", 0},
        RequestCase{"WdtEnable", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlWdtEnable(r); }, 0x80002084,
                    "", 1},
        RequestCase{"WdtDisable", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlWdtDisable(r); },
                    0x80002088, "", 1},
        RequestCase{"WdtWrite", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlWdtWrite(r); }, 0x8000208C, "",
                    1},
        RequestCase{"WdtGetStatus",
                    [](CDevAccess1st2nd& a, IO_RESULT* r) {
                        bool b = false;
                        return a.IOCtlWdtGetStatus(&b, r);
                    },
                    0x80002090, "", 1},
        RequestCase{"MUnMap",
                    [](CDevAccess1st2nd& a, IO_RESULT* r) {
                        return a.MUnMap(reinterpret_cast<int32_t*>(static_cast<uintptr_t>(0x7F0012340000ULL)),
                                        reinterpret_cast<int32_t*>(static_cast<uintptr_t>(0x7F0056780000ULL)), r);
                    },
                    0x8000209C, "00 00 34 12 00 7F 00 00 00 00 78 56 00 7F 00 00", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevAccess1st2nd, AnswersAreReadAsTheirRecordsSay)
{
    m_st.answers[rec::IOCTL_GET_DMA_OUT_FRAME_CNT_EX] = j5_test::HexBytes("0A 00 00 00 0D 00 00 00");
    m_st.answers[rec::IOCTL_RECV_CMD] = j5_test::HexBytes("02 00 05 84");
    m_st.answers[rec::IOCTL_CTRL_INTERRUPT] = j5_test::HexBytes("07");
    m_st.answers[rec::IOCTL_ENABLE_EVENT] = j5_test::HexBytes("78 56 34 12");
    m_st.answers[rec::IOCTL_GET_STATUS] = j5_test::HexBytes("00000000 00000000 00000000 00 01 00 01");
    m_st.answers[rec::IOCTL_MMAP] = j5_test::HexFile(DataFile("map_record.hex"));
    m_st.answers[rec::IOCTL_GET_VERSION] = j5_test::HexFile(DataFile("version_record.hex"));

    uint32_t ui32A = 0;
    uint32_t ui32B = 0;
    ASSERT_TRUE(m_access.IOCtlGetDmaOutBufCurFrameCntEx(&ui32A, &ui32B, nullptr));
    EXPECT_EQ(ui32A, 10u);
    EXPECT_EQ(ui32B, 13u);
    ASSERT_TRUE(m_access.IOCtlRecvCmd(&ui32A, nullptr));
    EXPECT_EQ(ui32A, 0x84050002u);
    bool bPrev = false;
    ASSERT_TRUE(m_access.IOCtlCtrlInterrupt(false, &bPrev, nullptr));
    EXPECT_TRUE(bPrev);
    ASSERT_TRUE(m_access.IOCtlEnableEvent(true, &ui32A, nullptr));
    EXPECT_EQ(ui32A, 0x12345678u);
    DEV_IRREG_STOP eReason = DEV_IRREG_STOP_NONE;
    bool bRunning = false;
    ASSERT_TRUE(m_access.IOCtlGetStatus(&eReason, &bRunning, nullptr));
    EXPECT_EQ(eReason, DEV_IRREG_STOP_DMA_INP_OVERRUN);
    EXPECT_TRUE(bRunning);
    int32_t* pInp = nullptr;
    int32_t* pOut = nullptr;
    ASSERT_TRUE(m_access.MMap(&pInp, &pOut, nullptr));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pInp), 0x00007F0012340000ULL);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pOut), 0x00007F0056780000ULL);
    std::string strVer;
    uint32_t ui32If = 0;
    ASSERT_TRUE(m_access.IOCtlGetVersion(&strVer, &ui32If, nullptr));
    EXPECT_EQ(strVer, "1.2.30.4");
    EXPECT_EQ(ui32If, 258u);
}

TEST_F(DevAccess1st2nd, DmaSetUpSendsTheRecord)
{
    m_st.answers[rec::IOCTL_SET_DMA_INFO] = {1};
    DMA_INFO info;
    info.ui32FramePoints = 1024;
    info.ui32FrameNum = 16;
    info.bRepeat = true;
    info.pi32OutBuf = reinterpret_cast<int32_t*>(static_cast<uintptr_t>(0x0000123456789AB0ULL));
    info.ui32OutBufLen = 131072;
    info.ui32OutChNum = 2;
    info.pi32InpBuf = reinterpret_cast<int32_t*>(static_cast<uintptr_t>(0x00007FFF00001000ULL));
    info.ui32InpBufLen = 262144;
    info.ui32InpStartFrame = 3;
    info.ui32InpChNum = 4;
    ASSERT_TRUE(m_access.IOCtlSetDmaInfo(&info, nullptr));
    ExpectOneRequest(0x8000202C, j5_test::HexFile(DataFile("dma_info_record.hex")), 1);
}

struct RateCase {
    int32_t i32Fsamp;
    uint32_t ui32Rate;
};

void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << "FSAMP " << c.i32Fsamp;
}

class DevAccess1st2ndRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(DevAccess1st2ndRate, SendsTheDriverRateCode)
{
    FakeDriverState st;
    st.answers[rec::IOCTL_SET_SAMP_FREQ] = {1};
    CDevAccess1st2nd access(std::make_unique<CFakeDriverPort>(st));
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(access.IOCtlSetSampFreq(static_cast<FSAMP>(GetParam().i32Fsamp), &eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    const std::vector<FakeDriverState::Request> req = st.Taken();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].ui32Code, 0x8000200Cu);
    EXPECT_TRUE(j5_test::SameBytes(Bytes{static_cast<uint8_t>(GetParam().ui32Rate), 0, 0, 0}, req[0].in));
}

INSTANTIATE_TEST_SUITE_P(Table, DevAccess1st2ndRate,
                         ::testing::Values(RateCase{4, 0}, RateCase{5, 2}, RateCase{6, 3}, RateCase{7, 4},
                                           RateCase{8, 7}, RateCase{9, 8}, RateCase{10, 10},
                                           RateCase{11, 13}));

TEST_F(DevAccess1st2nd, RateOutsideTheTableIsRefusedWithoutARequest)
{
    for (int32_t i32Code : {0, 1, 3, 12, 16, 24, 25, -1}) {
        IO_RESULT eResult = IO_RESULT_NONE;
        EXPECT_FALSE(m_access.IOCtlSetSampFreq(static_cast<FSAMP>(i32Code), &eResult)) << i32Code;
        EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG) << i32Code;
    }
    EXPECT_TRUE(m_st.Taken().empty());
}

struct RefusalCase {
    const char* name;
    std::function<bool(CDevAccess1st2nd&, IO_RESULT*)> call;
    uint32_t ui32Code;
    IO_RESULT eRefused;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class DevAccess1st2ndRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A zero answer byte is the driver's refusal: no error line, no last error.
TEST_P(DevAccess1st2ndRefusal, ZeroAnswerIsReportedQuietly)
{
    FakeDriverState st;
    CDevAccess1st2nd access(std::make_unique<CFakeDriverPort>(st));
    st.answers[GetParam().ui32Code] = {0};
    ::testing::internal::CaptureStderr();
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(GetParam().call(access, &eResult));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(eResult, GetParam().eRefused);
    EXPECT_EQ(access.GetLastErrorCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DevAccess1st2ndRefusal,
    ::testing::Values(
        RefusalCase{
            "SampFreq",
            [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlSetSampFreq(static_cast<FSAMP>(9), r); },
            0x8000200C, IO_RESULT_INVALID_ARG},
        RefusalCase{"DmaInfo",
                    [](CDevAccess1st2nd& a, IO_RESULT* r) {
                        DMA_INFO info;
                        return a.IOCtlSetDmaInfo(&info, r);
                    },
                    0x8000202C, IO_RESULT_INVALID_ARG},
        RefusalCase{"StartDma", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlStartDma(r); },
                    0x80002034, IO_RESULT_DMA_START_ERR},
        RefusalCase{"WdtEnable", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlWdtEnable(r); },
                    0x80002084, IO_RESULT_INVALID_ARG},
        RefusalCase{"WdtDisable", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlWdtDisable(r); },
                    0x80002088, IO_RESULT_INVALID_ARG},
        RefusalCase{"WdtWrite", [](CDevAccess1st2nd& a, IO_RESULT* r) { return a.IOCtlWdtWrite(r); },
                    0x8000208C, IO_RESULT_INVALID_ARG}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevAccess1st2nd, MissingRequiredPointersSendNothing)
{
    int32_t* p = nullptr;
    uint32_t ui32 = 0;
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_access.MMap(&p, nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(m_access.MMap(nullptr, &p, nullptr));
    EXPECT_FALSE(m_access.MUnMap(nullptr, reinterpret_cast<int32_t*>(&ui32), nullptr));
    EXPECT_FALSE(m_access.IOCtlRecvCmd(nullptr, nullptr));
    EXPECT_FALSE(m_access.IOCtlSetDmaInfo(nullptr, nullptr));
    EXPECT_FALSE(m_access.IOCtlGetDmaOutBufCurFrameCntEx(&ui32, nullptr, nullptr));
    EXPECT_FALSE(m_access.IOCtlGetDmaInpBufCurFrameCntEx(nullptr, &ui32, nullptr));
    eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_access.IOCtlWdtGetStatus(nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_TRUE(m_st.Taken().empty());
}

TEST_F(DevAccess1st2nd, FailedRequestIsLoggedWithTheSystemError)
{
    m_st.ui32FailCode = rec::IOCTL_INITIALIZE;
    ::testing::internal::CaptureStderr();
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_access.IOCtlInitialize(&eResult));
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(eResult, IO_RESULT_DRV_REQ_ERR);
    EXPECT_EQ(m_access.GetLastErrorCode(), 31u);
    EXPECT_NE(strErr.find("[Error] "), std::string::npos) << strErr;
    EXPECT_NE(strErr.find("dev_access_1st2nd"), std::string::npos) << strErr;
    EXPECT_NE(strErr.find(")CDevAccess1st2nd::IOCtlInitialize デバイスの初期化 エラー LastError:31\n"),
              std::string::npos)
        << strErr;
}

TEST_F(DevAccess1st2nd, VersionThatCannotBeConvertedReports16)
{
    Bytes ans(rec::VERSION_RECORD_SIZE, 0);
    ans[1] = 0xDC;
    m_st.answers[rec::IOCTL_GET_VERSION] = ans;
    std::string strVer = "keep";
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_access.IOCtlGetVersion(&strVer, nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_EQ(strVer, "keep");
}

// ---- Open, close, probe and events ----

TEST(DevAccess1st2ndPlatform, BoardIsAbsentOnThisPlatform)
{
    std::string strVer = "untouched";
    uint32_t ui32If = 77;
    EXPECT_FALSE(CDevAccess1st2nd::CheckDevice(&strVer, &ui32If));
    EXPECT_EQ(strVer, "untouched");
    EXPECT_EQ(ui32If, 77u);

    CDevAccess1st2nd access;
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(access.CloseDeviceDriver(&eResult)) << "never opened";
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(access.OpenDeviceDriver(&eResult));
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(eResult, IO_RESULT_OPEN_CLOSE_ERR);
    EXPECT_NE(strErr.find("CDevAccess1st2nd::OpenDeviceDriver デバイスドライバオープン エラー LastError:2\n"),
              std::string::npos)
        << strErr;
    EXPECT_TRUE(access.IsOutBuf24Bit());
    EXPECT_TRUE(access.IsInBuf24Bit());
}

TEST(DevAccess1st2ndProbe, DeviceThatOpensIsPresentWhateverTheVersionAnswers)
{
    FakeDriverState st;
    CFakeDriverPort port(st);
    st.ui32FailCode = rec::IOCTL_GET_VERSION;
    std::string strVer = "untouched";
    uint32_t ui32If = 77;
    EXPECT_TRUE(CDevAccess1st2nd::CheckDevice(port, &strVer, &ui32If));
    EXPECT_EQ(strVer, "untouched");
    EXPECT_EQ(ui32If, 77u);

    st.ui32FailCode = 0;
    st.answers[rec::IOCTL_GET_VERSION] = j5_test::HexFile(DataFile("version_record.hex"));
    EXPECT_TRUE(CDevAccess1st2nd::CheckDevice(port, &strVer, nullptr));
    EXPECT_EQ(strVer, "1.2.30.4");
    EXPECT_EQ(ui32If, 77u);

    st.bOpenOk = false;
    EXPECT_FALSE(CDevAccess1st2nd::CheckDevice(port, nullptr, nullptr));
}

TEST(DevAccess1st2ndStatic, ResponseDelayByGeneration)
{
    EXPECT_EQ(CDevAccess1st2nd::GetRespDelay(1), 70u);
    EXPECT_EQ(CDevAccess1st2nd::GetRespDelay(2), 72u);
    EXPECT_EQ(CDevAccess1st2nd::GetRespDelay(3), 0u);
    EXPECT_EQ(CDevAccess1st2nd::GetRespDelay(0), 0u);
}

TEST_F(DevAccess1st2nd, RemoteModuleIdKeepsItsValue)
{
    EXPECT_EQ(m_access.GetRmtModuleId(), -1);
    m_access.SetRmtModuleId(12);
    EXPECT_EQ(m_access.GetRmtModuleId(), 12);
}

// Each driver event reaches the base event of the same role while the device is open.
TEST_F(DevAccess1st2nd, DriverEventsAreForwardedByRole)
{
    ASSERT_TRUE(m_access.OpenDeviceDriver(nullptr));
    EXPECT_EQ(m_st.iOpenEvents.load(), 7);
    void* const ahBase[7] = {m_access.GetTimerEvent(),     m_access.GetErrorEvent(),
                             m_access.GetFaultEvent(),     m_access.GetCmdRespEvent(),
                             m_access.GetOutBufChgEvent(), m_access.GetInpBufChgEvent(),
                             m_access.GetIoCompleteEvent()};
    for (size_t i = 0; i < 7; ++i) {
        ASSERT_NE(ahBase[i], nullptr);
        m_st.abSignal[i].store(true);
        EXPECT_EQ(te::WaitForEvent(ahBase[i], 10000), te::WAIT_RETURN_SIGNALED) << "driver event " << i;
        for (size_t j = 0; j < 7; ++j)
            EXPECT_EQ(te::WaitForEvent(ahBase[j], 0), te::WAIT_RETURN_TIMEOUT)
                << "event " << j << " after " << i;
    }
    // The switch events belong to the emulator; the driver never raises them.
    EXPECT_NE(m_access.GetEmgStopEvent(), nullptr);
    EXPECT_NE(m_access.GetStopSwEvent(), nullptr);

    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_access.CloseDeviceDriver(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_EQ(m_st.iOpenEvents.load(), 0) << "every driver event closed";
    EXPECT_FALSE(m_access.CloseDeviceDriver(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
}

// A named event that is missing leaves the other six working and its own thread idle.
TEST_F(DevAccess1st2nd, MissingDriverEventLeavesTheOthersWorking)
{
    m_st.missingEvents.insert("Global\\J5IoDeviceEvFAULT1");
    ASSERT_TRUE(m_access.OpenDeviceDriver(nullptr));
    m_st.abSignal[5].store(true);
    EXPECT_EQ(te::WaitForEvent(m_access.GetInpBufChgEvent(), 10000), te::WAIT_RETURN_SIGNALED);
    ASSERT_TRUE(m_access.CloseDeviceDriver(nullptr));
}

TEST_F(DevAccess1st2nd, FailedCloseIsReported)
{
    ASSERT_TRUE(m_access.OpenDeviceDriver(nullptr));
    m_st.bCloseOk = false;
    ::testing::internal::CaptureStderr();
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_access.CloseDeviceDriver(&eResult));
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(eResult, IO_RESULT_OPEN_CLOSE_ERR);
    EXPECT_EQ(m_access.GetLastErrorCode(), 6u);
    EXPECT_NE(
        strErr.find("CDevAccess1st2nd::CloseDeviceDriver デバイスドライバクローズ エラー LastError:6\n"),
        std::string::npos)
        << strErr;
    // The handle is gone: a second close is refused, and the destructor still ends the threads.
    EXPECT_FALSE(m_access.CloseDeviceDriver(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
}

}  // namespace
