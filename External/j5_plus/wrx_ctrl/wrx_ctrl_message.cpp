// The controller's messages to the energy manager: status, self-check, test information,
// schedule and test state (members of `CWrxCtrl`).
#include "micro_protocol_client/micro_protocol_client.h"
#include "wrx_ctrl/wrx_ctrl.h"

#include <chrono>
#include <cstdio>
#include <random>

using namespace j5_plus::wrx_ctrl;
using j5_plus::micro_protocol_client::CMessageData;

namespace {

bool Available(double d)
{
    return d != CWrxCtrl::sm_dNoValue;
}

bool Available(int64_t i)
{
    return i >= 0;
}

const char* TestStateText(wrxctrldef::J5_TEST_STATE eState)
{
    switch (eState) {
    case wrxctrldef::J5_TEST_STATE_IDLE:
        return "IDLE";
    case wrxctrldef::J5_TEST_STATE_READY_TO_START:
        return "READY_TO_START";
    case wrxctrldef::J5_TEST_STATE_TEST_RUNNING:
        return "TEST_RUNNING";
    case wrxctrldef::J5_TEST_STATE_TEST_PAUSED:
        return "TEST_PAUSED";
    case wrxctrldef::J5_TEST_STATE_RESUME_FROM_STOP_POINT:
        return "RESUME_FROM_STOP_POINT";
    case wrxctrldef::J5_TEST_STATE_RESUME_FROM_BEGINNING:
        return "RESUME_FROM_BEGINNING";
    case wrxctrldef::J5_TEST_STATE_FINISHED:
        return "FINISHED";
    case wrxctrldef::J5_TEST_STATE_END:
        return "END";
    }
    return nullptr;
}

// A new random (version 4) unique identifier in the registry form the manager expects.
std::string NewScheduleId()
{
    std::random_device rd;
    const uint32_t ui32Data1 = rd();
    const uint32_t ui32Mid = rd();
    const uint32_t ui32Tail0 = rd();
    const uint32_t ui32Tail1 = rd();
    const auto ui16Data2 = static_cast<uint16_t>(ui32Mid >> 16);
    const auto ui16Data3 = static_cast<uint16_t>((ui32Mid & 0x0FFF) | 0x4000);
    uint8_t aui8Data4[8] = {};
    for (int i = 0; i < 4; ++i) {
        aui8Data4[i] = static_cast<uint8_t>(ui32Tail0 >> (8 * i));
        aui8Data4[4 + i] = static_cast<uint8_t>(ui32Tail1 >> (8 * i));
    }
    aui8Data4[0] = static_cast<uint8_t>((aui8Data4[0] & 0x3F) | 0x80);
    char szId[40] = {};
    std::snprintf(szId, sizeof(szId), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", ui32Data1,
                  ui16Data2, ui16Data3, aui8Data4[0], aui8Data4[1], aui8Data4[2], aui8Data4[3], aui8Data4[4],
                  aui8Data4[5], aui8Data4[6], aui8Data4[7]);
    return szId;
}

}  // namespace

