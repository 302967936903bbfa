#pragma once

#include "com_def/comdef_const.h"
#include "random/random_ope_stat_ch.h"
#include "random/random_ope_stat_sweep.h"

#include <cstdint>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

class CRandomDef;

// The head of the run-time status of a random test: operation state and end reason, levels,
// counters, wall-clock times, the summary of the checks, the processing load and the DMA fill
// figures. Class version 2; a version-1 head (without the DMA figures) is read as well.
class CRandomOpeStatHead {
public:
    using OPE_STAT = com_def::comdefconst::OPE_STAT;
    using END_STAT = com_def::comdefconst::END_STAT;

    static constexpr uint32_t kVersion = 2;

    CRandomOpeStatHead() = default;
    CRandomOpeStatHead(const CRandomOpeStatHead&) = default;
    // The source is left cleared.
    CRandomOpeStatHead(CRandomOpeStatHead&& src) noexcept;
    CRandomOpeStatHead& operator=(const CRandomOpeStatHead&) = default;
    CRandomOpeStatHead& operator=(CRandomOpeStatHead&& src) noexcept;
    virtual ~CRandomOpeStatHead();

    bool operator==(const CRandomOpeStatHead& other) const;
    bool operator!=(const CRandomOpeStatHead& other) const { return !(*this == other); }

    // Every field 0 or false.
    void Clear();

