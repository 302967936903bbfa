#include "j5_net_tcp_client/j5_net_tcp_client_random.h"

#include "com_system/com_iepe_stablevolt_info.h"
#include "com_system/com_module_info.h"
#include "random/random_ctrl_data.h"
#include "random/random_data.h"
#include "random/random_def.h"
#include "random/random_ope_stat.h"
#include "test_record/test_record_test_info.h"
#include "wrx_ctrl/wrx_ctrl_param.h"
#include "wrx_ctrl/wrx_ctrl_stat.h"

using namespace j5_plus::j5_net;
using j5_plus::common::CSerialData;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientRandom;

namespace {

// The values the random engine's notifications carry; every other kind has none.
constexpr j5_plus::j5_net_tcp_client::NOTIFY_DECODE_RULE kRandomNotifyRules[] = {
    {j5_plus::random::NOTIFY_LEVEL_SCHEDULE_NEXT, j5_plus::j5_net_tcp_client::NOTIFY_DECODE_UINT64},
    {j5_plus::random::NOTIFY_LEVEL_CHANGE, j5_plus::j5_net_tcp_client::NOTIFY_DECODE_DOUBLE},
    {j5_plus::random::NOTIFY_RMT_LEVEL_CHANGE, j5_plus::j5_net_tcp_client::NOTIFY_DECODE_DOUBLE},
    {j5_plus::random::NOTIFY_SWEEP_DIRECTION, j5_plus::j5_net_tcp_client::NOTIFY_DECODE_INT32},
};

// Method numbers of the random type (the type byte comes from the frame).
enum : uint32_t {
    kPrepExc = 0x1009,
    kExcStart = 0x100A,
    kExcStop = 0x100B,
    kSetPause = 0x100C,
    kSetLoopInhib = 0x100D,
    kSetLevel = 0x100E,
    kSetLevelInc = 0x100F,
    kSetLevelIncByUnit = 0x1010,
    kSetInitialElp = 0x1011,
    kSetSwEnable = 0x1016,
    kSetSwPause = 0x1017,
    kSetSwCancel = 0x1018,
    kSetSwReverse = 0x1019,
    kStopIepeStableWait = 0x101C,
    kStartWrxCommunication = 0x101D,
    kEndWrxCommunication = 0x101E,
    kGetStatusHead = 0x2012,
    kGetStatusData = 0x2013,
    kGetOpeData = 0x2014,
    kGetOpeDataLastSwpTurn = 0x2015,
    kGetRandCtrlData = 0x201A,
    kGetIepeStablevoltInfo = 0x201B,
    kGetWrxCtrlStat = 0x201F,
};

}  // namespace

CJ5NetTcpClientRandom::CJ5NetTcpClientRandom(bool bEmulation)
    : CJ5NetTcpClientTypeFrame(CTRL_APP_TYPE_RANDOM, bEmulation, kRandomNotifyRules)
{
}

CJ5NetTcpClientRandom::~CJ5NetTcpClientRandom() = default;

