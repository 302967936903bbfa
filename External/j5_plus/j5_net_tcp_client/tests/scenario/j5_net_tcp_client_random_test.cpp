#include "com_system/com_iepe_stablevolt_info.h"
#include "com_system/com_module_info.h"
#include "common/serial_data.h"
#include "j5_net_tcp_client/j5_net_tcp_client_random.h"
#include "j5_net_tcp_server/tests/record_bytes.h"
#include "random/random_ctrl_data.h"
#include "random/random_data.h"
#include "random/random_def.h"
#include "random/random_ope_stat.h"
#include "script_server.h"
#include "support/bytes.h"
#include "support/wait_until.h"
#include "test_record/test_record_test_info.h"
#include "wrx_ctrl/wrx_ctrl_param.h"
#include "wrx_ctrl/wrx_ctrl_stat.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::j5_net;
using j5_plus::common::CSerialData;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientRandom;
using j5_test::RecordBytes;
using j5_test::WaitUntil;
using script::Bytes;
using namespace std::chrono_literals;
namespace rnd = j5_plus::random;

// A control and a status server that record the requests and answer each code as scripted
// (result 1 and no payload unless told).
class RandomClient : public ::testing::Test {
protected:
    struct Reply {
        bool bResult = true;
        Bytes payload;
        uint16_t ui16Error = 0;
    };

    void SetUp() override { m_client.SetParam("127.0.0.1", m_ctrl.Port(), m_stat.Port()); }
    void Script(uint32_t ui32Code, Reply reply)
    {
        std::lock_guard lock(m_mtx);
        m_replies[ui32Code] = std::move(reply);
    }
    void Answer(script::Connection& conn, const script::Request& req)
    {
        Reply reply;
        {
            std::lock_guard lock(m_mtx);
            if (const auto it = m_replies.find(req.header.code); it != m_replies.end())
                reply = it->second;
        }
        conn.Answer(req, reply.bResult, reply.payload, reply.ui16Error);
    }
    // True once neither server holds a connection of the client.
    bool BothClosed()
    {
        return WaitUntil([&] { return m_ctrl.Open() == 0 && m_stat.Open() == 0; }, 20s);
    }

    std::mutex m_mtx;
    std::map<uint32_t, Reply> m_replies;
    script::Recorder m_ctrl{[this](script::Connection& c, const script::Request& r) { Answer(c, r); }};
    script::Recorder m_stat{[this](script::Connection& c, const script::Request& r) { Answer(c, r); }};
    CJ5NetTcpClientRandom m_client;
};

// One command: what the client is asked, and what must go out on the control connection.
struct CommandCase {
    const char* name;
    std::function<COMMUNICATION_ERROR(CJ5NetTcpClientRandom&, bool*)> call;
    uint32_t ui32Code;
    Bytes payload;
    bool bAlwaysCloses;
};

class RandomCommand : public RandomClient, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(RandomCommand, GoesOutInItsWireFormOnTheControlConnection)
{
    const CommandCase& c = GetParam();
    for (const bool bAnswer : {true, false}) {
        Script(c.ui32Code, {bAnswer, {}, 0});
        bool bResult = !bAnswer;
        ASSERT_EQ(c.call(m_client, &bResult), COMMUNICATION_ERROR_NONE);
        EXPECT_EQ(bResult, bAnswer) << "the engine's answer is the method result";
    }
    const std::vector<script::Request> requests = m_ctrl.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(m_stat.Requests().empty());
    for (const script::Request& req : requests) {
        EXPECT_EQ(req.header.code, c.ui32Code);
        EXPECT_EQ(req.header.mark, 1);
        EXPECT_EQ(req.header.length, c.payload.size());
        EXPECT_TRUE(j5_test::SameBytes(c.payload, req.payload));
    }
    EXPECT_EQ(m_ctrl.Accepted(), c.bAlwaysCloses ? 2 : 1) << "the second call reconnected or not";

    // A refusal by the server closes both connections.
    Script(c.ui32Code, {false, {}, 3});
    bool bResult = false;
    EXPECT_EQ(c.call(m_client, &bResult), COMMUNICATION_ERROR_METHOD_FAILED);
    EXPECT_TRUE(BothClosed());
}