bool j5_plus::wrx_ctrl::CWrxCtrl::SendJ5Status(
    int64_t i64TimeStamp, uint32_t ui32AppType, uint32_t ui32TestKind, const std::string& strTestFile,
    uint32_t ui32OpeStat, uint32_t ui32EndStat, int64_t i64StartSec, int32_t i32StartMilliSec,
    bool bVibration, bool bPause, bool bTurnPause, double dFreq, double dRef, int64_t i64RefUnit,
    double dResp, int64_t i64RespUnit, double dDrive, double dLevel, int64_t i64Cycle, int64_t i64ElapsedTime,
    int64_t i64RestTime, double dError, double dProgress, int64_t i64Repeat, int64_t i64RepeatDenomi,
    bool bRepeatInfinity, int64_t i64LevelSchedule, int64_t i64LevelScheduleIndex,
    int64_t i64LevelScheduleSize, int64_t i64LevelScheduleRepeat, int64_t i64LevelScheduleRepeatNumber,
    int64_t i64PeakNo, int64_t i64TargetCount, int64_t i64SearchStat, double dKurtosis, double dSkewness,
    double dMeasTime, bool bObsAcquired, int64_t i64FullCurRepeatIndex, int64_t i64FullMaxRepeatNumber,
    int64_t i64CurDriveIndex, int64_t i64MaxDriveNumber, int64_t i64CurRepeatIndex,
    int64_t i64MaxRepeatNumber, double dExecProgress)
{
    if (m_pMicroProtocolClient == nullptr)
        return false;
    if (i64TimeStamp == 0)
        i64TimeStamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    CMessageData m;
    (void)m.AddIntegerEntry("time_stamp", i64TimeStamp);
    (void)m.AddIntegerEntry("app_tyep", ui32AppType);  // the key as the manager reads it
    (void)m.AddIntegerEntry("test_kind", ui32TestKind);
    // An empty text cannot be sent; without a file name the status still goes out, without it,
    // instead of failing in every cycle of the engine.
    if (!strTestFile.empty())
        (void)m.AddStringEntry("test_file", strTestFile);
    (void)m.AddIntegerEntry("ope_stat", ui32OpeStat);
    (void)m.AddIntegerEntry("end_stat", ui32EndStat);
    if (i64StartSec != 0) {
        CMessageData start;
        (void)start.AddInteger(i64StartSec);
        (void)start.AddInteger(i32StartMilliSec);
        (void)m.AddEntry("start_time", std::move(start));
    }
    (void)m.AddBooleanEntry("vibration", bVibration);
    (void)m.AddBooleanEntry("pause", bPause);
    (void)m.AddBooleanEntry("turn_pause", bTurnPause);
    if (Available(dFreq))
        (void)m.AddDoubleEntry("freq", dFreq);
    if (Available(dRef)) {
        (void)m.AddDoubleEntry("ref", dRef);
        (void)m.AddIntegerEntry("ref_unit", i64RefUnit);
    }
    if (Available(dResp)) {
        (void)m.AddDoubleEntry("resp", dResp);
        (void)m.AddIntegerEntry("resp_unit", i64RespUnit);
    }
    if (Available(dDrive))
        (void)m.AddDoubleEntry("drive", dDrive);
    if (Available(dLevel))
        (void)m.AddDoubleEntry("level", dLevel);
    if (Available(i64Cycle))
        (void)m.AddIntegerEntry("cycle", i64Cycle);
    if (Available(i64ElapsedTime))
        (void)m.AddIntegerEntry("elapsed_time", i64ElapsedTime);
    if (Available(i64RestTime))
        (void)m.AddIntegerEntry("rest_time", i64RestTime);
    if (Available(dError))
        (void)m.AddDoubleEntry("error", dError);
    if (Available(dProgress))
        (void)m.AddDoubleEntry("progress", dProgress);
    if (Available(i64Repeat)) {
        (void)m.AddIntegerEntry("repeat", i64Repeat);
        (void)m.AddIntegerEntry("repeat_denomi", i64RepeatDenomi);
        (void)m.AddBooleanEntry("repeat_infinity", bRepeatInfinity);
    }
    if (Available(i64LevelSchedule)) {
        (void)m.AddIntegerEntry("level_schedule", i64LevelSchedule);
        (void)m.AddIntegerEntry("level_schedule_index", i64LevelScheduleIndex);
        (void)m.AddIntegerEntry("level_schedule_size", i64LevelScheduleSize);
        (void)m.AddIntegerEntry("level_schedule_repeat", i64LevelScheduleRepeat);
        (void)m.AddIntegerEntry("level_schedule_repeat_number", i64LevelScheduleRepeatNumber);
    }
    if (Available(i64PeakNo)) {
        (void)m.AddIntegerEntry("peak_no", i64PeakNo);
        (void)m.AddIntegerEntry("target_count", i64TargetCount);
    }
    if (Available(i64SearchStat))
        (void)m.AddIntegerEntry("search_stat", i64SearchStat);
    if (Available(dKurtosis))
        (void)m.AddDoubleEntry("kurtosis", dKurtosis);
    if (Available(dSkewness))
        (void)m.AddDoubleEntry("skewness", dSkewness);
    if (Available(dMeasTime))
        (void)m.AddDoubleEntry("meas_time", dMeasTime);
    (void)m.AddBooleanEntry("obs_acquired", bObsAcquired);
    if (Available(i64FullCurRepeatIndex)) {
        (void)m.AddIntegerEntry("full_cur_repeat_index", i64FullCurRepeatIndex);
        (void)m.AddIntegerEntry("full_max_repeat_number", i64FullMaxRepeatNumber);
    }
    if (Available(i64CurDriveIndex)) {
        (void)m.AddIntegerEntry("cur_drive_index", i64CurDriveIndex);
        (void)m.AddIntegerEntry("max_drive_number", i64MaxDriveNumber);
    }
    if (Available(i64CurRepeatIndex)) {
        (void)m.AddIntegerEntry("cur_repeat_index", i64CurRepeatIndex);
        (void)m.AddIntegerEntry("max_repeat_number", i64MaxRepeatNumber);
    }
    if (Available(dExecProgress))
        (void)m.AddDoubleEntry("exec_progress", dExecProgress);
    return LclPutMessage(m_strTopicJ5Status, m);
}

