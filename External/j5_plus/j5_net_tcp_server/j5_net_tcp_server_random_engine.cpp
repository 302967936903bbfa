#include "j5_net_tcp_server/j5_net_tcp_server_random_engine.h"

#include "random/random_ope_stat.h"

using namespace j5_plus::j5_net_tcp_server;
using j5_plus::random_hw::CRandomHwCtrl;

j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomEngine::~CJ5NetTcpServerRandomEngine() = default;

j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::~CJ5NetTcpServerRandomHwEngine() = default;

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::SetEmulationMode(bool bEmulation)
{
    return m_RandomHwCtrl.SetEmulationMode(bEmulation);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::GetEmulationMode()
{
    return m_RandomHwCtrl.GetEmulationMode();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::TestEnd()
{
    return m_RandomHwCtrl.TestEnd();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::DaemonErrStop()
{
    return m_RandomHwCtrl.ExcStop(CRandomHwCtrl::STOP_MODE_DAEMON_ERROR);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::ThreadErrStop()
{
    return m_RandomHwCtrl.ExcStop(CRandomHwCtrl::STOP_MODE_OPERATOR);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::IsTestActive()
{
    random::CRandomOpeStatHead head;
    return m_RandomHwCtrl.GetStatusHead(&head) && static_cast<int32_t>(head.GetOpeStat()) != 0;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::TestBegin(
    const com_system::CComModuleInfo& moduleInfo, const random::CRandomDef& def,
    const random::CRandomOpeStat* pStat, const random::CRandomData* pData,
    const random::CRandomCtrlData* pCtrlData, bool bRatio)
{
    return m_RandomHwCtrl.TestBegin(moduleInfo, def, pStat, pData, pCtrlData, bRatio);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::PrepExc()
{
    return m_RandomHwCtrl.PrepExc();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::ExcStart(
    bool bStart, test_record::CTestRecordTestInfo& info)
{
    return m_RandomHwCtrl.ExcStart(bStart, info);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::ExcStop(STOP_MODE eMode)
{
    return m_RandomHwCtrl.ExcStop(eMode);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::SetPause(bool bPause)
{
    return m_RandomHwCtrl.SetPause(bPause);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::SetLoopInhib(bool bInhib)
{
    return m_RandomHwCtrl.SetLoopInhib(bInhib);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::SetLevel(double dLevel)
{
    return m_RandomHwCtrl.SetLevel(dLevel);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::SetLevelInc(double dLevelInc)
{
    return m_RandomHwCtrl.SetLevelInc(dLevelInc);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::SetLevelIncByUnit(double dLevelInc)
{
    return m_RandomHwCtrl.SetLevelIncByUnit(dLevelInc);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::SetInitialElp()
{
    return m_RandomHwCtrl.SetInitialElp();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::SetSwEnable(bool bEnable)
{
    return m_RandomHwCtrl.SetSwEnable(bEnable);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::SetSwPause(bool bPause)
{
    return m_RandomHwCtrl.SetSwPause(bPause);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::SetSwCansel()
{
    return m_RandomHwCtrl.SetSwCansel();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::SetSwReverse()
{
    return m_RandomHwCtrl.SetSwReverse();
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::StopIepeStableWait()
{
    m_RandomHwCtrl.StopIepeStableWait();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::StartWrxCommunication(
    const wrx_ctrl::CWrxCtrlParam& param, bool bFcOption, const std::string& strTestFile,
    common::language::LANGUAGE_MODE eLanguage, wrx_ctrl::CWrxCtrlStat* pStat)
{
    return m_RandomHwCtrl.StartWrxCommunication(param, bFcOption, strTestFile, eLanguage, pStat);
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::EndWrxCommunication()
{
    (void)m_RandomHwCtrl.EndWrxCommunication();  // always true: the link ends whatever its state
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::GetStatusHead(
    random::CRandomOpeStatHead* pHead)
{
    return m_RandomHwCtrl.GetStatusHead(pHead);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::GetStatusData(random::CRandomOpeStat* pStat)
{
    return m_RandomHwCtrl.GetStatusData(pStat);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::GetOpeData(random::CRandomData* pData)
{
    return m_RandomHwCtrl.GetOpeData(pData);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::GetOpeDataLastSwpTurn(
    random::CRandomData* pData)
{
    return m_RandomHwCtrl.GetOpeDataLastSwpTurn(pData);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::GetCtrlData(
    random::CRandomCtrlData* pCtrlData)
{
    return m_RandomHwCtrl.GetCtrlData(pCtrlData);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::GetIepeStablevoltInfo(
    com_system::CComIepeStablevoltInfo* pInfo)
{
    return m_RandomHwCtrl.GetIepeStablevoltInfo(pInfo);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::GetWrxCtrlStat(wrx_ctrl::CWrxCtrlStat* pStat)
{
    return m_RandomHwCtrl.GetWrxCtrlStat(pStat);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandomHwEngine::SetNotifyCallback(
    random::NotifyCallback pfnNotify)
{
    return m_RandomHwCtrl.SetNotifyCallback(pfnNotify);
}