    OPE_STAT GetOpeStat() const { return m_eOpeStat; }
    void SetOpeStat(OPE_STAT e) { m_eOpeStat = e; }
    END_STAT GetEndStat() const { return m_eEndStat; }
    void SetEndStat(END_STAT e) { m_eEndStat = e; }
    // The level is handled in the control quantity's unit instead of dB steps.
    bool GetLevelRef() const { return m_bLevelRef; }
    void SetLevelRef(bool b) { m_bLevelRef = b; }
    bool GetPause() const { return m_bPause; }
    void SetPause(bool b) { m_bPause = b; }
    // Wall-clock time of the latest refresh while exciting: seconds since 1970 (local clock).
    int64_t GetTickCount() const { return m_i64CurrentTime; }
    void SetCurrentTime(int64_t i64) { m_i64CurrentTime = i64; }
    uint32_t GetLoopCount() const { return m_ui32LoopCount; }
    void SetLoopCount(uint32_t ui32) { m_ui32LoopCount = ui32; }
    uint32_t GetElapsed() const { return m_ui32Elapsed; }  // s
    void SetElapsed(uint32_t ui32) { m_ui32Elapsed = ui32; }
    bool GetAlarm() const { return m_bAlarm; }
    void SetAlarm(bool b) { m_bAlarm = b; }
    bool GetAbort() const { return m_bAbort; }
    void SetAbort(bool b) { m_bAbort = b; }
    bool GetLimit() const { return m_bLimit; }
    void SetLimit(bool b) { m_bLimit = b; }
    double GetRealCpuLoad() const { return m_dRealCpuLoad; }  // fraction of the wall time
    void SetRealCpuLoad(double d) { m_dRealCpuLoad = d; }
    double GetPeakCpuLoad() const { return m_dPeakCpuLoad; }
    void SetPeakCpuLoad(double d) { m_dPeakCpuLoad = d; }
    double GetCurLevel() const { return m_dCurLevel; }  // dB
    void SetCurLevel(double d) { m_dCurLevel = d; }
    bool GetStable() const { return m_bStable; }
    void SetStable(bool b) { m_bStable = b; }
    double GetLevel() const { return m_dLevel; }  // dB
    void SetLevel(double d) { m_dLevel = d; }
    // dB, or the control-unit step while `LevelRef` is set.
    double GetLevelInc() const { return m_dLevelInc; }
    void SetLevelInc(double d) { m_dLevelInc = d; }
    bool GetCtrlInhib() const { return m_bCtrlInhib; }
    void SetCtrlInhib(bool b) { m_bCtrlInhib = b; }
    bool GetInElpCount() const { return m_bInElpCount; }
    void SetInElpCount(bool b) { m_bInElpCount = b; }
    uint64_t GetSampleCount() const { return m_ui64SampleCount; }
    void SetSampleCount(uint64_t ui64) { m_ui64SampleCount = ui64; }
    bool GetRemoteExit() const { return m_bRemoteExit; }
    void SetRemoteExit(bool b) { m_bRemoteExit = b; }
    bool GetDataCancel() const { return m_bDataCancel; }
    void SetDataCancel(bool b) { m_bDataCancel = b; }
    bool GetLevelSchedule() const { return m_bLevelSchedule; }
    void SetLevelSchedule(bool b) { m_bLevelSchedule = b; }
    uint32_t GetLevelScheduleTestTime() const { return m_ui32LevelScheduleTestTime; }  // s
    void SetLevelScheduleTestTime(uint32_t ui32) { m_ui32LevelScheduleTestTime = ui32; }
    uint32_t GetLevelScheduleElmNum() const { return m_ui32LevelScheduleElmNum; }
    void SetLevelScheduleElmNum(uint32_t ui32) { m_ui32LevelScheduleElmNum = ui32; }
    // The current step from 0. It comes back with a stored status from outside: check it
    // against the schedule before use.
    uint32_t GetLevelScheduleElmIndex() const { return m_ui32LevelScheduleElmIndex; }
    void SetLevelScheduleElmIndex(uint32_t ui32) { m_ui32LevelScheduleElmIndex = ui32; }
    uint32_t GetLevelScheduleElmElpTime() const { return m_ui32LevelScheduleElmElpTime; }  // s
    void SetLevelScheduleElmElpTime(uint32_t ui32) { m_ui32LevelScheduleElmElpTime = ui32; }
    uint32_t GetLevelScheduleElmTime() const { return m_ui32LevelScheduleElmTime; }  // s
    void SetLevelScheduleElmTime(uint32_t ui32) { m_ui32LevelScheduleElmTime = ui32; }
    int64_t GetExcStartTime() const { return m_i64ExcStartTime; }
    void SetExcStartTime(int64_t i64) { m_i64ExcStartTime = i64; }
    uint32_t GetExcStartMsec() const { return m_ui32ExcStartMsec; }
    void SetExcStartMsec(uint32_t ui32) { m_ui32ExcStartMsec = ui32; }
    int64_t GetExcStopTime() const { return m_i64ExcStopTime; }
    void SetExcStopTime(int64_t i64) { m_i64ExcStopTime = i64; }
    uint32_t GetExcStopMsec() const { return m_ui32ExcStopMsec; }
    void SetExcStopMsec(uint32_t ui32) { m_ui32ExcStopMsec = ui32; }
    uint8_t GetReadFrameMaxNum() const { return m_ui8ReadFrameMaxNum; }
    void SetReadFrameMaxNum(uint8_t ui8) { m_ui8ReadFrameMaxNum = ui8; }
    uint8_t GetReadFrameCurNum() const { return m_ui8ReadFrameCurNum; }
    void SetReadFrameCurNum(uint8_t ui8) { m_ui8ReadFrameCurNum = ui8; }
    uint8_t GetReadFrameNum() const { return m_ui8ReadFrameNum; }
    void SetReadFrameNum(uint8_t ui8) { m_ui8ReadFrameNum = ui8; }
    uint8_t GetWriteFrameMaxNum() const { return m_ui8WriteFrameMaxNum; }
    void SetWriteFrameMaxNum(uint8_t ui8) { m_ui8WriteFrameMaxNum = ui8; }
    uint8_t GetWriteFrameCurNum() const { return m_ui8WriteFrameCurNum; }
    void SetWriteFrameCurNum(uint8_t ui8) { m_ui8WriteFrameCurNum = ui8; }
    uint8_t GetWriteFrameNum() const { return m_ui8WriteFrameNum; }
    void SetWriteFrameNum(uint8_t ui8) { m_ui8WriteFrameNum = ui8; }

