#include "com_system/com_module_info.h"
#include "j5_net_tcp_server/j5_net_tcp_server_frame.h"
#include "j5_net_tcp_server/tests/fake_type_server.h"
#include "support/bytes.h"
#include "test_record/test_record_test_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace j5_fake;
using j5_plus::com_system::CComModuleInfo;
using j5_plus::com_system::CComModuleInfoElm;
using j5_plus::test_record::CTestRecordTestInfo;
namespace net = j5_plus::j5_net;
namespace srv = j5_plus::j5_net_tcp_server;

constexpr net::CTRL_APP_TYPE kType = net::CTRL_APP_TYPE_RANDOM;

net::J5_MSG_TCP_CODE Code(uint32_t ui32Method)
{
    return net::MakeTcpCode(kType, ui32Method);
}

struct Answer {
    bool bHandled = false;
    bool bResult = false;
    j5_test::Bytes response;
};

Answer Call(srv::CJ5NetTcpServerBase& server, net::J5_MSG_TCP_CODE eCode, const j5_test::Bytes& request = {})
{
    CSerialData req;
    if (!request.empty()) {
        EXPECT_TRUE(req.Write(request.data(), request.size()));
        EXPECT_TRUE(req.Finalize());
    }
    CSerialData resp;
    Answer answer;
    answer.bHandled = server.HwMethodCall(eCode, &req, &answer.bResult, &resp);
    EXPECT_TRUE(resp.IsFinalize()) << "the response is finalized on every path";
    answer.response.assign(resp.GetDataPtr(), resp.GetDataPtr() + resp.GetDataSize());
    return answer;
}

template <typename Fn>
j5_test::Bytes Payload(Fn&& fnWrite)
{
    CSerialData s;
    EXPECT_TRUE(fnWrite(s));
    return j5_test::Bytes(s.GetDataPtr(), s.GetDataPtr() + s.GetDataSize());
}

CComModuleInfo Modules(int32_t i32Id)
{
    CComModuleInfo info;
    CComModuleInfoElm elm;
    elm.SetModuleID(i32Id);
    elm.SetModuleType(CComModuleInfoElm::MODULE_TYPE_IO4_GEN2);
    info.Add(elm);
    return info;
}

// A test begin request of the fake type.
j5_test::Bytes BeginRequest(int32_t i32DefValue, const std::string& strFile, bool bWithStat, bool bRatio,
                            bool bEmulation, bool bStopCommErr)
{
    return Payload([&](CSerialData& s) {
        CComModuleInfo modules = Modules(i32DefValue);
        CFakeDef def;
        def.m_i32Value = i32DefValue;
        def.m_strName = "def";
        CFakeRecord stat;
        stat.m_aui8Bytes = {1, 2, 3};
        return modules.Serialize(&s) && s.Write(strFile) && def.Serialize(&s) && s.Write(bWithStat) &&
               (!bWithStat || stat.Serialize(&s)) && s.Write(bRatio) && s.Write(false) &&
               s.Write(bEmulation) && s.Write(bStopCommErr);
    });
}

class J5NetTcpServerFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_engine.Reset();
        srv::CJ5NetTcpServerBase::ClearNotifyList();
        ASSERT_TRUE(m_server.RegisterNotifyCallback());
    }

    // What `GetDef` answers: stored module information, definition, stop flag.
    j5_test::Bytes DefAnswer(const CComModuleInfo& modules, const CFakeDef& def, bool bStop)
    {
        return Payload([&](CSerialData& s) {
            CComModuleInfo m = modules;
            CFakeDef d = def;
            return m.Serialize(&s) && d.Serialize(&s) && s.Write(bStop);
        });
    }

    CFakeEngine m_engine;
    CFakeTypeServer m_server{kType, m_engine};
};