bool j5_plus::wrx_ctrl::CWrxCtrl::SendSelfCheckStat(uint32_t ui32OpeStat, uint32_t ui32EndStat, bool bSigOut,
                                                    bool bStable, double dLevel, bool bPause, bool bExc0dB,
                                                    bool bSwFix, double dFreq, uint32_t ui32SweepCount,
                                                    uint32_t ui32SpotNumber, uint32_t ui32DwellStat,
                                                    double dRms)
{
    if (m_pMicroProtocolClient == nullptr)
        return false;
    CMessageData m;
    (void)m.AddIntegerEntry("ope_stat", ui32OpeStat);
    (void)m.AddIntegerEntry("end_stat", ui32EndStat);
    (void)m.AddBooleanEntry("sig_out", bSigOut);
    (void)m.AddBooleanEntry("stable", bStable);
    (void)m.AddDoubleEntry("level", dLevel);
    (void)m.AddBooleanEntry("pause", bPause);
    (void)m.AddBooleanEntry("exc_0db", bExc0dB);
    (void)m.AddBooleanEntry("sw_fix", bSwFix);
    (void)m.AddDoubleEntry("freq", dFreq);
    (void)m.AddIntegerEntry("sweep_count", ui32SweepCount);
    (void)m.AddIntegerEntry("spot_number", ui32SpotNumber);
    (void)m.AddIntegerEntry("dwell_stat", ui32DwellStat);
    (void)m.AddDoubleEntry("rms", dRms);
    return LclPutMessage(m_strTopicSelfCheckStat, m);
}

bool j5_plus::wrx_ctrl::CWrxCtrl::SendSelfCheckDef(const CWrxCtrlSelfCheckDef& def)
{
    return SendSelfCheckDef(def.GetAppType(), def.GetMinFreq(), def.GetMaxFreq(), def.GetAxisDirection(),
                            def.GetBpFreq(), def.GetBpSlop(), def.GetBpValue(), def.GetBpAVD(),
                            def.GetBpEnd(), def.GetSineTestKind(), def.GetSweepMode(),
                            def.GetSweepSpeedMode(), def.GetSweepDirectMode(), def.GetSweepSpeed(),
                            def.GetConstatnt(), def.GetResonanceDwell(), def.GetSpotElmNum(),
                            def.GetRandomTestKind(), def.GetPsdType(), def.GetRefRms());
}