    // Version 2 and the fields in order (145 bytes). Reading zeroes every field first, reads
    // the DMA figures only from a version of 2 or more (a version-1 head is 139 bytes), and
    // zeroes every field again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    OPE_STAT m_eOpeStat = OPE_STAT(0);
    END_STAT m_eEndStat = END_STAT(0);
    bool m_bLevelRef = false;
    bool m_bPause = false;
    int64_t m_i64CurrentTime = 0;
    uint32_t m_ui32LoopCount = 0;
    uint32_t m_ui32Elapsed = 0;
    bool m_bAlarm = false;
    bool m_bAbort = false;
    bool m_bLimit = false;
    double m_dRealCpuLoad = 0.0;
    double m_dPeakCpuLoad = 0.0;
    double m_dCurLevel = 0.0;
    bool m_bStable = false;
    double m_dLevel = 0.0;
    double m_dLevelInc = 0.0;
    bool m_bCtrlInhib = false;
    bool m_bInElpCount = false;
    uint64_t m_ui64SampleCount = 0;
    bool m_bRemoteExit = false;
    bool m_bDataCancel = false;
    bool m_bLevelSchedule = false;
    uint32_t m_ui32LevelScheduleTestTime = 0;
    uint32_t m_ui32LevelScheduleElmNum = 0;
    uint32_t m_ui32LevelScheduleElmIndex = 0;
    uint32_t m_ui32LevelScheduleElmElpTime = 0;
    uint32_t m_ui32LevelScheduleElmTime = 0;
    int64_t m_i64ExcStartTime = 0;
    uint32_t m_ui32ExcStartMsec = 0;
    int64_t m_i64ExcStopTime = 0;
    uint32_t m_ui32ExcStopMsec = 0;
    uint8_t m_ui8ReadFrameMaxNum = 0;
    uint8_t m_ui8ReadFrameCurNum = 0;
    uint8_t m_ui8ReadFrameNum = 0;
    uint8_t m_ui8WriteFrameMaxNum = 0;
    uint8_t m_ui8WriteFrameCurNum = 0;
    uint8_t m_ui8WriteFrameNum = 0;
};

// The run-time status of a random test as the engine publishes it: the head and one record per
// part of the control, each always present (a part the test kind does not use stays cleared),
// with one input-channel entry per used input channel of the definition, in its order. The
// engine writes it on its control thread and hands copies to status readers under its lock.
class CRandomOpeStat {
public:
    CRandomOpeStat() = default;
    CRandomOpeStat(const CRandomOpeStat&) = default;
    // The source is left freed.
    CRandomOpeStat(CRandomOpeStat&& src) noexcept;
    CRandomOpeStat& operator=(const CRandomOpeStat&) = default;
    CRandomOpeStat& operator=(CRandomOpeStat&& src) noexcept;
    virtual ~CRandomOpeStat();

    bool operator==(const CRandomOpeStat& other) const;
    bool operator!=(const CRandomOpeStat& other) const { return !(*this == other); }

    // Every part cleared; every list keeps its entries, each cleared.
    void Clear();
    // Every part empty: no input-channel entry and no element in any part, as constructed.
    void Free();
    // The status of a definition: the response with one state per extended tolerance band,
    // one entry per used input channel (its position in `ChIndex`), and the sweep parts the
    // definition has. False when the definition lacks the reference or its tolerance, or a
    // channel's own PSD lacks its tolerance; what was built before stays.
    bool CreateOpeStat(const CRandomDef& def);