TEST_F(J5NetTcpServerFrame, AcceptedTestBeginStoresWhatGetDefAndTestEnterReturn)
{
    const Answer begin = Call(m_server, Code(0x1006), BeginRequest(7, "a.ran2", true, true, false, true));
    EXPECT_TRUE(begin.bHandled);
    EXPECT_TRUE(begin.bResult);
    EXPECT_TRUE(begin.response.empty());
    ASSERT_TRUE(m_engine.LastDef());
    EXPECT_EQ(m_engine.LastDef()->m_i32Value, 7);
    EXPECT_TRUE(m_engine.LastStatPresent());
    EXPECT_TRUE(m_server.StoredStat());

    CFakeDef def;
    def.m_i32Value = 7;
    def.m_strName = "def";
    const Answer getDef = Call(m_server, Code(0x2001));
    EXPECT_TRUE(getDef.bHandled && getDef.bResult);
    EXPECT_TRUE(j5_test::SameBytes(DefAnswer(Modules(7), def, true), getDef.response));

    std::string strFile;
    ASSERT_TRUE(m_server.GetTestFile(&strFile));
    EXPECT_EQ(strFile, "a.ran2");
    EXPECT_TRUE(m_server.GetStopCommErr());

    const Answer enter = Call(m_server, Code(0x1007));
    EXPECT_TRUE(enter.bHandled && enter.bResult);
    EXPECT_EQ(enter.response, j5_test::Bytes{1}) << "the ratio flag of the running test";
}

TEST_F(J5NetTcpServerFrame, RefusedTestBeginLeavesTheStoredTestAlone)
{
    ASSERT_TRUE(Call(m_server, Code(0x1006), BeginRequest(1, "first", false, false, false, true)).bResult);
    m_engine.m_bActive = false;
    m_engine.m_bBeginResult = false;
    const Answer refused = Call(m_server, Code(0x1006), BeginRequest(2, "second", true, true, false, false));
    EXPECT_TRUE(refused.bHandled) << "decoded and called: error 0";
    EXPECT_FALSE(refused.bResult);
    EXPECT_EQ(m_engine.m_iBegins.load(), 2);

    CFakeDef first;
    first.m_i32Value = 1;
    first.m_strName = "def";
    EXPECT_TRUE(
        j5_test::SameBytes(DefAnswer(Modules(1), first, true), Call(m_server, Code(0x2001)).response));
    std::string strFile;
    ASSERT_TRUE(m_server.GetTestFile(&strFile));
    EXPECT_EQ(strFile, "first");
    EXPECT_FALSE(m_server.StoredStat());
}

TEST_F(J5NetTcpServerFrame, TestBeginThatDoesNotDecodeNeverReachesTheEngine)
{
    const j5_test::Bytes full = BeginRequest(3, "cut.ran2", true, false, true, true);
    j5_test::ForEachTruncation(full, [&](const j5_test::Bytes& cut, size_t n) {
        const Answer answer = Call(m_server, Code(0x1006), cut);
        EXPECT_FALSE(answer.bHandled) << "prefix of " << n << " bytes";
        EXPECT_FALSE(answer.bResult);
    });
    EXPECT_EQ(m_engine.m_iBegins.load(), 0);
    EXPECT_FALSE(m_engine.m_bEmulation.load()) << "no emulation mode set either";
}

TEST_F(J5NetTcpServerFrame, EmulationFlagOfTheObjectWinsOverTheRequest)
{
    m_server.SetEmulationMode(true);
    const Answer set = Call(m_server, Code(0x1002), {0});
    EXPECT_TRUE(set.bHandled && set.bResult);
    EXPECT_TRUE(m_engine.m_bEmulation.load());

    m_server.SetEmulationMode(false);
    const Answer get = Call(m_server, Code(0x1003));
    EXPECT_TRUE(get.bHandled);
    EXPECT_TRUE(get.bResult) << "the engine's mode is the result";
    EXPECT_TRUE(get.response.empty());

    ASSERT_TRUE(Call(m_server, Code(0x1006), BeginRequest(1, "f", false, false, false, false)).bResult);
    EXPECT_FALSE(m_engine.m_bEmulation.load()) << "test begin sets the request's flag OR the object's";
    EXPECT_FALSE(Call(m_server, Code(0x1002)).bHandled) << "the flag is missing";
}