using Rc = CJ5NetTcpClientRandom;
INSTANTIATE_TEST_SUITE_P(
    Methods, RandomCommand,
    ::testing::Values(
        CommandCase{"SetEmulationMode",
                    [](Rc& c, bool* p) { return c.SetEmulationMode(p, true); },
                    0x41002,
                    {0x01},
                    true},
        CommandCase{
            "GetEmulationMode", [](Rc& c, bool* p) { return c.GetEmulationMode(p); }, 0x41003, {}, true},
        CommandCase{"PrepExc", [](Rc& c, bool* p) { return c.PrepExc(p); }, 0x41009, {}, false},
        CommandCase{"ExcStart",
                    [](Rc& c, bool* p) {
                        j5_plus::test_record::CTestRecordTestInfo info;
                        return c.ExcStart(p, true, info);
                    },
                    0x4100A, script::Cat({{0x01}, wire::DefaultTestRecord()}), false},
        // The stop mode travels as a signed 32-bit value, whatever it is.
        CommandCase{"ExcStop",
                    [](Rc& c, bool* p) { return c.ExcStop(p, static_cast<Rc::STOP_MODE>(-2)); },
                    0x4100B,
                    {0xFE, 0xFF, 0xFF, 0xFF},
                    false},
        CommandCase{"SetPause", [](Rc& c, bool* p) { return c.SetPause(p, true); }, 0x4100C, {0x01}, false},
        CommandCase{
            "SetLoopInhib", [](Rc& c, bool* p) { return c.SetLoopInhib(p, false); }, 0x4100D, {0x00}, false},
        CommandCase{"SetLevel",
                    [](Rc& c, bool* p) { return c.SetLevel(p, -6.0); },
                    0x4100E,
                    {0, 0, 0, 0, 0, 0, 0x18, 0xC0},
                    false},
        CommandCase{"SetLevelInc",
                    [](Rc& c, bool* p) { return c.SetLevelInc(p, 0.5); },
                    0x4100F,
                    {0, 0, 0, 0, 0, 0, 0xE0, 0x3F},
                    false},
        CommandCase{"SetLevelIncByUnit",
                    [](Rc& c, bool* p) { return c.SetLevelIncByUnit(p, 1.0); },
                    0x41010,
                    {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
                    false},
        CommandCase{"SetInitialElp", [](Rc& c, bool* p) { return c.SetInitialElp(p); }, 0x41011, {}, false},
        CommandCase{
            "SetSwEnable", [](Rc& c, bool* p) { return c.SetSwEnable(p, true); }, 0x41016, {0x01}, false},
        CommandCase{
            "SetSwPause", [](Rc& c, bool* p) { return c.SetSwPause(p, true); }, 0x41017, {0x01}, false},
        CommandCase{"SetSwCancel", [](Rc& c, bool* p) { return c.SetSwCancel(p); }, 0x41018, {}, false},
        CommandCase{"SetSwReverse", [](Rc& c, bool* p) { return c.SetSwReverse(p); }, 0x41019, {}, false},
        CommandCase{
            "StopIepeStableWait", [](Rc& c, bool* p) { return c.StopIepeStableWait(p); }, 0x4101C, {}, false},
        CommandCase{"EndWrxCommunication",
                    [](Rc& c, bool* p) { return c.EndWrxCommunication(p); },
                    0x4101E,
                    {},
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RandomClient, StatusReadsDecodeTheirRecordFromTheStatusConnection)
{
    rnd::CRandomOpeStatHead head;
    head.SetLevel(-3.0);
    head.SetLoopCount(12);
    j5_plus::wrx_ctrl::CWrxCtrlStat wrx;
    wrx.SetEnableStartExcite(true);
    const struct {
        const char* name;
        uint32_t ui32Code;
        Bytes record;
        std::function<COMMUNICATION_ERROR(bool*, Bytes&)> call;  // decodes, then re-serializes
    } cases[] = {
        {"GetStatusHead", 0x42012, RecordBytes(head),
         [&](bool* p, Bytes& out) {
             rnd::CRandomOpeStatHead r;
             const auto e = m_client.GetStatusHead(p, &r);
             out = RecordBytes(r);
             return e;
         }},
        {"GetStatusData", 0x42013, RecordBytes(rnd::CRandomOpeStat()),
         [&](bool* p, Bytes& out) {
             rnd::CRandomOpeStat r;
             const auto e = m_client.GetStatusData(p, &r);
             out = RecordBytes(r);
             return e;
         }},
        {"GetOpeData", 0x42014, RecordBytes(rnd::CRandomData()),
         [&](bool* p, Bytes& out) {
             rnd::CRandomData r;
             const auto e = m_client.GetOpeData(p, &r);
             out = RecordBytes(r);
             return e;
         }},
        {"GetOpeDataLastSwpTurn", 0x42015, RecordBytes(rnd::CRandomData()),
         [&](bool* p, Bytes& out) {
             rnd::CRandomData r;
             const auto e = m_client.GetOpeDataLastSwpTurn(p, &r);
             out = RecordBytes(r);
             return e;
         }},
        {"GetRandCtrlData", 0x4201A, RecordBytes(rnd::CRandomCtrlData()),
         [&](bool* p, Bytes& out) {
             rnd::CRandomCtrlData r;
             const auto e = m_client.GetRandCtrlData(p, &r);
             out = RecordBytes(r);
             return e;
         }},
        {"GetIepeStablevoltInfo", 0x4201B, RecordBytes(j5_plus::com_system::CComIepeStablevoltInfo()),
         [&](bool* p, Bytes& out) {
             j5_plus::com_system::CComIepeStablevoltInfo r;
             const auto e = m_client.GetIepeStablevoltInfo(p, &r);
             out = RecordBytes(r);
             return e;
         }},
        {"GetWrxCtrlStat", 0x4201F, RecordBytes(wrx),
         [&](bool* p, Bytes& out) {
             j5_plus::wrx_ctrl::CWrxCtrlStat r;
             const auto e = m_client.GetWrxCtrlStat(p, &r);
             out = RecordBytes(r);
             return e;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.ui32Code, {true, c.record, 0});
        bool bResult = false;
        Bytes decoded;
        ASSERT_EQ(c.call(&bResult, decoded), COMMUNICATION_ERROR_NONE);
        EXPECT_TRUE(bResult);
        EXPECT_TRUE(j5_test::SameBytes(c.record, decoded));
        const std::vector<script::Request> requests = m_stat.Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().header.code, c.ui32Code);
        EXPECT_EQ(requests.back().header.length, 0u);

        // An answer without its record (or with a cut one) does not decode, and the
        // connections stay for the next read.
        const int iAccepted = m_stat.Accepted();
        for (const Bytes& bad : {Bytes{}, Bytes(c.record.begin(), c.record.end() - 1)}) {
            Script(c.ui32Code, {true, bad, 0});
            EXPECT_EQ(c.call(&bResult, decoded), COMMUNICATION_ERROR_SERIALIZE);
        }
        EXPECT_EQ(m_stat.Accepted(), iAccepted);
    }
    EXPECT_TRUE(m_ctrl.Requests().empty());

    const int iAccepted = m_ctrl.Accepted();
    bool bResult = false;
    EXPECT_EQ(m_client.GetStatusHead(&bResult, nullptr), COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(m_client.GetWrxCtrlStat(&bResult, nullptr), COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(m_ctrl.Accepted(), iAccepted) << "refused before connecting";
}

TEST_F(RandomClient, BeginWritesTheRecordsBehindPresenceBytesAndTheFlagsLast)
{
    j5_plus::com_system::CComModuleInfo module;
    rnd::CRandomDef def;
    rnd::CRandomOpeStat stat;
    rnd::CRandomData data;
    rnd::CRandomCtrlData ctrlData;
    const Bytes head =
        script::Cat({RecordBytes(module), script::Str("C:\\test\\run.ran2"), RecordBytes(def)});
    bool bResult = false;

    // The emulation flag set while the server cannot be reached still goes with the next begin.
    m_client.SetParam("127.0.0.1", script::FreePort(), script::FreePort());
    EXPECT_EQ(m_client.SetEmulationMode(&bResult, true), COMMUNICATION_ERROR_CONNECT);
    m_client.SetParam("127.0.0.1", m_ctrl.Port(), m_stat.Port());
    m_client.SetStopCommErr(false);
    ASSERT_EQ(
        m_client.TestBegin(&bResult, module, "C:\\test\\run.ran2", def, nullptr, nullptr, nullptr, true),
        COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    EXPECT_TRUE(m_client.IsSessionKeep());
    m_client.TestExit();

    m_client.SetStopCommErr(true);
    ASSERT_EQ(m_client.TestBegin(&bResult, module, "C:\\test\\run.ran2", def, &stat, &data, &ctrlData, false),
              COMMUNICATION_ERROR_NONE);
    m_client.TestExit();

    std::vector<script::Request> begins;
    for (const script::Request& req : m_ctrl.Requests())
        if (req.header.code == 0x41006)
            begins.push_back(req);
    ASSERT_EQ(begins.size(), 2u);
    // Three absent records, ratio 1, reserved 0, emulation 1, stop 0.
    EXPECT_TRUE(j5_test::SameBytes(script::Cat({head, {0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00}}),
                                   begins[0].payload));
    EXPECT_TRUE(j5_test::SameBytes(script::Cat({head,
                                                {0x01},
                                                RecordBytes(stat),
                                                {0x01},
                                                RecordBytes(data),
                                                {0x01},
                                                RecordBytes(ctrlData),
                                                {0x00, 0x00, 0x01, 0x01}}),
                                   begins[1].payload));
}

TEST_F(RandomClient, RefusedBeginClosesBothAndStartsNoSession)
{
    Script(0x41006, {false, {}, 0});
    j5_plus::com_system::CComModuleInfo module;
    rnd::CRandomDef def;
    bool bResult = true;
    ASSERT_EQ(m_client.TestBegin(&bResult, module, "r.ran2", def, nullptr, nullptr, nullptr, false),
              COMMUNICATION_ERROR_NONE);
    EXPECT_FALSE(bResult);
    EXPECT_FALSE(m_client.IsSessionKeep());
    EXPECT_TRUE(BothClosed());

    m_client.SetParam("127.0.0.1", script::FreePort(), script::FreePort());
    EXPECT_EQ(m_client.TestBegin(nullptr, module, "r.ran2", def, nullptr, nullptr, nullptr, false),
              COMMUNICATION_ERROR_CONNECT);
}

TEST_F(RandomClient, EnterReadsTheRatioFlagOrFailsWithoutIt)
{
    bool bResult = false;
    EXPECT_EQ(m_client.TestEnter(&bResult, nullptr), COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(m_ctrl.Accepted(), 0) << "refused before connecting";

    Script(0x41007, {true, {0x00}, 0});
    bool bRatio = true;
    ASSERT_EQ(m_client.TestEnter(&bResult, &bRatio), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    EXPECT_FALSE(bRatio);
    EXPECT_TRUE(m_client.IsSessionKeep());
    m_client.TestExit();
    EXPECT_TRUE(BothClosed()) << "an exit closes both and sends nothing";
    for (const script::Request& req : m_ctrl.Requests())
        EXPECT_NE(req.header.code, 0x41008u);

    Script(0x41007, {true, {}, 0});
    bResult = false;
    EXPECT_EQ(m_client.TestEnter(&bResult, &bRatio), COMMUNICATION_ERROR_SERIALIZE);
    EXPECT_FALSE(bResult) << "no method result without the flag";
    EXPECT_FALSE(m_client.IsSessionKeep());
    EXPECT_TRUE(BothClosed());
}

TEST_F(RandomClient, DefComesBackWithTheStopFlagAndClosesBoth)
{
    j5_plus::com_system::CComModuleInfo module;
    rnd::CRandomDef def;
    Script(0x42001, {true, script::Cat({RecordBytes(module), RecordBytes(def), {0x01}}), 0});
    bool bResult = false;
    bool bStop = false;
    EXPECT_EQ(m_client.GetDef(&bResult, nullptr, &def, &bStop), COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(m_stat.Accepted(), 0);

    ASSERT_EQ(m_client.GetDef(&bResult, &module, &def, &bStop), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    EXPECT_TRUE(bStop);
    EXPECT_TRUE(BothClosed());

    // Without a place for the flag the message still goes out; its answer cannot be taken.
    EXPECT_EQ(m_client.GetDef(&bResult, &module, &def, nullptr), COMMUNICATION_ERROR_SERIALIZE);
    EXPECT_EQ(m_stat.Requests().size(), 2u);
    EXPECT_EQ(m_stat.Requests().back().header.code, 0x42001u);
}

TEST_F(RandomClient, EnergyManagerLinkSendsItsArgumentsAndDecodesTheState)
{
    j5_plus::wrx_ctrl::CWrxCtrlParam param;
    param.SetURI("em.local");
    param.SetPortNo(5020);
    j5_plus::wrx_ctrl::CWrxCtrlStat state;
    state.SetEnableStartExcite(true);
    Script(0x4101D, {true, RecordBytes(state), 0});

    bool bResult = false;
    j5_plus::wrx_ctrl::CWrxCtrlStat out;
    EXPECT_EQ(m_client.StartWrxCommunication(&bResult, param, true, "J5",
                                             j5_plus::common::language::LANGUAGE_MODE_ENGLISH, nullptr),
              COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(m_ctrl.Accepted(), 0);
    ASSERT_EQ(m_client.StartWrxCommunication(&bResult, param, true, "J5",
                                             j5_plus::common::language::LANGUAGE_MODE_ENGLISH, &out),
              COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    EXPECT_TRUE(out == state);
    ASSERT_EQ(m_ctrl.Requests().size(), 1u);
    EXPECT_TRUE(
        j5_test::SameBytes(script::Cat({RecordBytes(param), {0x01}, script::Str("J5"), script::U32(2)}),
                           m_ctrl.Requests()[0].payload));
}

}  // namespace
