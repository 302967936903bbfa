#include "random_hw/random_hw_ctrl.h"

#include "common/log_line.h"
#include "random_hw/j5_random_ope_ctrl.h"

#include <exception>
#include <string>

using namespace j5_plus::random_hw;

namespace {

// Nothing thrown inside the engine crosses into the server: the call fails instead.
template <typename F>
bool Guard(const char* pszName, F&& fn) noexcept
{
    try {
        return fn();
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string(pszName) + " " + e.what());
        return false;
    }
}

}  // namespace

bool CRandomHwCtrl::TestBegin(const com_system::CComModuleInfo& moduleInfo, const random::CRandomDef& def,
                              const random::CRandomOpeStat* pStat, const random::CRandomData* pData,
                              const random::CRandomCtrlData* pCtrlData, bool bLevelIncDb)
{
    return Guard("CRandomHwCtrl::TestBegin", [&] {
        return GetRandomOpeCtrl().TestBegin(moduleInfo, def, pStat, pData, pCtrlData, bLevelIncDb);
    });
}

bool CRandomHwCtrl::TestEnd()
{
    return Guard("CRandomHwCtrl::TestEnd", [] { return GetRandomOpeCtrl().TestEnd(); });
}

bool CRandomHwCtrl::PrepExc()
{
    return Guard("CRandomHwCtrl::PrepExc", [] { return GetRandomOpeCtrl().PrepExc(false); });
}

bool CRandomHwCtrl::ExcStart(bool bKeepCtrl, test_record::CTestRecordTestInfo& info)
{
    return Guard("CRandomHwCtrl::ExcStart",
                 [&] { return GetRandomOpeCtrl().ExcStart(bKeepCtrl, false, info); });
}

bool CRandomHwCtrl::ExcStop(STOP_MODE eMode)
{
    return Guard("CRandomHwCtrl::ExcStop",
                 [&] { return GetRandomOpeCtrl().ExcStop(static_cast<int32_t>(eMode)); });
}

bool CRandomHwCtrl::SetPause(bool bPause)
{
    return Guard("CRandomHwCtrl::SetPause", [&] { return GetRandomOpeCtrl().SetPause(bPause); });
}

bool CRandomHwCtrl::SetLevel(double dLevel)
{
    return Guard("CRandomHwCtrl::SetLevel", [&] { return GetRandomOpeCtrl().SetLevel(dLevel, 0.0, false); });
}

bool CRandomHwCtrl::SetLevelInc(double dLevelInc)
{
    return Guard("CRandomHwCtrl::SetLevelInc", [&] {
        CJ5RandomOpeCtrl& e = GetRandomOpeCtrl();
        return e.GetOpeCmd().SetLevelInc(e, dLevelInc);
    });
}

bool CRandomHwCtrl::SetLevelIncByUnit(double dLevelInc)
{
    return Guard("CRandomHwCtrl::SetLevelIncByUnit", [&] {
        CJ5RandomOpeCtrl& e = GetRandomOpeCtrl();
        return e.GetOpeCmd().SetLevelIncByUnit(e, dLevelInc);
    });
}

bool CRandomHwCtrl::SetLoopInhib(bool bInhib)
{
    return Guard("CRandomHwCtrl::SetLoopInhib", [&] {
        CJ5RandomOpeCtrl& e = GetRandomOpeCtrl();
        return e.GetOpeCmd().SetLoopInhib(e, bInhib);
    });
}

bool CRandomHwCtrl::SetSwEnable(bool bEnable)
{
    return Guard("CRandomHwCtrl::SetSwEnable", [&] {
        CJ5RandomOpeCtrl& e = GetRandomOpeCtrl();
        return e.GetOpeCmd().SetSwEnable(e, bEnable);
    });
}

bool CRandomHwCtrl::SetSwPause(bool bPause)
{
    return Guard("CRandomHwCtrl::SetSwPause", [&] {
        CJ5RandomOpeCtrl& e = GetRandomOpeCtrl();
        return e.GetOpeCmd().SetSwPause(e, bPause);
    });
}

bool CRandomHwCtrl::SetSwReverse()
{
    return Guard("CRandomHwCtrl::SetSwReverse", [] {
        CJ5RandomOpeCtrl& e = GetRandomOpeCtrl();
        return e.GetOpeCmd().SetSwReverse(e);
    });
}