    const CRandomOpeStatHead& GetOpeStatHead() const { return m_head; }
    CRandomOpeStatHead* GetOpeStatHeadPtr() { return &m_head; }
    const CRandomOpeStatHead* GetOpeStatHeadPtr() const { return &m_head; }
    void SetOpeStatHead(const CRandomOpeStatHead& head) { m_head = head; }
    const CRandomOpeStatRef& GetOpeStatRef() const { return m_ref; }
    CRandomOpeStatRef* GetOpeStatRefPtr() { return &m_ref; }
    const CRandomOpeStatRef* GetOpeStatRefPtr() const { return &m_ref; }
    void SetOpeStatRef(const CRandomOpeStatRef& ref) { m_ref = ref; }
    const CRandomOpeStatResp& GetOpeStatResp() const { return m_resp; }
    CRandomOpeStatResp* GetOpeStatRespPtr() { return &m_resp; }
    const CRandomOpeStatResp* GetOpeStatRespPtr() const { return &m_resp; }
    void SetOpeStatResp(const CRandomOpeStatResp& resp) { m_resp = resp; }
    const CRandomOpeStatDrive& GetOpeStatDrive() const { return m_drive; }
    CRandomOpeStatDrive* GetOpeStatDrivePtr() { return &m_drive; }
    const CRandomOpeStatDrive* GetOpeStatDrivePtr() const { return &m_drive; }
    void SetOpeStatDrive(const CRandomOpeStatDrive& drive) { m_drive = drive; }
    const CRandomOpeStatRorNbr& GetOpeStatRorNbr() const { return m_rorNbr; }
    CRandomOpeStatRorNbr* GetOpeStatRorNbrPtr() { return &m_rorNbr; }
    const CRandomOpeStatRorNbr* GetOpeStatRorNbrPtr() const { return &m_rorNbr; }
    void SetOpeStatRorNbr(const CRandomOpeStatRorNbr& stat) { m_rorNbr = stat; }
    const CRandomOpeStatRorNbrEx& GetOpeStatRorNbrEx() const { return m_rorNbrEx; }
    CRandomOpeStatRorNbrEx* GetOpeStatRorNbrExPtr() { return &m_rorNbrEx; }
    const CRandomOpeStatRorNbrEx* GetOpeStatRorNbrExPtr() const { return &m_rorNbrEx; }
    void SetOpeStatRorNbrEx(const CRandomOpeStatRorNbrEx& stat) { m_rorNbrEx = stat; }
    const CRandomOpeStatSorTones& GetOpeStatSorTones() const { return m_sorTones; }
    CRandomOpeStatSorTones* GetOpeStatSorTonesPtr() { return &m_sorTones; }
    const CRandomOpeStatSorTones* GetOpeStatSorTonesPtr() const { return &m_sorTones; }
    void SetOpeStatSorTones(const CRandomOpeStatSorTones& stat) { m_sorTones = stat; }

    // The input-channel entries. Element access outside the list: a default entry that belongs
    // to no list; the pointer getter gives null there.
    uint64_t GetElmNum() const { return m_aInpCh.size(); }
    const CRandomOpeStatInpCh& GetElmByIndex(uint64_t ui64Index) const;
    const CRandomOpeStatInpCh& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CRandomOpeStatInpCh& operator[](uint64_t ui64Index);
    CRandomOpeStatInpCh* GetOpeStatInpChPtr(uint64_t ui64Index);
    const CRandomOpeStatInpCh* GetOpeStatInpChPtr(uint64_t ui64Index) const;
    void Add(const CRandomOpeStatInpCh& elm) { m_aInpCh.push_back(elm); }
    void Add(CRandomOpeStatInpCh&& elm) { m_aInpCh.push_back(std::move(elm)); }
    // Before the entry at the index; false (nothing changes) unless the index is below the count.
    bool Insert(uint64_t ui64Index, const CRandomOpeStatInpCh& elm);
    bool Insert(uint64_t ui64Index, CRandomOpeStatInpCh&& elm);
    bool Change(uint64_t ui64Index, const CRandomOpeStatInpCh& elm);
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_aInpCh.clear(); }
    const std::vector<CRandomOpeStatInpCh>& GetOpeStatInpChList() const { return m_aInpCh; }
    std::vector<CRandomOpeStatInpCh>* GetOpeStatInpChListPtr() { return &m_aInpCh; }
    const std::vector<CRandomOpeStatInpCh>* GetOpeStatInpChListPtr() const { return &m_aInpCh; }
    void SetOpeStatInpChList(const std::vector<CRandomOpeStatInpCh>& aElm) { m_aInpCh = aElm; }

    // Version 1, the head, reference, response and drive, the input-channel count and entries,
    // then the random-on-random, extended random-on-random and sine-on-random parts; every part
    // always. Reading holds exactly the entries of the stream; a failed read leaves the status
    // freed. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    CRandomOpeStatHead m_head;
    CRandomOpeStatRef m_ref;
    CRandomOpeStatResp m_resp;
    CRandomOpeStatDrive m_drive;
    std::vector<CRandomOpeStatInpCh> m_aInpCh;
    CRandomOpeStatRorNbr m_rorNbr;
    CRandomOpeStatRorNbrEx m_rorNbrEx;
    CRandomOpeStatSorTones m_sorTones;
};

}  // namespace j5_plus::random