COMMUNICATION_ERROR CJ5NetTcpClientRandom::TestBegin(bool* pbResult, com_system::CComModuleInfo& module,
                                                     const std::string& strTestFile, random::CRandomDef& def,
                                                     random::CRandomOpeStat* pOpeStat,
                                                     random::CRandomData* pData,
                                                     random::CRandomCtrlData* pCtrlData, bool bRandomRatio)
{
    return LclTestBegin(pbResult, true, module, strTestFile, [&](CSerialData& request) {
        return WriteArg(request, def) && WriteOptionalArg(request, pOpeStat) &&
               WriteOptionalArg(request, pData) && WriteOptionalArg(request, pCtrlData) &&
               WriteArg(request, bRandomRatio);
    });
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::TestEnter(bool* pbResult, bool* pbRandomRatio)
{
    if (pbRandomRatio == nullptr)
        return COMMUNICATION_ERROR_ARGUMENT;
    return LclTestEnter(pbResult,
                        [pbRandomRatio](CSerialData& response) { return response.Read(pbRandomRatio); });
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::PrepExc(bool* pbResult)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kPrepExc));
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::ExcStart(bool* pbResult, bool bFlag,
                                                    test_record::CTestRecordTestInfo& info)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kExcStart), bFlag, info);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::ExcStop(bool* pbResult, STOP_MODE eMode)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kExcStop), eMode);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::SetPause(bool* pbResult, bool bPause)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kSetPause), bPause);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::SetLoopInhib(bool* pbResult, bool bInhib)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kSetLoopInhib), bInhib);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::SetLevel(bool* pbResult, double dLevel)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kSetLevel), dLevel);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::SetLevelInc(bool* pbResult, double dLevelInc)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kSetLevelInc), dLevelInc);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::SetLevelIncByUnit(bool* pbResult, double dLevelInc)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kSetLevelIncByUnit), dLevelInc);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::SetInitialElp(bool* pbResult)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kSetInitialElp));
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::SetSwEnable(bool* pbResult, bool bEnable)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kSetSwEnable), bEnable);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::SetSwPause(bool* pbResult, bool bPause)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kSetSwPause), bPause);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::SetSwCancel(bool* pbResult)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kSetSwCancel));
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::SetSwReverse(bool* pbResult)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kSetSwReverse));
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::StopIepeStableWait(bool* pbResult)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kStopIepeStableWait));
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::StartWrxCommunication(bool* pbResult,
                                                                 wrx_ctrl::CWrxCtrlParam& param, bool bFlag,
                                                                 const std::string& strText,
                                                                 common::language::LANGUAGE_MODE eLanguage,
                                                                 wrx_ctrl::CWrxCtrlStat* pStat)
{
    return LclQuery(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kStartWrxCommunication), pStat, param,
                    bFlag, strText, eLanguage);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::EndWrxCommunication(bool* pbResult)
{
    return LclCommand(CONNECTION_TYPE_CTRL, false, pbResult, LclCode(kEndWrxCommunication));
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::GetDef(bool* pbResult, com_system::CComModuleInfo* pModule,
                                                  random::CRandomDef* pDef, bool* pbStopCommErr)
{
    return LclGetDef(pbResult, pModule, pDef, pbStopCommErr);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::GetStatusHead(bool* pbResult, random::CRandomOpeStatHead* pHead)
{
    return LclQuery(CONNECTION_TYPE_STAT, false, pbResult, LclCode(kGetStatusHead), pHead);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::GetStatusData(bool* pbResult, random::CRandomOpeStat* pOpeStat)
{
    return LclQuery(CONNECTION_TYPE_STAT, false, pbResult, LclCode(kGetStatusData), pOpeStat);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::GetOpeData(bool* pbResult, random::CRandomData* pData)
{
    return LclQuery(CONNECTION_TYPE_STAT, false, pbResult, LclCode(kGetOpeData), pData);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::GetOpeDataLastSwpTurn(bool* pbResult, random::CRandomData* pData)
{
    return LclQuery(CONNECTION_TYPE_STAT, false, pbResult, LclCode(kGetOpeDataLastSwpTurn), pData);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::GetRandCtrlData(bool* pbResult, random::CRandomCtrlData* pCtrlData)
{
    return LclQuery(CONNECTION_TYPE_STAT, false, pbResult, LclCode(kGetRandCtrlData), pCtrlData);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::GetIepeStablevoltInfo(bool* pbResult,
                                                                 com_system::CComIepeStablevoltInfo* pInfo)
{
    return LclQuery(CONNECTION_TYPE_STAT, false, pbResult, LclCode(kGetIepeStablevoltInfo), pInfo);
}

COMMUNICATION_ERROR CJ5NetTcpClientRandom::GetWrxCtrlStat(bool* pbResult, wrx_ctrl::CWrxCtrlStat* pStat)
{
    return LclQuery(CONNECTION_TYPE_STAT, false, pbResult, LclCode(kGetWrxCtrlStat), pStat);
}