bool j5_plus::wrx_ctrl::CWrxCtrl::SendSelfCheckDef(
    uint32_t ui32AppType, double dMinFreq, double dMaxFreq, uint32_t ui32AxisDirection,
    const common::CDataArrayFloatT<double>& bpFreq, const common::CDataArrayBool& bpSlop,
    const common::CDataArrayFloatT<double>& bpValue, const common::CDataArrayIntegerT<unsigned int>& bpAVD,
    const common::CDataArrayBool& bpEnd, uint32_t ui32SineTestKind, uint32_t ui32SweepMode,
    uint32_t ui32SweepSpeedMode, uint32_t ui32SweepDirectMode, double dSweepSpeed, bool bConstatnt,
    bool bResonanceDwell, uint32_t ui32SpotElmNum, uint32_t ui32RandomTestKind, uint32_t ui32PsdType,
    double dRefRms)
{
    if (m_pMicroProtocolClient == nullptr)
        return false;
    const bool bSine = ui32SineTestKind != 0;
    const size_t n = bpFreq.size();
    // Every break-point array runs over the frequencies; one that is shorter cannot be read.
    if (bpSlop.size() < n || bpValue.size() < n || (bSine && (bpAVD.size() < n || bpEnd.size() < n))) {
        LclRaiseError(wrxctrldef::WRX_ERROR_SEND_MESSAGE);
        return false;
    }
    CMessageData aFreq;
    CMessageData aSlope;
    CMessageData aLevel;
    CMessageData aAvd;
    CMessageData aEnd;
    for (size_t i = 0; i < n; ++i) {
        (void)aFreq.AddDouble(bpFreq[i]);
        (void)aSlope.AddBoolean(bpSlop[i]);
        (void)aLevel.AddDouble(bpValue[i]);
        if (bSine) {
            (void)aAvd.AddInteger(bpAVD[i]);
            (void)aEnd.AddBoolean(bpEnd[i]);
        }
    }
    CMessageData m;
    (void)m.AddIntegerEntry("ctrl_app_type", ui32AppType);
    (void)m.AddDoubleEntry("min_freq", dMinFreq);
    (void)m.AddDoubleEntry("max_freq", dMaxFreq);
    (void)m.AddIntegerEntry("axis_direction", ui32AxisDirection);
    if (n > 0) {
        (void)m.AddEntry("bp_freq", std::move(aFreq));
        (void)m.AddEntry("bp_slope", std::move(aSlope));
        (void)m.AddEntry("bp_level", std::move(aLevel));
        if (bSine) {
            (void)m.AddEntry("bp_avd", std::move(aAvd));
            (void)m.AddEntry("bp_end", std::move(aEnd));
        }
    }
    if (bSine) {
        (void)m.AddIntegerEntry("sine_test_kind", ui32SineTestKind);
        (void)m.AddIntegerEntry("sine_sw_mode", ui32SweepMode);
        (void)m.AddIntegerEntry("sine_sw_speed_mode", ui32SweepSpeedMode);
        (void)m.AddIntegerEntry("sine_sw_dir_mode", ui32SweepDirectMode);
        (void)m.AddDoubleEntry("sine_sw_speed", dSweepSpeed);
        (void)m.AddBooleanEntry("bp_constant", bConstatnt);
        (void)m.AddBooleanEntry("resonance_dwell", bResonanceDwell);
        (void)m.AddIntegerEntry("spot_elm_num", ui32SpotElmNum);
    }
    if (ui32RandomTestKind != 0) {
        (void)m.AddIntegerEntry("random_test_kind", ui32RandomTestKind);
        (void)m.AddIntegerEntry("random_psd_type", ui32PsdType);
        (void)m.AddDoubleEntry("random_ref_rms", dRefRms);
    }
    return LclPutMessage(m_strTopicSelfCheckDef, m);
}

bool j5_plus::wrx_ctrl::CWrxCtrl::SendTestInfo(int32_t i32IndustryCode, int32_t i32TestProductType,
                                               int32_t i32AxisDirection,
                                               const std::string& strTestProductName,
                                               const std::string& strSpecimenID,
                                               const std::string& strTestName,
                                               const std::string& strOperatorName)
{
    if (m_pMicroProtocolClient == nullptr)
        return false;
    CMessageData m;
    (void)m.AddIntegerEntry("industry_code", i32IndustryCode);
    (void)m.AddIntegerEntry("test_product_type", i32TestProductType);
    (void)m.AddIntegerEntry("axis_direction", i32AxisDirection);
    if (!strTestProductName.empty())
        (void)m.AddStringEntry("test_product_name", strTestProductName);
    if (!strSpecimenID.empty())
        (void)m.AddStringEntry("specimen_id", strSpecimenID);
    if (!strTestName.empty())
        (void)m.AddStringEntry("test_name", strTestName);
    if (!strOperatorName.empty())
        (void)m.AddStringEntry("operator_name", strOperatorName);
    return LclPutMessage(m_strTopicTestInfo, m);
}

