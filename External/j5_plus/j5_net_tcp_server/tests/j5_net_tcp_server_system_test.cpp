#include "com_system/com_module_info.h"
#include "com_system/com_teds_data.h"
#include "j5_net_tcp_server/j5_net_tcp_server_system.h"
#include "j5_net_tcp_server/tests/type_server_call.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using j5_plus::com_system::CComModuleInfo;
using j5_plus::com_system::CComModuleInfoElm;
using j5_plus::com_system::CComTedsDataElm;
using j5_plus::com_system::CComTedsDataInfo;
using j5_plus::common::CSerialData;
using j5_type_call::Answer;
using j5_type_call::Call;
using j5_type_call::EngineLockHeld;
namespace net = j5_plus::j5_net;
namespace srv = j5_plus::j5_net_tcp_server;
using Bytes = j5_test::Bytes;
using UintArray = j5_plus::common::CDataArrayIntegerT<uint32_t>;

net::J5_MSG_TCP_CODE Code(uint32_t ui32Method)
{
    return net::MakeTcpCode(net::CTRL_APP_TYPE_SYSTEM, ui32Method);
}

Bytes Fixture(const char* pszName)
{
    return j5_test::HexFile(std::string(J5_COM_SYSTEM_TEST_DATA_DIR) + "/" + pszName);
}

template <typename Rec>
bool ReadFixture(const char* pszName, Rec* pRecord)
{
    const Bytes bytes = Fixture(pszName);
    CSerialData s;
    return s.Write(bytes.data(), bytes.size()) && s.Finalize() && pRecord->Serialize(&s);
}

// The board's system queries: what each was asked, and the records of module_info_populated,
// teds_elm_v10 and teds_info_populated as its answers.
class CFakeSystem final : public srv::CJ5NetTcpServerSystemEngine {
public:
    bool GetModuleInfo(CComModuleInfo* pModuleInfo, bool bEmulation) override
    {
        Note("GetModuleInfo(" + std::to_string(bEmulation) + ")");
        if (!m_bResult)
            return false;
        // The two modules of module_info_populated, built here by hand.
        for (const auto& [i32Id, eType] : {std::pair{1, CComModuleInfoElm::MODULE_TYPE(0x20201)},
                                           std::pair{2, CComModuleInfoElm::MODULE_TYPE(0x20303)}}) {
            CComModuleInfoElm elm;
            elm.SetModuleID(i32Id);
            elm.SetModuleType(eType);
            pModuleInfo->Add(elm);
        }
        return true;
    }
    bool GetTedsData(uint32_t ui32ModuleId, uint32_t ui32ChNo, CComTedsDataElm* pTeds,
                     bool bEmulation) override
    {
        Note("GetTedsData(" + std::to_string(ui32ModuleId) + "," + std::to_string(ui32ChNo) + "," +
             std::to_string(bEmulation) + ")");
        return m_bResult && ReadFixture("teds_elm_v10.hex", pTeds);
    }
    bool GetTedsDataList(const UintArray& aModuleId, const UintArray& aChNo, CComTedsDataInfo* pList,
                         bool bEmulation) override
    {
        Note("GetTedsDataList(" + List(aModuleId) + "," + List(aChNo) + "," + std::to_string(bEmulation) +
             ")");
        return m_bResult && ReadFixture("teds_info_populated.hex", pList);
    }

    bool m_bResult = true;
    std::vector<std::string> m_astrCalls;
    bool m_bNeverLocked = true;  // no call so far ran under the engine lock

private:
    void Note(std::string strCall)
    {
        m_astrCalls.push_back(std::move(strCall));
        m_bNeverLocked = m_bNeverLocked && !EngineLockHeld();
    }
    static std::string List(const UintArray& a)
    {
        std::string str = "[";
        for (size_t i = 0; i < a.size(); ++i)
            str += (i == 0 ? "" : " ") + std::to_string(a[i]);
        return str + "]";
    }
};

class J5NetTcpServerSystem : public ::testing::Test {
protected:
    CFakeSystem m_engine;
    srv::CJ5NetTcpServerSystem m_server{m_engine};
};

// Each query: its arguments as they stand on the wire, and the record the board delivered,
// written into the response as its own byte form (the hand-written fixture).
struct QueryCase {
    const char* name;
    uint32_t ui32Method;
    Bytes request;
    std::string strCall;
    const char* pszAnswer;
};

