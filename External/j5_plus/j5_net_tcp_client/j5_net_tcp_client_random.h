#pragma once

#include "common/language.h"
#include "j5_net/j5_net_tcp_def.h"
#include "j5_net_tcp_client/j5_net_tcp_client_frame.h"
#include "random_hw/random_hw_ctrl.h"
#include "random_hw/random_notify.h"

#include <cstdint>
#include <string>

namespace j5_plus::com_system {
class CComIepeStablevoltInfo;
class CComModuleInfo;
}  // namespace j5_plus::com_system

namespace j5_plus::random {
class CRandomCtrlData;
class CRandomData;
class CRandomDef;
class CRandomOpeStat;
class CRandomOpeStatHead;
}  // namespace j5_plus::random

namespace j5_plus::test_record {
class CTestRecordTestInfo;
}

namespace j5_plus::wrx_ctrl {
class CWrxCtrlParam;
class CWrxCtrlStat;
}  // namespace j5_plus::wrx_ctrl

namespace j5_plus::j5_net_tcp_client {

// The client of the controller's random test engine (application type 0x04), owned by the
// PC-side random test-control adapter. Each method is one engine call: it returns the
// transport's result and hands the engine's true/false answer back through its first
// argument; 0 only says that the exchange worked. Commands go on the control connection,
// status and data reads on the status connection. Between `TestBegin` (or `TestEnter`) and
// `TestEnd` (or `TestExit`) the keep-alive thread hands the engine's notifications to the
// callback set with `SetCallBackPostMessage`: kind 1 with a uint64, kinds 2 and 3 with a
// double (dB), kind 4 with an int32, every other kind with a null value.
//
// A run, as a program drives it (each call: result 0 and `bResult` true to go on):
//   CJ5NetTcpClientRandom client(bEmulation);
//   client.SetParam("127.0.0.1", 0, 0);            // ports 7760 and 7761
//   client.SetCallBackPostMessage(&OnNotify);      // copies *pValue; runs on the keep-alive thread
//   client.SetStopCommErr(false);                  // keep the run going if this program goes away
//   client.TestBegin(&bResult, modules, strFile, def, nullptr, nullptr, nullptr, bRatio);
//   GetStatusHead until its state is 1 (ready; 5 and 6 while the board is set up, 9 failed);
//   client.PrepExc(&bResult); client.ExcStart(&bResult, false, info);
//   GetStatusHead / GetStatusData / GetOpeData while it runs (state 3), SetLevel and the like;
//   client.ExcStop(&bResult, STOP_MODE::STOP_MODE_OPERATOR); GetStatusHead until state 4;
//   client.TestEnd(&bResult);                      // or TestExit() to leave the run to a later TestEnter
//
// Threads as in `CJ5NetTcpClientFrame`: one owner's thread calls the methods.
class CJ5NetTcpClientRandom final : public CJ5NetTcpClientTypeFrame<random::NOTIFY> {
public:
    using STOP_MODE = random_hw::CRandomHwCtrl::STOP_MODE;

    explicit CJ5NetTcpClientRandom(bool bEmulation = false);
    ~CJ5NetTcpClientRandom() override;

    // Begins a test on the engine. The stored status, measured data and control data resume an
    // interrupted run; each may be null. 7, both connections closed and `*pbResult` unwritten,
    // when a record does not encode. Accepted: the keep-alive thread runs.
    j5_net::COMMUNICATION_ERROR TestBegin(bool* pbResult, com_system::CComModuleInfo& module,
                                          const std::string& strTestFile, random::CRandomDef& def,
                                          random::CRandomOpeStat* pOpeStat, random::CRandomData* pData,
                                          random::CRandomCtrlData* pCtrlData, bool bRandomRatio);
    // Takes up the engine's running test again: 6 for a null `pbRandomRatio`, without
    // connecting; the ratio flag of that test in `*pbRandomRatio`.
    j5_net::COMMUNICATION_ERROR TestEnter(bool* pbResult, bool* pbRandomRatio);

    j5_net::COMMUNICATION_ERROR PrepExc(bool* pbResult);
    j5_net::COMMUNICATION_ERROR ExcStart(bool* pbResult, bool bFlag, test_record::CTestRecordTestInfo& info);
    j5_net::COMMUNICATION_ERROR ExcStop(bool* pbResult, STOP_MODE eMode);
    j5_net::COMMUNICATION_ERROR SetPause(bool* pbResult, bool bPause);
    j5_net::COMMUNICATION_ERROR SetLoopInhib(bool* pbResult, bool bInhib);
    // Levels in dB.
    j5_net::COMMUNICATION_ERROR SetLevel(bool* pbResult, double dLevel);
    j5_net::COMMUNICATION_ERROR SetLevelInc(bool* pbResult, double dLevelInc);
    j5_net::COMMUNICATION_ERROR SetLevelIncByUnit(bool* pbResult, double dLevelInc);
    j5_net::COMMUNICATION_ERROR SetInitialElp(bool* pbResult);
    j5_net::COMMUNICATION_ERROR SetSwEnable(bool* pbResult, bool bEnable);
    j5_net::COMMUNICATION_ERROR SetSwPause(bool* pbResult, bool bPause);
    j5_net::COMMUNICATION_ERROR SetSwCancel(bool* pbResult);
    j5_net::COMMUNICATION_ERROR SetSwReverse(bool* pbResult);
    j5_net::COMMUNICATION_ERROR StopIepeStableWait(bool* pbResult);
    // Links the engine with the shaker system's energy-saving manager: 6 for a null `pStat`,
    // without connecting; the manager's state in `*pStat`.
    j5_net::COMMUNICATION_ERROR StartWrxCommunication(bool* pbResult, wrx_ctrl::CWrxCtrlParam& param,
                                                      bool bFlag, const std::string& strText,
                                                      common::language::LANGUAGE_MODE eLanguage,
                                                      wrx_ctrl::CWrxCtrlStat* pStat);
    j5_net::COMMUNICATION_ERROR EndWrxCommunication(bool* pbResult);

    // The module information, definition and stop flag of the engine's session (for a client
    // that takes a test up again): 6 for a null module or definition, 7 when the answer does
    // not decode (also for a null `pbStopCommErr`).
    j5_net::COMMUNICATION_ERROR GetDef(bool* pbResult, com_system::CComModuleInfo* pModule,
                                       random::CRandomDef* pDef, bool* pbStopCommErr);
    // Status and data reads: 6 for a null record, without connecting; 7 when the answer does not
    // decode, the connections then left open.
    j5_net::COMMUNICATION_ERROR GetStatusHead(bool* pbResult, random::CRandomOpeStatHead* pHead);
    j5_net::COMMUNICATION_ERROR GetStatusData(bool* pbResult, random::CRandomOpeStat* pOpeStat);
    j5_net::COMMUNICATION_ERROR GetOpeData(bool* pbResult, random::CRandomData* pData);
    j5_net::COMMUNICATION_ERROR GetOpeDataLastSwpTurn(bool* pbResult, random::CRandomData* pData);
    j5_net::COMMUNICATION_ERROR GetRandCtrlData(bool* pbResult, random::CRandomCtrlData* pCtrlData);
    j5_net::COMMUNICATION_ERROR GetIepeStablevoltInfo(bool* pbResult,
                                                      com_system::CComIepeStablevoltInfo* pInfo);
    j5_net::COMMUNICATION_ERROR GetWrxCtrlStat(bool* pbResult, wrx_ctrl::CWrxCtrlStat* pStat);
};

}  // namespace j5_plus::j5_net_tcp_client