bool j5_plus::wrx_ctrl::CWrxCtrl::SendTestSchedule(const std::list<CWrxCtrlTestSchedule>& aSchedule)
{
    if (m_pMicroProtocolClient == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mtxSchedule);
        m_astrScheduleID.clear();
    }
    CMessageData message;
    bool bOk = !aSchedule.empty();
    if (aSchedule.size() > 1) {
        for (const CWrxCtrlTestSchedule& entry : aSchedule) {
            CMessageData elm;
            if (!LclCreateTestScheduleMessage(entry, &elm)) {
                bOk = false;
                break;
            }
            (void)message.AddArrayElm(std::move(elm));
        }
    } else if (bOk) {
        bOk = LclCreateTestScheduleMessage(aSchedule.front(), &message);
    }
    if (!bOk) {
        LclRaiseError(wrxctrldef::WRX_ERROR_SEND_MESSAGE);
        return false;
    }
    return LclPutMessage(m_strTopicTestSchedule, message);
}

bool j5_plus::wrx_ctrl::CWrxCtrl::SendTestState(wrxctrldef::J5_TEST_STATE eState, uint64_t ui64ElapsedTime,
                                                int32_t i32Index, bool bLevel0dB, uint32_t ui32Repetition)
{
    if (m_pMicroProtocolClient == nullptr)
        return false;
    std::string strExecuting;
    {
        std::lock_guard<std::mutex> lock(m_mtxSchedule);
        if (!m_astrScheduleID.empty() && i32Index >= 0 &&
            static_cast<size_t>(i32Index) >= m_astrScheduleID.size())
            return false;
        if (!m_astrScheduleID.empty() && i32Index >= 0)
            strExecuting = m_astrScheduleID[static_cast<size_t>(i32Index)];
    }
    const char* pszState = TestStateText(eState);
    if (pszState == nullptr) {
        LclRaiseError(wrxctrldef::WRX_ERROR_SEND_MESSAGE);
        return false;
    }
    CMessageData m;
    (void)m.AddStringEntry("state", pszState);
    (void)m.AddIntegerEntry("time_elapsed", static_cast<int64_t>(ui64ElapsedTime));
    if (!strExecuting.empty())
        (void)m.AddStringEntry("test_executing", strExecuting);
    (void)m.AddBooleanEntry("level_0db", bLevel0dB);
    (void)m.AddIntegerEntry("repetition", ui32Repetition);
    return LclPutMessage(m_strTopicTestState, m);
}

bool j5_plus::wrx_ctrl::CWrxCtrl::LclCreateTestScheduleMessage(const CWrxCtrlTestSchedule& schedule,
                                                               CMessageData* pMessage)
{
    const char* pszType = CWrxCtrlTestSchedule::GetTestTypeText(schedule.GetTestType());
    if (pszType == nullptr || pMessage == nullptr)
        return false;
    const std::string strId = NewScheduleId();
    pMessage->Clear();
    CMessageData options;
    if (schedule.GetOptBlower())
        (void)options.AddString("BLOWER");
    if (schedule.GetOptFC())
        (void)options.AddString("FIELDCURRENT");
    (void)pMessage->AddStringEntry("id", strId);
    (void)pMessage->AddStringEntry("type", pszType);
    (void)pMessage->AddDoubleEntry("minimum_frequency", schedule.GetMinFreq());
    (void)pMessage->AddDoubleEntry("maximum_frequency", schedule.GetMaxFreq());
    (void)pMessage->AddIntegerEntry("averaging_period", schedule.GetAveragPeriod());
    (void)pMessage->AddIntegerEntry("execution_time", schedule.GetExcutionTime());
    if (schedule.GetTestType() == CWrxCtrlTestSchedule::TEST_TYPE_HV_SHOCK)
        (void)pMessage->AddDoubleEntry("maximum_velocity_shock", schedule.GetVelHvMax());
    // With neither option the list is empty and cannot be sent.
    if (!pMessage->AddEntry("optimise_items", std::move(options)))
        return false;
    std::lock_guard<std::mutex> lock(m_mtxSchedule);
    m_astrScheduleID.push_back(strId);
    return true;
}