TEST_F(J5NetTcpServerFrame, TestEndClearsTheTestOnceTheEngineLetsItGo)
{
    ASSERT_TRUE(Call(m_server, Code(0x1006), BeginRequest(5, "t", false, false, false, true)).bResult);
    ASSERT_TRUE(CFakeTypeServer::NotifyCallback(0, nullptr));
    m_engine.m_bEndResult = false;  // ends, but reports a failed board release
    const Answer end = Call(m_server, Code(0x1008));
    EXPECT_TRUE(end.bHandled);
    EXPECT_FALSE(end.bResult);
    EXPECT_FALSE(m_server.IsTestActive());

    EXPECT_EQ(Call(m_server, Code(0x1004)).response, j5_test::Bytes(8, 0)) << "notifications cleared";
    EXPECT_TRUE(j5_test::SameBytes(DefAnswer(CComModuleInfo(), CFakeDef(), true),
                                   Call(m_server, Code(0x2001)).response))
        << "module information and definition cleared, stop flag kept";
    std::string strFile;
    ASSERT_TRUE(m_server.GetTestFile(&strFile));
    EXPECT_EQ(strFile, "t") << "the test file stays until the next accepted begin";
}

TEST_F(J5NetTcpServerFrame, TestEndRefusedDuringExcitationKeepsTheTest)
{
    ASSERT_TRUE(Call(m_server, Code(0x1006), BeginRequest(5, "t", false, false, false, true)).bResult);
    ASSERT_TRUE(Call(m_server, Code(kExcStart), Payload([](CSerialData& s) {
                         CTestRecordTestInfo info;
                         return s.Write(true) && info.Serialize(&s);
                     }))
                    .bResult);
    ASSERT_TRUE(CFakeTypeServer::NotifyCallback(2, nullptr) == false);
    ASSERT_TRUE(CFakeTypeServer::NotifyCallback(0, nullptr));

    const Answer end = Call(m_server, Code(0x1008));
    EXPECT_TRUE(end.bHandled);
    EXPECT_FALSE(end.bResult);
    EXPECT_TRUE(m_server.IsTestActive());
    EXPECT_EQ(Call(m_server, Code(0x1004)).response, j5_test::Bytes({1, 0, 0, 0, 0, 0, 0, 0}));
    CFakeDef def;
    def.m_i32Value = 5;
    def.m_strName = "def";
    EXPECT_TRUE(j5_test::SameBytes(DefAnswer(Modules(5), def, true), Call(m_server, Code(0x2001)).response));
}

