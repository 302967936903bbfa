#include "j5_net_tcp_server/j5_net_tcp_server_random.h"

#include "com_def/comdef_const.h"
#include "com_system/com_iepe_stablevolt_info.h"
#include "common/language.h"
#include "common/log_line.h"
#include "j5_net_tcp_server/j5_net_tcp_server_method.h"
#include "random/random_ctrl_data.h"
#include "test_record/test_record_test_info.h"
#include "wrx_ctrl/wrx_ctrl_param.h"
#include "wrx_ctrl/wrx_ctrl_stat.h"

#include <exception>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

using namespace j5_plus::j5_net_tcp_server;
using j5_plus::common::CSerialData;
using j5_plus::random::CRandomCtrlData;
using j5_plus::random::CRandomData;
using j5_plus::random::CRandomDef;
using j5_plus::random::CRandomOpeStat;
using j5_plus::random::CRandomOpeStatHead;

namespace {

// The values the random engine passes with its notifications; codes without a row carry none.
constexpr NOTIFY_VALUE_RULE kRandomNotifyRules[] = {
    {1, NOTIFY_VALUE_UINT64},
    {2, NOTIFY_VALUE_DOUBLE},
    {3, NOTIFY_VALUE_DOUBLE},
    {4, NOTIFY_VALUE_INT32_OR_ZERO},
};

j5_plus::j5_net::J5_MSG_TCP_CODE Code(RANDOM_MSG_CODE eCode)
{
    return j5_plus::j5_net::J5_MSG_TCP_CODE(eCode);
}

}  // namespace

j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandom::CJ5NetTcpServerRandom()
    : CJ5NetTcpServerRandom(std::make_unique<CJ5NetTcpServerRandomHwEngine>())
{
}

j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandom::CJ5NetTcpServerRandom(
    std::unique_ptr<CJ5NetTcpServerRandomEngine> pEngine)
    : CJ5NetTcpServerFrame(j5_net::CTRL_APP_TYPE_RANDOM, __FILE__), m_pEngine(std::move(pEngine))
{
    if (!m_pEngine)
        m_pEngine = std::make_unique<CJ5NetTcpServerRandomHwEngine>();
    LclAddRandomMethods();
}

