#pragma once

#include "com_def/comdef_const.h"
#include "com_random/com_random_def_tol.h"
#include "common/unit_ctrl.h"

#include <cstdint>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

class CRandomDef;

// The run-time status of the band sweep of a random-on-random test with one band set: where
// the base frequency stands and runs, the sweep counters and requests, and one tolerance state
// per band of the definition.
class CRandomOpeStatRorNbr {
public:
    using CTolStat = com_random::CComRandomOpeStatTol;
    using DIRECTION = com_def::comdefconst::DIRECTION;

    CRandomOpeStatRorNbr() = default;
    CRandomOpeStatRorNbr(const CRandomOpeStatRorNbr&) = default;
    // The source is left freed.
    CRandomOpeStatRorNbr(CRandomOpeStatRorNbr&& src) noexcept;
    CRandomOpeStatRorNbr& operator=(const CRandomOpeStatRorNbr&) = default;
    CRandomOpeStatRorNbr& operator=(CRandomOpeStatRorNbr&& src) noexcept;
    virtual ~CRandomOpeStatRorNbr();

    bool operator==(const CRandomOpeStatRorNbr& other) const;
    bool operator!=(const CRandomOpeStatRorNbr& other) const { return !(*this == other); }

    // Every value reset; the band states stay, each cleared.
    void Clear();
    // Every value reset and no band state.
    void Free();
    // One cleared state per band of the definition's band set. False, the record freed,
    // without a band set.
    bool CreateOpeStat(const CRandomDef& def);

    bool GetNbrActive() const { return m_bNbrActive; }
    void SetNbrActive(bool b) { m_bNbrActive = b; }
    double GetNbrBaseFreq() const { return m_dNbrBaseFreq; }  // Hz
    void SetNbrBaseFreq(double d) { m_dNbrBaseFreq = d; }
    bool GetTurn() const { return m_bTurn; }
    void SetTurn(bool b) { m_bTurn = b; }
    bool GetTurnPause() const { return m_bTurnPause; }
    void SetTurnPause(bool b) { m_bTurnPause = b; }
    int32_t GetTurnPauseElp() const { return m_i32TurnPauseElp; }  // s
    void SetTurnPauseElp(int32_t i32) { m_i32TurnPauseElp = i32; }
    uint32_t GetSwTimes() const { return m_ui32SwTimes; }  // completed sweeps
    void SetSwTimes(uint32_t ui32) { m_ui32SwTimes = ui32; }
    uint32_t GetSwTimesAll() const { return m_ui32SwTimesAll; }  // sweeps started
    void SetSwTimesAll(uint32_t ui32) { m_ui32SwTimesAll = ui32; }
    DIRECTION GetDirection() const { return m_eDirection; }
    void SetDirection(DIRECTION e) { m_eDirection = e; }
    double GetSwSpeedMag() const { return m_dSwSpeedMag; }
    void SetSwSpeedMag(double d) { m_dSwSpeedMag = d; }
    bool GetSwFix() const { return m_bSwFix; }
    void SetSwFix(bool b) { m_bSwFix = b; }
    uint64_t GetSwFixElp() const { return m_ui64SwFixElp; }  // s
    void SetSwFixElp(uint64_t ui64) { m_ui64SwFixElp = ui64; }
    bool GetForceReverse() const { return m_bForceReverse; }
    void SetForceReverse(bool b) { m_bForceReverse = b; }
    bool GetForceNextSweep() const { return m_bForceNextSweep; }
    void SetForceNextSweep(bool b) { m_bForceNextSweep = b; }
    bool GetNbrAlarm() const { return m_bNbrAlarm; }
    void SetNbrAlarm(bool b) { m_bNbrAlarm = b; }
    bool GetNbrAbort() const { return m_bNbrAbort; }
    void SetNbrAbort(bool b) { m_bNbrAbort = b; }
    uint32_t GetElapsed() const { return m_ui32Elapsed; }  // s
    void SetElapsed(uint32_t ui32) { m_ui32Elapsed = ui32; }
    int32_t GetRemainTime() const { return m_i32RemainTime; }  // s; −1 without an end
    void SetRemainTime(int32_t i32) { m_i32RemainTime = i32; }

