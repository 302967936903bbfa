#include "com_system/com_module_info.h"
#include "com_system/com_teds_data.h"
#include "common/serial_data.h"
#include "j5_net_tcp_client/j5_net_tcp_client_system.h"
#include "j5_net_tcp_server/tests/record_bytes.h"
#include "script_server.h"
#include "support/bytes.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

using namespace j5_plus::j5_net;
using j5_plus::common::CDataArrayIntegerT;
using j5_plus::common::CSerialData;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientSystem;
using j5_test::RecordBytes;
using j5_test::WaitUntil;
using script::Bytes;
using namespace std::chrono_literals;

// A server that answers every system query with `m_answer`.
class SystemClient : public ::testing::Test {
protected:
    void SetUp() override { m_client.SetParam("127.0.0.1", m_server.Port(), m_server.Port()); }
    void SetAnswer(Bytes payload)
    {
        std::lock_guard lock(m_mtx);
        m_answer = std::move(payload);
    }
    bool AllClosed()
    {
        return WaitUntil([&] { return m_server.Open() == 0; }, 20s);
    }

    std::mutex m_mtx;
    Bytes m_answer;
    script::Recorder m_server{[this](script::Connection& c, const script::Request& r) {
        std::lock_guard lock(m_mtx);
        c.Answer(r, true, m_answer);
    }};
    CJ5NetTcpClientSystem m_client;
};

TEST_F(SystemClient, QueriesSendTheirArgumentsDecodeTheAnswerAndClose)
{
    j5_plus::com_system::CComModuleInfo module;
    j5_plus::com_system::CComModuleInfoElm elm;
    elm.SetModuleID(3);
    module.SetModuleInfo({elm});
    SetAnswer(RecordBytes(module));
    bool bResult = false;
    j5_plus::com_system::CComModuleInfo moduleOut;
    ASSERT_EQ(m_client.GetModuleInfo(&bResult, &moduleOut, true), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    EXPECT_TRUE(moduleOut == module);
    EXPECT_TRUE(AllClosed());

    SetAnswer(RecordBytes(j5_plus::com_system::CComTedsDataElm()));
    j5_plus::com_system::CComTedsDataElm teds;
    ASSERT_EQ(m_client.GetTedsData(&bResult, 2, 0xFFFFFFFF, &teds, false), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(AllClosed());

    CDataArrayIntegerT<unsigned int> aFirst;
    aFirst.push_back(1);
    aFirst.push_back(0x01020304);
    SetAnswer(RecordBytes(j5_plus::com_system::CComTedsDataInfo()));
    j5_plus::com_system::CComTedsDataInfo info;
    ASSERT_EQ(m_client.GetTedsDataList(&bResult, aFirst, CDataArrayIntegerT<unsigned int>(), &info, true),
              COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(AllClosed());

    const std::vector<script::Request> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header.code, 0x21001u);
    EXPECT_TRUE(j5_test::SameBytes(Bytes{0x01}, requests[0].payload));
    EXPECT_EQ(requests[1].header.code, 0x21002u);
    EXPECT_TRUE(j5_test::SameBytes(script::Cat({script::U32(2), script::U32(0xFFFFFFFF), {0x00}}),
                                   requests[1].payload));
    EXPECT_EQ(requests[2].header.code, 0x21003u);
    // Each list: version 1, a 64-bit count, the values; the second list is empty.
    EXPECT_TRUE(j5_test::SameBytes(script::Cat({script::U32(1),
                                                script::U64(2),
                                                script::U32(1),
                                                script::U32(0x01020304),
                                                script::U32(1),
                                                script::U64(0),
                                                {0x01}}),
                                   requests[2].payload));
}

TEST_F(SystemClient, AnswersThatDoNotDecodeAndMissingOutRecords)
{
    bool bResult = false;
    EXPECT_EQ(m_client.GetModuleInfo(&bResult, nullptr, false), COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(m_client.GetTedsData(&bResult, 0, 0, nullptr, false), COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(m_client.GetTedsDataList(&bResult, {}, {}, nullptr, false), COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(m_server.Accepted(), 0) << "refused before connecting";

    SetAnswer({0x01, 0x00});
    j5_plus::com_system::CComModuleInfo module;
    j5_plus::com_system::CComTedsDataElm teds;
    j5_plus::com_system::CComTedsDataInfo info;
    EXPECT_EQ(m_client.GetModuleInfo(&bResult, &module, false), COMMUNICATION_ERROR_SERIALIZE);
    EXPECT_EQ(m_client.GetTedsData(&bResult, 0, 0, &teds, false), COMMUNICATION_ERROR_SERIALIZE);
    // The list query reports its undecodable answer as an argument error, as callers expect.
    EXPECT_EQ(m_client.GetTedsDataList(&bResult, {}, {}, &info, false), COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_TRUE(AllClosed()) << "closed whatever came back";
}

}  // namespace
