// The random type's server object behind the controller's TCP server, with a fake random
// engine behind its seam, driven over loopback sockets by a client written from the wire form.

#include "j5_net_tcp_server/tests/random_wire/random_wire_fixture.h"
#include "j5_net_tcp_server/tests/record_bytes.h"
#include "random_hw/tests/random_hw_engine_test_support.h"
#include "support/bytes.h"
#include "support/tcp_wire_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using j5_test::HexBytes;
using j5_test::SameBytes;
using random_wire::Engine;
using random_wire::RandomOverTheWire;
using wire::Bytes;

TEST_F(RandomOverTheWire, TheRandomTypeIsOpenedByItsTestBeginAndAnswersInItsOwnHeaders)
{
    wire::Client ctrl;
    wire::Client stat;
    ASSERT_TRUE(ctrl.Connect(m_ui16Ctrl));
    ASSERT_TRUE(stat.Connect(m_ui16Stat));

    // Before any test: a status read of the random type is not admitted.
    auto answer = stat.Exchange(0x42012, {}, 3);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->header.error, 1) << "reject_running";
    EXPECT_TRUE(Engine().Calls().empty());

    answer = ctrl.Exchange(0x41006, BeginPayload(), 7);
    ASSERT_TRUE(answer);
    // Magic, version 23.3.0, sequence 7, mark 2, code 0x41006, error 0, result 1, no payload.
    EXPECT_TRUE(SameBytes(HexBytes("35 4A 00 00  00 00 03 17  07 00  02 00  06 10 04 00  00 00  01 00"
                                   "00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"),
                          answer->raw));
    EXPECT_EQ(Engine().Calls(), (std::vector<std::string>{"SetEmulationMode(0)", "TestBegin(0,0,0,1)"}));

    // Test enter: one payload byte, the ratio flag.
    answer = ctrl.Exchange(0x41007, {}, 8);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(SameBytes(HexBytes("35 4A 00 00  00 00 03 17  08 00  02 00  07 10 04 00  00 00  01 00"
                                   "00 00 00 00  01 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"),
                          answer->raw));
    EXPECT_EQ(answer->payload, Bytes{1});

    // A level of -6 dB (0xC018000000000000) from the owner reaches the engine.
    answer = ctrl.Exchange(0x4100E, HexBytes("00 00 00 00 00 00 18 C0"), 9);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->header.error, 0);
    EXPECT_EQ(answer->header.result, 1);

    // While random holds control: a second test begin and another type's begin are refused.
    EXPECT_EQ(ctrl.Exchange(0x41006, BeginPayload())->header.error, 1);
    EXPECT_EQ(ctrl.Exchange(0x31006, BeginPayload())->header.error, 1);
    // A query the engine cannot answer is method_failed, without a payload.
    Engine().m_bResult = false;
    answer = stat.Exchange(0x4201A, {}, 10);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->header.error, 3);
    EXPECT_EQ(answer->header.result, 0);
    EXPECT_TRUE(answer->payload.empty());
    Engine().m_bResult = true;

    answer = ctrl.Exchange(0x41008);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->header.result, 1);
    answer = ctrl.Exchange(0x1001);
    ASSERT_TRUE(answer && answer->payload.size() >= 4);
    EXPECT_EQ(wire::Get(answer->payload.data(), 4), 0u) << "control given back";
}

TEST_F(RandomOverTheWire, AStrangerMayStopAndReadButNeitherStartNorRaiseTheLevel)
{
    wire::Client owner;
    ASSERT_TRUE(owner.Connect(m_ui16Ctrl, "127.0.0.1"));
    auto answer = owner.Exchange(0x41006, BeginPayload());
    ASSERT_TRUE(answer && answer->header.error == 0 && answer->header.result == 1);
    Engine().ClearCalls();

    // Another address on this machine: the loopback network answers on all of 127/8.
    wire::Client strangerCtrl;
    wire::Client strangerStat;
    ASSERT_TRUE(strangerCtrl.Connect(m_ui16Ctrl, "127.0.0.2"));
    ASSERT_TRUE(strangerStat.Connect(m_ui16Stat, "127.0.0.2"));
    const Bytes excStart = wire::Cat({wire::U8(1), wire::DefaultTestRecord()});
    const Bytes level0dB = wire::U64(0);
    for (const auto& [ui32Code, payload] : {std::pair{0x4100Au, excStart}, std::pair{0x4100Eu, level0dB}}) {
        answer = strangerCtrl.Exchange(ui32Code, payload);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->header.error, 0) << std::hex << ui32Code;
        EXPECT_EQ(answer->header.result, 0) << "refused: " << std::hex << ui32Code;
    }
    EXPECT_TRUE(Engine().Calls().empty()) << "the engine never heard the stranger's start or level";

    // Anyone may stop the excitation and read the status.
    answer = strangerCtrl.Exchange(0x4100B, wire::U32(1));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->header.result, 1);
    answer = strangerStat.Exchange(0x42012);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->header.error, 0);
    EXPECT_EQ(Engine().Calls(), (std::vector<std::string>{"ExcStop(1)", "GetStatusHead()"}));

    // The owner's start goes through.
    Engine().ClearCalls();
    answer = owner.Exchange(0x4100A, excStart);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->header.result, 1);
    EXPECT_EQ(Engine().Calls(), std::vector<std::string>{"ExcStart(1)"});
    EXPECT_EQ(owner.Exchange(0x41008)->header.result, 1);
}

}  // namespace