    // The band states. Element access outside the list: a default state that belongs to no
    // list; the pointer getter gives null there.
    uint64_t GetElmNum() const { return m_aTolNbr.size(); }
    const CTolStat& GetElmByIndex(uint64_t ui64Index) const;
    const CTolStat& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CTolStat& operator[](uint64_t ui64Index);
    CTolStat* GetOpeStatTolNbrPtr(uint64_t ui64Index);
    const CTolStat* GetOpeStatTolNbrPtr(uint64_t ui64Index) const;
    void Add(const CTolStat& stat) { m_aTolNbr.push_back(stat); }
    void Add(CTolStat&& stat) { m_aTolNbr.push_back(std::move(stat)); }
    bool Insert(uint64_t ui64Index, const CTolStat& stat);
    bool Insert(uint64_t ui64Index, CTolStat&& stat);
    bool Change(uint64_t ui64Index, const CTolStat& stat);
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_aTolNbr.clear(); }
    const std::vector<CTolStat>& GetOpeStatTolNbrList() const { return m_aTolNbr; }
    std::vector<CTolStat>* GetOpeStatTolNbrListPtr() { return &m_aTolNbr; }
    const std::vector<CTolStat>* GetOpeStatTolNbrListPtr() const { return &m_aTolNbr; }
    void SetOpeStatTolNbrList(const std::vector<CTolStat>& aStat) { m_aTolNbr = aStat; }

    // Version 1, the fields in order, the count and the band states (72 + 22 n bytes). Reading
    // holds exactly the states of the stream; a failed read leaves the record freed.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    void LclClearValues();

    bool m_bNbrActive = false;
    double m_dNbrBaseFreq = 0.0;
    bool m_bTurn = false;
    bool m_bTurnPause = false;
    int32_t m_i32TurnPauseElp = 0;
    uint32_t m_ui32SwTimes = 0;
    uint32_t m_ui32SwTimesAll = 0;
    DIRECTION m_eDirection = DIRECTION(0);
    double m_dSwSpeedMag = 0.0;
    bool m_bSwFix = false;
    uint64_t m_ui64SwFixElp = 0;
    bool m_bForceReverse = false;
    bool m_bForceNextSweep = false;
    bool m_bNbrAlarm = false;
    bool m_bNbrAbort = false;
    uint32_t m_ui32Elapsed = 0;
    int32_t m_i32RemainTime = 0;
    std::vector<CTolStat> m_aTolNbr;
};

// The run-time status of one independently sweeping band of an extended random-on-random test.
class CRandomOpeStatRorNbrExElm {
public:
    using CTolStat = com_random::CComRandomOpeStatTol;
    using DIRECTION = com_def::comdefconst::DIRECTION;

    CRandomOpeStatRorNbrExElm() = default;
    CRandomOpeStatRorNbrExElm(const CRandomOpeStatRorNbrExElm&) = default;
    // The source is left cleared.
    CRandomOpeStatRorNbrExElm(CRandomOpeStatRorNbrExElm&& src) noexcept;
    CRandomOpeStatRorNbrExElm& operator=(const CRandomOpeStatRorNbrExElm&) = default;
    CRandomOpeStatRorNbrExElm& operator=(CRandomOpeStatRorNbrExElm&& src) noexcept;
    virtual ~CRandomOpeStatRorNbrExElm();

    bool operator==(const CRandomOpeStatRorNbrExElm& other) const;
    bool operator!=(const CRandomOpeStatRorNbrExElm& other) const { return !(*this == other); }

    void Clear();