j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandom::~CJ5NetTcpServerRandom() = default;

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandom::IsExcStart()
{
    std::lock_guard lock(sm_mtxLockOpeStatHead);
    if (!m_pEngine->GetStatusHead(&m_RandomOpeStatHead))
        return false;
    return com_def::comdefconst::IsStart(m_RandomOpeStatHead.GetOpeStat());
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandom::RegisterNotifyCallback()
{
    return m_pEngine->SetNotifyCallback(&NotifyCallback);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandom::NotifyCallback(random::NOTIFY eCode, void* pValue)
{
    const int32_t i32Code = static_cast<int32_t>(eCode);
    if (i32Code < 0)
        return false;
    try {
        return QueueNotifyByRule(static_cast<uint32_t>(i32Code), pValue, sm_ui32NotifyMaxCode,
                                 kRandomNotifyRules);
    } catch (const std::exception& e) {
        // No memory for the entry: this notification is lost, the engine's thread runs on.
        J5_LOG_ERROR(std::string("NotifyCallback ") + e.what());
        return false;
    }
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandom::LclTestBegin(CJ5NetTcpServerBegin& begin)
{
    CSerialData& request = begin.Request();
    // Records of a resumed run can be large: held here only until they are stored.
    auto pDef = std::make_unique<CRandomDef>();
    std::unique_ptr<CRandomOpeStat> pStat;
    std::unique_ptr<CRandomData> pData;
    std::unique_ptr<CRandomCtrlData> pCtrlData;
    const auto readOptional = [&request](auto& pRecord) {
        bool bPresent = false;
        if (!request.Read(&bPresent))
            return false;
        if (!bPresent)
            return true;
        pRecord = std::make_unique<typename std::remove_reference_t<decltype(pRecord)>::element_type>();
        return pRecord->Serialize(&request);
    };
    bool bRatio = false;
    if (!pDef->Serialize(&request) || !readOptional(pStat) || !readOptional(pData) ||
        !readOptional(pCtrlData) || !request.Read(&bRatio) || !begin.ReadTail())
        return false;

    if (!begin.CallEngine([&] {
            return m_pEngine->TestBegin(begin.GetModuleInfo(), *pDef, pStat.get(), pData.get(),
                                        pCtrlData.get(), bRatio);
        }))
        return true;

    begin.StoreCommon([&] {
        m_RandomDef = *pDef;
        m_bRandomRatio = bRatio;
    });
    if (pStat) {
        std::lock_guard lock(sm_mtxLockOpeStat);
        m_RandomOpeStat = std::move(*pStat);
    }
    // Built before the lock is taken, so that status reads do not wait behind it.
    CRandomData data;
    if (pData) {
        data = std::move(*pData);
    } else if (!data.CreateData(*pDef)) {
        J5_LOG_ERROR("CreateData Error!");
        // Empty rather than half built: a later read never shows another test's or a partial
        // record.
        data = CRandomData();
    }
    std::lock_guard lock(sm_mtxLockData);
    m_RandomData = std::move(data);
    return true;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandom::LclWriteDef(CSerialData& response)
{
    return m_RandomDef.Serialize(&response);
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandom::LclClearDef()
{
    m_RandomDef.Clear();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandom::LclWriteTestEnter(CSerialData& response)
{
    return response.Write(m_bRandomRatio);
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandom::LclAddRandomMethods()
{
    namespace m = method;
    using STOP_MODE = CJ5NetTcpServerRandomEngine::STOP_MODE;
    CJ5NetTcpServerRandomEngine& e = *m_pEngine;

    LclAddMethod(
        m::Command<>(Code(RANDOM_MSG_PREP_EXC), "Call PrepExc() return = ", [&e] { return e.PrepExc(); }));
    LclAddMethod(m::ExcStart<bool>(
        Code(RANDOM_MSG_EXC_START), "Call ExcStart() return = ",
        [&e](bool bStart, test_record::CTestRecordTestInfo& info) { return e.ExcStart(bStart, info); }));
    LclAddMethod(m::Command<STOP_MODE>(Code(RANDOM_MSG_EXC_STOP), "Call ExcStop() return = ",
                                       [&e](STOP_MODE eMode) { return e.ExcStop(eMode); }));
    LclAddMethod(m::Command<bool>(Code(RANDOM_MSG_SET_PAUSE), "Call SetPause() return = ", [&e](bool bPause) {
        return e.SetPause(bPause);
    }));
    LclAddMethod(m::Command<bool>(Code(RANDOM_MSG_SET_LOOP_INHIB), "Call SetLoopInhib() return = ",
                                  [&e](bool bInhib) { return e.SetLoopInhib(bInhib); }));
    // The level itself can raise the excitation: only its test's owner may set it. The steps
    // only change what the next level command adds.
    LclAddMethod(m::Command<double>(
        Code(RANDOM_MSG_SET_LEVEL), "Call SetLevel() return = ",
        [&e](double dLevel) { return e.SetLevel(dLevel); }, METHOD_FLAG_OWNER_ONLY));
    LclAddMethod(m::Command<double>(Code(RANDOM_MSG_SET_LEVEL_INC), "Call SetLevelInc() return = ",
                                    [&e](double dInc) { return e.SetLevelInc(dInc); }));
    LclAddMethod(m::Command<double>(
        Code(RANDOM_MSG_SET_LEVEL_INC_BY_UNIT),
        "Call SetLevelIncByUnit() return = ", [&e](double dInc) { return e.SetLevelIncByUnit(dInc); }));
    LclAddMethod(m::Command<>(Code(RANDOM_MSG_SET_INITIAL_ELP),
                              "Call SetInitialElp() return = ", [&e] { return e.SetInitialElp(); }));
    LclAddMethod(m::Command<bool>(Code(RANDOM_MSG_SET_SW_ENABLE), "Call SetSwEnable() return = ",
                                  [&e](bool bEnable) { return e.SetSwEnable(bEnable); }));
    LclAddMethod(m::Command<bool>(Code(RANDOM_MSG_SET_SW_PAUSE), "Call SetSwPause() return = ",
                                  [&e](bool bPause) { return e.SetSwPause(bPause); }));
    LclAddMethod(m::Command<>(Code(RANDOM_MSG_SET_SW_CANCEL),
                              "Call SetSwCansel() return = ", [&e] { return e.SetSwCansel(); }));
    LclAddMethod(m::Command<>(Code(RANDOM_MSG_SET_SW_REVERSE),
                              "Call SetSwReverse() return = ", [&e] { return e.SetSwReverse(); }));
    LclAddMethod(m::Command<>(Code(RANDOM_MSG_STOP_IEPE_STABLE_WAIT), "Call StopIepeStableWait",
                              [&e] { e.StopIepeStableWait(); }));
    LclAddMethod(m::Query<wrx_ctrl::CWrxCtrlStat, wrx_ctrl::CWrxCtrlParam, bool, std::string,
                          common::language::LANGUAGE_MODE>(
        Code(RANDOM_MSG_START_WRX_COMMUNICATION), "Call StartWrxCommunication( ) return = ",
        [&e](const wrx_ctrl::CWrxCtrlParam& param, bool bFcOption, const std::string& strTestFile,
             common::language::LANGUAGE_MODE eLanguage, wrx_ctrl::CWrxCtrlStat* pStat) {
            return e.StartWrxCommunication(param, bFcOption, strTestFile, eLanguage, pStat);
        },
        m::QUERY_LOCK{nullptr, &sm_mtxLockOpeStat}));
    LclAddMethod(m::Command<>(Code(RANDOM_MSG_END_WRX_COMMUNICATION), "Call EndWrxCommunication( )",
                              [&e] { e.EndWrxCommunication(); }));

    LclAddMethod(m::StoredRead(Code(RANDOM_MSG_GET_STATUS_HEAD), sm_mtxLockOpeStatHead, m_RandomOpeStatHead,
                               [&e](CRandomOpeStatHead* pHead) { return e.GetStatusHead(pHead); }));
    LclAddMethod(m::StoredRead(Code(RANDOM_MSG_GET_STATUS_DATA), sm_mtxLockOpeStat, m_RandomOpeStat,
                               [&e](CRandomOpeStat* pStat) { return e.GetStatusData(pStat); }));
    LclAddMethod(m::StoredRead(Code(RANDOM_MSG_GET_OPE_DATA), sm_mtxLockData, m_RandomData,
                               [&e](CRandomData* pData) { return e.GetOpeData(pData); }));
    LclAddMethod(m::Query<CRandomData>(Code(RANDOM_MSG_GET_OPE_DATA_LAST_SWP_TURN),
                                       "Call GetOpeDataLastest() return = ", [&e](CRandomData* pData) {
                                           return e.GetOpeDataLastSwpTurn(pData);
                                       }));
    LclAddMethod(m::Query<CRandomCtrlData>(Code(RANDOM_MSG_GET_RAND_CTRL_DATA),
                                           "Call GetCtrlData() return = ", [&e](CRandomCtrlData* pCtrlData) {
                                               return e.GetCtrlData(pCtrlData);
                                           }));
    LclAddMethod(m::Query<com_system::CComIepeStablevoltInfo>(
        Code(RANDOM_MSG_GET_IEPE_STABLEVOLT_INFO), "",
        [&e](com_system::CComIepeStablevoltInfo* pInfo) { return e.GetIepeStablevoltInfo(pInfo); }));
    LclAddMethod(m::Query<wrx_ctrl::CWrxCtrlStat>(
        Code(RANDOM_MSG_GET_WRX_CTRL_STAT), "Call GetWrxCtrlStat( ) return = ",
        [&e](wrx_ctrl::CWrxCtrlStat* pStat) { return e.GetWrxCtrlStat(pStat); },
        m::QUERY_LOCK{nullptr, &sm_mtxLockOpeStat}));
}