class SystemQuery : public J5NetTcpServerSystem, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(SystemQuery, DeliversTheBoardsRecordOrFails)
{
    const QueryCase& c = GetParam();
    const Answer answer = Call(m_server, Code(c.ui32Method), c.request);
    EXPECT_TRUE(answer.bHandled);
    EXPECT_TRUE(answer.bResult);
    EXPECT_TRUE(j5_test::SameBytes(Fixture(c.pszAnswer), answer.response));
    EXPECT_EQ(m_engine.m_astrCalls, std::vector<std::string>{c.strCall});

    // A query the board cannot answer reaches the client as a failed method, without payload.
    m_engine.m_bResult = false;
    const Answer failed = Call(m_server, Code(c.ui32Method), c.request);
    EXPECT_FALSE(failed.bHandled);
    EXPECT_FALSE(failed.bResult);
    EXPECT_TRUE(failed.response.empty());
    EXPECT_TRUE(m_engine.m_bNeverLocked) << "each query opens its own board object: no engine lock";

    // Cut anywhere, the request never reaches the board.
    m_engine.m_astrCalls.clear();
    j5_test::ForEachTruncation(c.request, [&](const Bytes& prefix, size_t n) {
        EXPECT_FALSE(Call(m_server, Code(c.ui32Method), prefix).bHandled) << "cut at " << n;
    });
    EXPECT_TRUE(m_engine.m_astrCalls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Queries, SystemQuery,
    ::testing::Values(
        QueryCase{"GetModuleInfo", 0x1001, {0x01}, "GetModuleInfo(1)", "module_info_populated.hex"},
        QueryCase{"GetTedsData", 0x1002, j5_test::HexBytes("03 00 00 00  01 00 00 00  00"),
                  "GetTedsData(3,1,0)", "teds_elm_v10.hex"},
        // Two lists: version 1, count 2, then the uint32 elements.
        QueryCase{"GetTedsDataList", 0x1003,
                  j5_test::HexBytes("01 00 00 00  02 00 00 00 00 00 00 00  01 00 00 00  03 00 00 00"
                                    "01 00 00 00  02 00 00 00 00 00 00 00  06 00 00 00  00 00 00 00  01"),
                  "GetTedsDataList([1 3],[6 0],1)", "teds_info_populated.hex"},
        // Two empty lists are two 12-byte array forms, passed on as empty lists.
        QueryCase{"GetTedsDataListEmpty", 0x1003,
                  j5_test::HexBytes("01 00 00 00  00 00 00 00 00 00 00 00"
                                    "01 00 00 00  00 00 00 00 00 00 00 00  00"),
                  "GetTedsDataList([],[],0)", "teds_info_populated.hex"}),
    [](const auto& info) { return std::string(info.param.name); });

// The emulation flag is the request's alone: the connection server's flag does not reach the
// system queries.
TEST_F(J5NetTcpServerSystem, EmulationIsTheRequestsAlone)
{
    m_server.SetEmulationMode(true);
    EXPECT_TRUE(Call(m_server, Code(0x1001), {0x00}).bHandled);
    EXPECT_EQ(m_engine.m_astrCalls, std::vector<std::string>{"GetModuleInfo(0)"});
}

// A list whose count claims more elements than the payload holds is refused before anything
// is allocated for it or the board is asked.
TEST_F(J5NetTcpServerSystem, ListCountPastThePayloadIsRefused)
{
    const Answer answer = Call(
        m_server, Code(0x1003),
        j5_test::HexBytes(
            "01 00 00 00  FF FF FF FF FF FF FF 0F  01 00 00 00  01 00 00 00  00 00 00 00 00 00 00 00  00"));
    EXPECT_FALSE(answer.bHandled);
    EXPECT_TRUE(m_engine.m_astrCalls.empty());
}

TEST_F(J5NetTcpServerSystem, OtherCodesAndMissingPointersAreNotHandled)
{
    j5_type_call::ExpectOnlyItsOwnCodes(m_server, net::CTRL_APP_TYPE_SYSTEM, {0x1000, 0x1004, 0x2001, 0x2003},
                                        0x1001);
    EXPECT_TRUE(m_engine.m_astrCalls.empty());
}

}  // namespace