    bool GetNbrActive() const { return m_bNbrActive; }
    void SetNbrActive(bool b) { m_bNbrActive = b; }
    double GetNbrFreq() const { return m_dNbrFreq; }  // Hz, centre
    void SetNbrFreq(double d) { m_dNbrFreq = d; }
    double GetNbrPsd() const { return m_dNbrPsd; }  // at the current level
    void SetNbrPsd(double d) { m_dNbrPsd = d; }
    bool GetTurn() const { return m_bTurn; }
    void SetTurn(bool b) { m_bTurn = b; }
    bool GetTurnPause() const { return m_bTurnPause; }
    void SetTurnPause(bool b) { m_bTurnPause = b; }
    int32_t GetTurnPauseElp() const { return m_i32TurnPauseElp; }
    void SetTurnPauseElp(int32_t i32) { m_i32TurnPauseElp = i32; }
    uint32_t GetSwTimes() const { return m_ui32SwTimes; }
    void SetSwTimes(uint32_t ui32) { m_ui32SwTimes = ui32; }
    uint32_t GetSwTimesAll() const { return m_ui32SwTimesAll; }
    void SetSwTimesAll(uint32_t ui32) { m_ui32SwTimesAll = ui32; }
    DIRECTION GetDirection() const { return m_eDirection; }
    void SetDirection(DIRECTION e) { m_eDirection = e; }
    bool GetTimeup() const { return m_bTimeup; }
    void SetTimeup(bool b) { m_bTimeup = b; }
    uint32_t GetElapsed() const { return m_ui32Elapsed; }
    void SetElapsed(uint32_t ui32) { m_ui32Elapsed = ui32; }
    const CTolStat& GetOpeStatTolNbr() const { return m_opeStatTolNbr; }
    CTolStat* GetOpeStatTolNbrPtr() { return &m_opeStatTolNbr; }
    const CTolStat* GetOpeStatTolNbrPtr() const { return &m_opeStatTolNbr; }
    void SetOpeStatTolNbr(const CTolStat& stat) { m_opeStatTolNbr = stat; }

    // Version 1, the fields in order (70 bytes). Reading clears first and again on failure.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    bool m_bNbrActive = false;
    double m_dNbrFreq = 0.0;
    double m_dNbrPsd = 0.0;
    bool m_bTurn = false;
    bool m_bTurnPause = false;
    int32_t m_i32TurnPauseElp = 0;
    uint32_t m_ui32SwTimes = 0;
    uint32_t m_ui32SwTimesAll = 0;
    DIRECTION m_eDirection = DIRECTION(0);
    bool m_bTimeup = false;
    uint32_t m_ui32Elapsed = 0;
    CTolStat m_opeStatTolNbr;
};

// The run-time status of the independently sweeping bands: the summary over the bands and one
// element per band of the definition.
class CRandomOpeStatRorNbrEx {
public:
    CRandomOpeStatRorNbrEx() = default;
    CRandomOpeStatRorNbrEx(const CRandomOpeStatRorNbrEx&) = default;
    // The source is left freed.
    CRandomOpeStatRorNbrEx(CRandomOpeStatRorNbrEx&& src) noexcept;
    CRandomOpeStatRorNbrEx& operator=(const CRandomOpeStatRorNbrEx&) = default;
    CRandomOpeStatRorNbrEx& operator=(CRandomOpeStatRorNbrEx&& src) noexcept;
    virtual ~CRandomOpeStatRorNbrEx();

    bool operator==(const CRandomOpeStatRorNbrEx& other) const;
    bool operator!=(const CRandomOpeStatRorNbrEx& other) const { return !(*this == other); }

    // Every value reset; the band elements stay, each cleared.
    void Clear();
    // Every value reset and no band element.
    void Free();
    // One cleared element per band of the definition's independent bands. False, the record
    // freed, without them.
    bool CreateOpeStat(const CRandomDef& def);

    bool GetNbrActive() const { return m_bNbrActive; }
    void SetNbrActive(bool b) { m_bNbrActive = b; }
    double GetSwSpeedMag() const { return m_dSwSpeedMag; }
    void SetSwSpeedMag(double d) { m_dSwSpeedMag = d; }
    bool GetSwFix() const { return m_bSwFix; }
    void SetSwFix(bool b) { m_bSwFix = b; }
    uint64_t GetSwFixElp() const { return m_ui64SwFixElp; }
    void SetSwFixElp(uint64_t ui64) { m_ui64SwFixElp = ui64; }
    bool GetForceReverse() const { return m_bForceReverse; }
    void SetForceReverse(bool b) { m_bForceReverse = b; }
    bool GetForceNextSweep() const { return m_bForceNextSweep; }
    void SetForceNextSweep(bool b) { m_bForceNextSweep = b; }
    bool GetNbrAlarm() const { return m_bNbrAlarm; }
    void SetNbrAlarm(bool b) { m_bNbrAlarm = b; }
    bool GetNbrAbort() const { return m_bNbrAbort; }
    void SetNbrAbort(bool b) { m_bNbrAbort = b; }
    bool GetTimeup() const { return m_bTimeup; }  // every band's test time is over
    void SetTimeup(bool b) { m_bTimeup = b; }
    uint32_t GetElapsed() const { return m_ui32Elapsed; }  // s, the largest of the bands
    void SetElapsed(uint32_t ui32) { m_ui32Elapsed = ui32; }
    int32_t GetRemainTime() const { return m_i32RemainTime; }  // s; −1 when some band has no end
    void SetRemainTime(int32_t i32) { m_i32RemainTime = i32; }