bool CRandomHwCtrl::SetSwCansel()
{
    return Guard("CRandomHwCtrl::SetSwCansel", [] {
        CJ5RandomOpeCtrl& e = GetRandomOpeCtrl();
        return e.GetOpeCmd().SetSwCansel(e);
    });
}

bool CRandomHwCtrl::SetInitialElp()
{
    return Guard("CRandomHwCtrl::SetInitialElp", [] {
        CJ5RandomOpeCtrl& e = GetRandomOpeCtrl();
        return e.GetOpeCmd().SetInitialElp(e);
    });
}

bool CRandomHwCtrl::StartWrxCommunication(const wrx_ctrl::CWrxCtrlParam& param, bool bFcOption,
                                          const std::string& strTestFile,
                                          common::language::LANGUAGE_MODE eLanguage,
                                          wrx_ctrl::CWrxCtrlStat* pStat)
{
    return Guard("CRandomHwCtrl::StartWrxCommunication", [&] {
        return GetRandomOpeCtrl().StartWrxCommunication(param, bFcOption, strTestFile, eLanguage, pStat);
    });
}

bool CRandomHwCtrl::EndWrxCommunication()
{
    return Guard("CRandomHwCtrl::EndWrxCommunication", [] {
        GetRandomOpeCtrl().EndWrxCommunication();
        return true;
    });
}

bool CRandomHwCtrl::GetWrxCtrlStat(wrx_ctrl::CWrxCtrlStat* pStat) const
{
    return Guard("CRandomHwCtrl::GetWrxCtrlStat", [&] { return GetRandomOpeCtrl().GetWrxCtrlStat(pStat); });
}

bool CRandomHwCtrl::GetStatusHead(random::CRandomOpeStatHead* pHead) const
{
    return Guard("CRandomHwCtrl::GetStatusHead", [&] { return GetRandomOpeCtrl().GetStatusHead(pHead); });
}

bool CRandomHwCtrl::GetStatusData(random::CRandomOpeStat* pStat) const
{
    return Guard("CRandomHwCtrl::GetStatusData", [&] { return GetRandomOpeCtrl().GetStatusData(pStat); });
}

bool CRandomHwCtrl::GetOpeData(random::CRandomData* pData) const
{
    return Guard("CRandomHwCtrl::GetOpeData", [&] { return GetRandomOpeCtrl().GetOpeData(pData); });
}

bool CRandomHwCtrl::GetOpeDataLastSwpTurn(random::CRandomData* pData) const
{
    return Guard("CRandomHwCtrl::GetOpeDataLastSwpTurn",
                 [&] { return GetRandomOpeCtrl().GetOpeDataLastSwpTurn(pData); });
}

bool CRandomHwCtrl::GetCtrlData(random::CRandomCtrlData* pCtrlData) const
{
    return Guard("CRandomHwCtrl::GetCtrlData", [&] { return GetRandomOpeCtrl().GetCtrlData(pCtrlData); });
}

bool CRandomHwCtrl::SetNotifyCallback(random::NotifyCallback pfnNotify)
{
    return Guard("CRandomHwCtrl::SetNotifyCallback",
                 [&] { return GetRandomOpeCtrl().SetNotifyCallback(pfnNotify); });
}

bool CRandomHwCtrl::SetEmulationMode(bool bEmulation)
{
    return Guard("CRandomHwCtrl::SetEmulationMode",
                 [&] { return GetRandomOpeCtrl().SetEmulationMode(bEmulation); });
}

bool CRandomHwCtrl::GetEmulationMode() const
{
    return Guard("CRandomHwCtrl::GetEmulationMode", [] { return GetRandomOpeCtrl().GetEmulationMode(); });
}

bool CRandomHwCtrl::GetIepeStablevoltInfo(com_system::CComIepeStablevoltInfo* pInfo) const
{
    return Guard("CRandomHwCtrl::GetIepeStablevoltInfo",
                 [&] { return GetRandomOpeCtrl().GetIepeStablevoltInfo(pInfo); });
}

void CRandomHwCtrl::StopIepeStableWait() const
{
    (void)Guard("CRandomHwCtrl::StopIepeStableWait", [] {
        GetRandomOpeCtrl().StopIepeStableWait();
        return true;
    });
}