TEST_F(J5NetTcpServerFrame, NotificationEntriesCarryCodeLengthAndValue)
{
    const uint64_t ui64Index = 0x0102030405060708ull;
    const double dLevel = -3.5;
    ASSERT_TRUE(CFakeTypeServer::NotifyCallback(1, const_cast<uint64_t*>(&ui64Index)));
    ASSERT_TRUE(CFakeTypeServer::NotifyCallback(2, const_cast<double*>(&dLevel)));
    ASSERT_TRUE(CFakeTypeServer::NotifyCallback(4, nullptr));
    ASSERT_TRUE(CFakeTypeServer::NotifyCallback(9, nullptr));
    // Refused: above the type's range, or a required value missing.
    EXPECT_FALSE(CFakeTypeServer::NotifyCallback(21, nullptr));
    EXPECT_FALSE(CFakeTypeServer::NotifyCallback(-1, nullptr));
    EXPECT_FALSE(CFakeTypeServer::NotifyCallback(1, nullptr));

    EXPECT_EQ(Call(m_server, Code(0x1004)).response, j5_test::Bytes({4, 0, 0, 0, 0, 0, 0, 0}));
    j5_test::Bytes doubleBytes(8);
    std::memcpy(doubleBytes.data(), &dLevel, 8);
    struct Entry {
        uint32_t ui32Index;
        j5_test::Bytes expected;
    };
    const Entry entries[] = {
        {0, j5_test::HexBytes("01 00 00 00  08 00 00 00 00 00 00 00  08 07 06 05 04 03 02 01")},
        {1,
         [&] {
             j5_test::Bytes b = j5_test::HexBytes("02 00 00 00  08 00 00 00 00 00 00 00");
             b.insert(b.end(), doubleBytes.begin(), doubleBytes.end());
             return b;
         }()},
        {2, j5_test::HexBytes("04 00 00 00  04 00 00 00 00 00 00 00  00 00 00 00")},
        {3, j5_test::HexBytes("09 00 00 00  00 00 00 00 00 00 00 00")},
    };
    for (const Entry& entry : entries) {
        const Answer answer =
            Call(m_server, Code(0x1005), Payload([&](CSerialData& s) { return s.Write(entry.ui32Index); }));
        EXPECT_TRUE(answer.bHandled && answer.bResult) << "index " << entry.ui32Index;
        EXPECT_TRUE(j5_test::SameBytes(entry.expected, answer.response)) << "index " << entry.ui32Index;
    }
    const Answer past = Call(m_server, Code(0x1005), {4, 0, 0, 0});
    EXPECT_FALSE(past.bHandled) << "index equal to the count";
    EXPECT_TRUE(past.response.empty());
    EXPECT_FALSE(Call(m_server, Code(0x1005)).bHandled) << "index missing";
}

TEST_F(J5NetTcpServerFrame, BoundedListDropsTheOldestAndKeepsEveryIndex)
{
    const uint64_t ui64Total = srv::CJ5NetTcpServerBase::sm_ui64NotifyListMaxCount + 10;
    for (uint64_t i = 0; i < ui64Total; ++i) {
        uint64_t ui64Value = i;
        ASSERT_TRUE(CFakeTypeServer::NotifyCallback(1, &ui64Value));
    }
    const Answer count = Call(m_server, Code(0x1004));
    CSerialData s;
    ASSERT_TRUE(s.Write(count.response.data(), count.response.size()) && s.Finalize());
    uint64_t ui64Count = 0;
    ASSERT_TRUE(s.Read(&ui64Count));
    EXPECT_EQ(ui64Count, ui64Total) << "the count goes on counting";

    EXPECT_FALSE(Call(m_server, Code(0x1005), {9, 0, 0, 0}).bHandled)
        << "a dropped entry is gone, not replaced";
    for (const uint32_t ui32Index : {10u, static_cast<uint32_t>(ui64Total - 1)}) {
        const Answer answer =
            Call(m_server, Code(0x1005), Payload([&](CSerialData& p) { return p.Write(ui32Index); }));
        ASSERT_TRUE(answer.bHandled) << ui32Index;
        uint64_t ui64Value = 0;
        ASSERT_EQ(answer.response.size(), 20u);
        std::memcpy(&ui64Value, answer.response.data() + 12, 8);
        EXPECT_EQ(ui64Value, ui32Index) << "each index keeps naming its own entry";
    }

    CSerialData huge;
    std::vector<uint8_t> bytes(static_cast<size_t>(srv::CJ5NetTcpServerBase::sm_ui64NotifyListMaxBytes + 1),
                               0xAB);
    ASSERT_TRUE(huge.Write(bytes.data(), bytes.size()));
    EXPECT_FALSE(srv::CJ5NetTcpServerBase::QueueNotify(5, std::move(huge)))
        << "one payload above the byte bound";
}