    uint64_t GetElmNum() const { return m_aElm.size(); }
    const CRandomOpeStatRorNbrExElm& GetElmByIndex(uint64_t ui64Index) const;
    const CRandomOpeStatRorNbrExElm& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CRandomOpeStatRorNbrExElm& operator[](uint64_t ui64Index);
    CRandomOpeStatRorNbrExElm* GetOpeStatRorNbrExElmPtr(uint64_t ui64Index);
    const CRandomOpeStatRorNbrExElm* GetOpeStatRorNbrExElmPtr(uint64_t ui64Index) const;
    void Add(const CRandomOpeStatRorNbrExElm& elm) { m_aElm.push_back(elm); }
    void Add(CRandomOpeStatRorNbrExElm&& elm) { m_aElm.push_back(std::move(elm)); }
    bool Insert(uint64_t ui64Index, const CRandomOpeStatRorNbrExElm& elm);
    bool Insert(uint64_t ui64Index, CRandomOpeStatRorNbrExElm&& elm);
    bool Change(uint64_t ui64Index, const CRandomOpeStatRorNbrExElm& elm);
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_aElm.clear(); }
    const std::vector<CRandomOpeStatRorNbrExElm>& GetOpeStatRorNbrExElmList() const { return m_aElm; }
    std::vector<CRandomOpeStatRorNbrExElm>* GetOpeStatRorNbrExElmListPtr() { return &m_aElm; }
    const std::vector<CRandomOpeStatRorNbrExElm>* GetOpeStatRorNbrExElmListPtr() const { return &m_aElm; }
    void SetOpeStatRorNbrExElmList(const std::vector<CRandomOpeStatRorNbrExElm>& aElm) { m_aElm = aElm; }

    // Version 1, the fields in order, the count and the band elements (43 + 70 n bytes).
    // Reading holds exactly the elements of the stream; a failed read leaves the record freed.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    void LclClearValues();

    bool m_bNbrActive = false;
    double m_dSwSpeedMag = 0.0;
    bool m_bSwFix = false;
    uint64_t m_ui64SwFixElp = 0;
    bool m_bForceReverse = false;
    bool m_bForceNextSweep = false;
    bool m_bNbrAlarm = false;
    bool m_bNbrAbort = false;
    bool m_bTimeup = false;
    uint32_t m_ui32Elapsed = 0;
    int32_t m_i32RemainTime = 0;
    std::vector<CRandomOpeStatRorNbrExElm> m_aElm;
};

// The run-time status of one sine tone of a sine-on-random test.
class CRandomOpeStatSorToneElm {
public:
    CRandomOpeStatSorToneElm() = default;
    CRandomOpeStatSorToneElm(const CRandomOpeStatSorToneElm&) = default;
    // The source is left cleared.
    CRandomOpeStatSorToneElm(CRandomOpeStatSorToneElm&& src) noexcept;
    CRandomOpeStatSorToneElm& operator=(const CRandomOpeStatSorToneElm&) = default;
    CRandomOpeStatSorToneElm& operator=(CRandomOpeStatSorToneElm&& src) noexcept;
    virtual ~CRandomOpeStatSorToneElm();

    bool operator==(const CRandomOpeStatSorToneElm& other) const;
    bool operator!=(const CRandomOpeStatSorToneElm& other) const { return !(*this == other); }

    void Clear();

    // The tone was measured inside its frequency window in the latest step.
    bool GetInRange() const { return m_bInRange; }
    void SetInRange(bool b) { m_bInRange = b; }
    double GetRef() const { return m_dRef; }
    void SetRef(double d) { m_dRef = d; }
    double GetResp() const { return m_dResp; }
    void SetResp(double d) { m_dResp = d; }
    double GetDrive() const { return m_dDrive; }
    void SetDrive(double d) { m_dDrive = d; }
    bool GetAlarm() const { return m_bAlarm; }
    void SetAlarm(bool b) { m_bAlarm = b; }
    bool GetAbort() const { return m_bAbort; }
    void SetAbort(bool b) { m_bAbort = b; }
    // The last entry written in the tone's data rows, −1 before the first. Both indexes come
    // back with a stored status from outside: check them against the rows before use.
    int32_t GetToneB4Index() const { return m_i32ToneB4Index; }
    void SetToneB4Index(int32_t i32) { m_i32ToneB4Index = i32; }
    // The next entry to be written in the tone's data rows.
    int32_t GetToneIndex() const { return m_i32ToneIndex; }
    void SetToneIndex(int32_t i32) { m_i32ToneIndex = i32; }
    bool GetLimit() const { return m_bLimit; }
    void SetLimit(bool b) { m_bLimit = b; }
    double GetLimtRatio() const { return m_dLimtRatio; }
    void SetLimtRatio(double d) { m_dLimtRatio = d; }

    // Version 1, the fields in order (48 bytes). Reading clears first and again on failure.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    bool m_bInRange = false;
    double m_dRef = 0.0;
    double m_dResp = 0.0;
    double m_dDrive = 0.0;
    bool m_bAlarm = false;
    bool m_bAbort = false;
    int32_t m_i32ToneB4Index = 0;
    int32_t m_i32ToneIndex = 0;
    bool m_bLimit = false;
    double m_dLimtRatio = 0.0;
};

// The run-time status of the tone sweep of a sine-on-random test and one element per tone.
class CRandomOpeStatSorTones {
public:
    using DIRECTION = com_def::comdefconst::DIRECTION;
    using UNIT_CODE = common::CUnitCtrl::UNIT_CODE;

    // The tones' equalisation state: 1 to 4 the steps of the initial tone equalisation, 5 none
    // running; 0 before the first refresh.
    enum CTRL_STAT : int32_t {
        CTRL_STAT_NONE = 0,
        CTRL_STAT_NO_EQU = 5,
    };

    CRandomOpeStatSorTones() = default;
    CRandomOpeStatSorTones(const CRandomOpeStatSorTones&) = default;
    // The source is left freed.
    CRandomOpeStatSorTones(CRandomOpeStatSorTones&& src) noexcept;
    CRandomOpeStatSorTones& operator=(const CRandomOpeStatSorTones&) = default;
    CRandomOpeStatSorTones& operator=(CRandomOpeStatSorTones&& src) noexcept;
    virtual ~CRandomOpeStatSorTones();

    bool operator==(const CRandomOpeStatSorTones& other) const;
    bool operator!=(const CRandomOpeStatSorTones& other) const { return !(*this == other); }

    // Every value reset (unit code 1); the tone elements stay, each cleared.
    void Clear();
    // Every value reset (unit code 1) and no tone element.
    void Free();
    // One cleared element per tone of the definition. False, the record freed, without tones.
    bool CreateOpeStat(const CRandomDef& def);