TEST_F(J5NetTcpServerFrame, RowsDecodeBeforeCallingAndQueriesDeliverOrFail)
{
    // A command whose argument is missing or short never reaches the engine.
    for (const j5_test::Bytes& cut : {j5_test::Bytes{}, j5_test::Bytes{0, 0, 0}}) {
        EXPECT_FALSE(Call(m_server, Code(kExcStop), cut).bHandled);
    }
    EXPECT_EQ(m_engine.m_i32LastStopMode.load(), -1);
    const Answer stop = Call(m_server, Code(kExcStop), {2, 0, 0, 0});
    EXPECT_TRUE(stop.bHandled && stop.bResult);
    EXPECT_EQ(m_engine.m_i32LastStopMode.load(), 2) << "the mode passes unchanged";

    m_engine.SetData({9, 8, 7});
    const j5_test::Bytes record = j5_test::HexBytes("01 00 00 00  03 00 00 00 00 00 00 00  09 08 07");
    for (const uint32_t ui32Method : {kGetCtrlData, kGetStatusHead, kGetOpeData}) {
        const Answer answer = Call(m_server, Code(ui32Method));
        EXPECT_TRUE(answer.bHandled && answer.bResult) << std::hex << ui32Method;
        EXPECT_TRUE(j5_test::SameBytes(record, answer.response)) << std::hex << ui32Method;
    }
    m_engine.m_bQueryResult = false;
    for (const uint32_t ui32Method : {kGetCtrlData, kGetStatusHead, kGetOpeData}) {
        const Answer answer = Call(m_server, Code(ui32Method));
        EXPECT_FALSE(answer.bHandled) << "a failed object query is method_failed: " << std::hex << ui32Method;
        EXPECT_FALSE(answer.bResult);
    }
    EXPECT_FALSE(Call(m_server, Code(0x1050)).bHandled) << "a code the type does not know";
    EXPECT_FALSE(Call(m_server, net::MakeTcpCode(net::CTRL_APP_TYPE_SINE, kPrepExc)).bHandled)
        << "another type's code";
}

TEST_F(J5NetTcpServerFrame, ExcitationStartStoresTheRecordWhateverTheEngineSays)
{
    CTestRecordTestInfo info;
    info.SetTestName("sweep 3");
    info.SetOperatorName("Ito");
    const Answer refused = Call(m_server, Code(kExcStart), Payload([&](CSerialData& s) {
                                    CTestRecordTestInfo copy = info;
                                    return s.Write(false) && copy.Serialize(&s);
                                }));
    EXPECT_TRUE(refused.bHandled);
    EXPECT_FALSE(refused.bResult) << "the engine holds no test";
    CTestRecordTestInfo stored;
    ASSERT_TRUE(srv::CJ5NetTcpServerBase::GetTestRecordTestInfo(&stored));
    EXPECT_EQ(stored, info);
    ASSERT_TRUE(m_engine.LastInfo());
    EXPECT_EQ(*m_engine.LastInfo(), info);
    EXPECT_FALSE(Call(m_server, Code(kExcStart), {1}).bHandled) << "the record is missing";
}

TEST_F(J5NetTcpServerFrame, RowsMarkTheCommandsOnlyTheTestsOwnerMayGive)
{
    EXPECT_TRUE(m_server.IsOwnerOnlyMethod(Code(kExcStart)));
    EXPECT_TRUE(m_server.IsOwnerOnlyMethod(Code(kSetLevel)));
    EXPECT_FALSE(m_server.IsOwnerOnlyMethod(Code(kExcStop))) << "anyone may stop";
    EXPECT_FALSE(m_server.IsOwnerOnlyMethod(Code(0x1008)));
    EXPECT_FALSE(m_server.IsOwnerOnlyMethod(Code(0x1777)));
}

TEST_F(J5NetTcpServerFrame, MissingPointersAreRefusedAtOnce)
{
    CSerialData req;
    CSerialData resp;
    bool bResult = true;
    EXPECT_FALSE(m_server.HwMethodCall(Code(0x1004), nullptr, &bResult, &resp));
    EXPECT_FALSE(m_server.HwMethodCall(Code(0x1004), &req, nullptr, &resp));
    EXPECT_FALSE(m_server.HwMethodCall(Code(0x1004), &req, &bResult, nullptr));
    EXPECT_FALSE(resp.IsFinalize()) << "nothing touched";
}

}  // namespace