    bool GetTonesActive() const { return m_bTonesActive; }
    void SetTonesActive(bool b) { m_bTonesActive = b; }
    double GetTonesBaseFreq() const { return m_dTonesBaseFreq; }  // Hz
    void SetTonesBaseFreq(double d) { m_dTonesBaseFreq = d; }
    bool GetTurn() const { return m_bTurn; }
    void SetTurn(bool b) { m_bTurn = b; }
    bool GetTurnPause() const { return m_bTurnPause; }
    void SetTurnPause(bool b) { m_bTurnPause = b; }
    int32_t GetTurnPauseElp() const { return m_i32TurnPauseElp; }
    void SetTurnPauseElp(int32_t i32) { m_i32TurnPauseElp = i32; }
    uint32_t GetSwTimes() const { return m_ui32SwTimes; }
    void SetSwTimes(uint32_t ui32) { m_ui32SwTimes = ui32; }
    uint32_t GetSwTimesAll() const { return m_ui32SwTimesAll; }
    void SetSwTimesAll(uint32_t ui32) { m_ui32SwTimesAll = ui32; }
    DIRECTION GetDirection() const { return m_eDirection; }
    void SetDirection(DIRECTION e) { m_eDirection = e; }
    double GetSwSpeedMag() const { return m_dSwSpeedMag; }
    void SetSwSpeedMag(double d) { m_dSwSpeedMag = d; }
    bool GetSwFix() const { return m_bSwFix; }
    void SetSwFix(bool b) { m_bSwFix = b; }
    uint64_t GetSwFixElp() const { return m_ui64SwFixElp; }
    void SetSwFixElp(uint64_t ui64) { m_ui64SwFixElp = ui64; }
    bool GetForceReverse() const { return m_bForceReverse; }
    void SetForceReverse(bool b) { m_bForceReverse = b; }
    bool GetForceNextSweep() const { return m_bForceNextSweep; }
    void SetForceNextSweep(bool b) { m_bForceNextSweep = b; }
    bool GetTonesAlarm() const { return m_bTonesAlarm; }
    void SetTonesAlarm(bool b) { m_bTonesAlarm = b; }
    bool GetTonesAbort() const { return m_bTonesAbort; }
    void SetTonesAbort(bool b) { m_bTonesAbort = b; }
    UNIT_CODE GetUnitCode() const { return m_eUnitCode; }
    void SetUnitCode(UNIT_CODE e) { m_eUnitCode = e; }
    CTRL_STAT GetCtrlState() const { return m_eCtrlState; }
    void SetCtrlState(CTRL_STAT e) { m_eCtrlState = e; }

    uint64_t GetElmNum() const { return m_aElm.size(); }
    const CRandomOpeStatSorToneElm& GetElmByIndex(uint64_t ui64Index) const;
    const CRandomOpeStatSorToneElm& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CRandomOpeStatSorToneElm& operator[](uint64_t ui64Index);
    CRandomOpeStatSorToneElm* GetOpeStatSorToneElmPtr(uint64_t ui64Index);
    const CRandomOpeStatSorToneElm* GetOpeStatSorToneElmPtr(uint64_t ui64Index) const;
    void Add(const CRandomOpeStatSorToneElm& elm) { m_aElm.push_back(elm); }
    void Add(CRandomOpeStatSorToneElm&& elm) { m_aElm.push_back(std::move(elm)); }
    bool Insert(uint64_t ui64Index, const CRandomOpeStatSorToneElm& elm);
    bool Insert(uint64_t ui64Index, CRandomOpeStatSorToneElm&& elm);
    bool Change(uint64_t ui64Index, const CRandomOpeStatSorToneElm& elm);
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_aElm.clear(); }
    const std::vector<CRandomOpeStatSorToneElm>& GetOpeStatSorToneElmList() const { return m_aElm; }
    std::vector<CRandomOpeStatSorToneElm>* GetOpeStatSorToneElmListPtr() { return &m_aElm; }
    const std::vector<CRandomOpeStatSorToneElm>* GetOpeStatSorToneElmListPtr() const { return &m_aElm; }
    void SetOpeStatSorToneElmList(const std::vector<CRandomOpeStatSorToneElm>& aElm) { m_aElm = aElm; }

    // Version 1, the fields in order, the count and the tone elements (80 + 48 n bytes).
    // Reading holds exactly the elements of the stream; a failed read leaves the record freed.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    void LclClearValues();

    bool m_bTonesActive = false;
    double m_dTonesBaseFreq = 0.0;
    bool m_bTurn = false;
    bool m_bTurnPause = false;
    int32_t m_i32TurnPauseElp = 0;
    uint32_t m_ui32SwTimes = 0;
    uint32_t m_ui32SwTimesAll = 0;
    DIRECTION m_eDirection = DIRECTION(0);
    double m_dSwSpeedMag = 0.0;
    bool m_bSwFix = false;
    uint64_t m_ui64SwFixElp = 0;
    bool m_bForceReverse = false;
    bool m_bForceNextSweep = false;
    bool m_bTonesAlarm = false;
    bool m_bTonesAbort = false;
    UNIT_CODE m_eUnitCode = common::CUnitCtrl::UNIT_CODE_NONE;
    CTRL_STAT m_eCtrlState = CTRL_STAT_NONE;
    std::vector<CRandomOpeStatSorToneElm> m_aElm;
};

}  // namespace j5_plus::random
