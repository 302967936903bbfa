#pragma once

#include "com_def/comdef_const.h"

#include <cstdint>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

class CRandomDef;

// The sweep state of the band of a random-on-random test with one band set, kept so that a
// later run continues the sweep where an interrupted one stopped. Its direction travels as a
// 32-bit value.
class CRandomCtrlDataRorNbr {
public:
    using DIRECTION = com_def::comdefconst::DIRECTION;

    CRandomCtrlDataRorNbr() = default;
    CRandomCtrlDataRorNbr(const CRandomCtrlDataRorNbr&) = default;
    // The source is left cleared.
    CRandomCtrlDataRorNbr(CRandomCtrlDataRorNbr&& src) noexcept;
    CRandomCtrlDataRorNbr& operator=(const CRandomCtrlDataRorNbr&) = default;
    CRandomCtrlDataRorNbr& operator=(CRandomCtrlDataRorNbr&& src) noexcept;
    virtual ~CRandomCtrlDataRorNbr();

    bool operator==(const CRandomCtrlDataRorNbr& other) const;
    bool operator!=(const CRandomCtrlDataRorNbr& other) const { return !(*this == other); }

    void Clear();

    uint32_t GetSwTimes() const { return m_ui32SwTimes; }
    void SetSwTimes(uint32_t ui32) { m_ui32SwTimes = ui32; }
    DIRECTION GetDirection() const { return m_eDirection; }
    void SetDirection(DIRECTION e) { m_eDirection = e; }
    double GetFreq() const { return m_dFreq; }  // Hz
    void SetFreq(double d) { m_dFreq = d; }
    bool GetSwPause() const { return m_bSwPause; }
    void SetSwPause(bool b) { m_bSwPause = b; }
    bool GetForceReverse() const { return m_bForceReverse; }
    void SetForceReverse(bool b) { m_bForceReverse = b; }
    bool GetForceNextSweep() const { return m_bForceNextSweep; }
    void SetForceNextSweep(bool b) { m_bForceNextSweep = b; }
    bool GetTurn() const { return m_bTurn; }
    void SetTurn(bool b) { m_bTurn = b; }
    uint64_t GetElpTime() const { return m_ui64ElpTime; }  // s
    void SetElpTime(uint64_t ui64) { m_ui64ElpTime = ui64; }
    double GetSwSpeedMag() const { return m_dSwSpeedMag; }
    void SetSwSpeedMag(double d) { m_dSwSpeedMag = d; }
    uint32_t GetSwTimesAll() const { return m_ui32SwTimesAll; }
    void SetSwTimesAll(uint32_t ui32) { m_ui32SwTimesAll = ui32; }

    // Version 1 and the fields in order (44 bytes). Reading clears first and again on failure.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    uint32_t m_ui32SwTimes = 0;
    DIRECTION m_eDirection = DIRECTION(0);
    double m_dFreq = 0.0;
    bool m_bSwPause = false;
    bool m_bForceReverse = false;
    bool m_bForceNextSweep = false;
    bool m_bTurn = false;
    uint64_t m_ui64ElpTime = 0;
    double m_dSwSpeedMag = 0.0;
    uint32_t m_ui32SwTimesAll = 0;
};

// The sweep state of one independently sweeping band.
class CRandomCtrlDataRorNbrExElm {
public:
    using DIRECTION = com_def::comdefconst::DIRECTION;

    CRandomCtrlDataRorNbrExElm() = default;
    CRandomCtrlDataRorNbrExElm(const CRandomCtrlDataRorNbrExElm&) = default;
    // The source is left cleared.
    CRandomCtrlDataRorNbrExElm(CRandomCtrlDataRorNbrExElm&& src) noexcept;
    CRandomCtrlDataRorNbrExElm& operator=(const CRandomCtrlDataRorNbrExElm&) = default;
    CRandomCtrlDataRorNbrExElm& operator=(CRandomCtrlDataRorNbrExElm&& src) noexcept;
    virtual ~CRandomCtrlDataRorNbrExElm();

    bool operator==(const CRandomCtrlDataRorNbrExElm& other) const;
    bool operator!=(const CRandomCtrlDataRorNbrExElm& other) const { return !(*this == other); }

    void Clear();

    uint32_t GetSwTimes() const { return m_ui32SwTimes; }
    void SetSwTimes(uint32_t ui32) { m_ui32SwTimes = ui32; }
    DIRECTION GetDirection() const { return m_eDirection; }
    void SetDirection(DIRECTION e) { m_eDirection = e; }
    double GetFreq() const { return m_dFreq; }  // Hz
    void SetFreq(double d) { m_dFreq = d; }
    bool GetTurn() const { return m_bTurn; }
    void SetTurn(bool b) { m_bTurn = b; }
    uint64_t GetElpTime() const { return m_ui64ElpTime; }  // s
    void SetElpTime(uint64_t ui64) { m_ui64ElpTime = ui64; }
    uint32_t GetSwTimesAll() const { return m_ui32SwTimesAll; }
    void SetSwTimesAll(uint32_t ui32) { m_ui32SwTimesAll = ui32; }

    // Version 1 and the fields in order (33 bytes). Reading clears first and again on failure.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    uint32_t m_ui32SwTimes = 0;
    DIRECTION m_eDirection = DIRECTION(0);
    double m_dFreq = 0.0;
    bool m_bTurn = false;
    uint64_t m_ui64ElpTime = 0;
    uint32_t m_ui32SwTimesAll = 0;
};

// The sweep state of the independently sweeping bands: the settings they share and one state
// per band of the definition.
class CRandomCtrlDataRorNbrEx {
public:
    CRandomCtrlDataRorNbrEx() = default;
    CRandomCtrlDataRorNbrEx(const CRandomCtrlDataRorNbrEx&) = default;
    // The source is left freed.
    CRandomCtrlDataRorNbrEx(CRandomCtrlDataRorNbrEx&& src) noexcept;
    CRandomCtrlDataRorNbrEx& operator=(const CRandomCtrlDataRorNbrEx&) = default;
    CRandomCtrlDataRorNbrEx& operator=(CRandomCtrlDataRorNbrEx&& src) noexcept;
    virtual ~CRandomCtrlDataRorNbrEx();

    bool operator==(const CRandomCtrlDataRorNbrEx& other) const;
    bool operator!=(const CRandomCtrlDataRorNbrEx& other) const { return !(*this == other); }

    // Every value 0; the band states stay, each cleared.
    void Clear();
    // Every value 0 and no band state.
    void Free();

    bool GetSwPause() const { return m_bSwPause; }
    void SetSwPause(bool b) { m_bSwPause = b; }
    bool GetForceReverse() const { return m_bForceReverse; }
    void SetForceReverse(bool b) { m_bForceReverse = b; }
    bool GetForceNextSweep() const { return m_bForceNextSweep; }
    void SetForceNextSweep(bool b) { m_bForceNextSweep = b; }
    uint64_t GetElpTime() const { return m_ui64ElpTime; }  // s
    void SetElpTime(uint64_t ui64) { m_ui64ElpTime = ui64; }
    double GetSwSpeedMag() const { return m_dSwSpeedMag; }
    void SetSwSpeedMag(double d) { m_dSwSpeedMag = d; }

    // The band states. Element access outside the list: a default state that belongs to no
    // list; the pointer getter gives null there.
    uint64_t GetElmNum() const { return m_aElm.size(); }
    const CRandomCtrlDataRorNbrExElm& GetElmByIndex(uint64_t ui64Index) const;
    const CRandomCtrlDataRorNbrExElm& operator[](uint64_t ui64Index) const
    {
        return GetElmByIndex(ui64Index);
    }
    CRandomCtrlDataRorNbrExElm& operator[](uint64_t ui64Index);
    CRandomCtrlDataRorNbrExElm* GetCtrlDataRorNbrExElmPtr(uint64_t ui64Index);
    const CRandomCtrlDataRorNbrExElm* GetCtrlDataRorNbrExElmPtr(uint64_t ui64Index) const;
    void Add(const CRandomCtrlDataRorNbrExElm& elm) { m_aElm.push_back(elm); }
    void Add(CRandomCtrlDataRorNbrExElm&& elm) { m_aElm.push_back(std::move(elm)); }
    // Before the state at the index; false (nothing changes) unless the index is below the count.
    bool Insert(uint64_t ui64Index, const CRandomCtrlDataRorNbrExElm& elm);
    bool Insert(uint64_t ui64Index, CRandomCtrlDataRorNbrExElm&& elm);
    bool Change(uint64_t ui64Index, const CRandomCtrlDataRorNbrExElm& elm);
    void DeleteAll() { m_aElm.clear(); }
    const std::vector<CRandomCtrlDataRorNbrExElm>& GetCtrlDataRorNbrExElmList() const { return m_aElm; }
    void SetCtrlDataRorNbrExElmList(const std::vector<CRandomCtrlDataRorNbrExElm>& aElm) { m_aElm = aElm; }

    // Version 1, the shared values, the count and the band states (31 + 33 n bytes). Reading
    // holds exactly the states of the stream; a failed read leaves the record freed.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    void LclClearValues();

    bool m_bSwPause = false;
    bool m_bForceReverse = false;
    bool m_bForceNextSweep = false;
    uint64_t m_ui64ElpTime = 0;
    double m_dSwSpeedMag = 0.0;
    std::vector<CRandomCtrlDataRorNbrExElm> m_aElm;
};

// The sweep state of the sine tones. `ElpTime` and `TurnPauseTicks` count samples.
class CRandomCtrlDataSorTones {
public:
    using DIRECTION = com_def::comdefconst::DIRECTION;

    CRandomCtrlDataSorTones() = default;
    CRandomCtrlDataSorTones(const CRandomCtrlDataSorTones&) = default;
    // The source is left cleared.
    CRandomCtrlDataSorTones(CRandomCtrlDataSorTones&& src) noexcept;
    CRandomCtrlDataSorTones& operator=(const CRandomCtrlDataSorTones&) = default;
    CRandomCtrlDataSorTones& operator=(CRandomCtrlDataSorTones&& src) noexcept;
    virtual ~CRandomCtrlDataSorTones();

    bool operator==(const CRandomCtrlDataSorTones& other) const;
    bool operator!=(const CRandomCtrlDataSorTones& other) const { return !(*this == other); }

    void Clear();

    uint32_t GetSwTimes() const { return m_ui32SwTimes; }
    void SetSwTimes(uint32_t ui32) { m_ui32SwTimes = ui32; }
    DIRECTION GetDirection() const { return m_eDirection; }
    void SetDirection(DIRECTION e) { m_eDirection = e; }
    // The base frequency of the tone sweep (Hz).
    double GetFreq() const { return m_dFreq; }
    void SetFreq(double d) { m_dFreq = d; }
    bool GetToneEnb() const { return m_bToneEnb; }
    void SetToneEnb(bool b) { m_bToneEnb = b; }
    bool GetForceReverse() const { return m_bForceReverse; }
    void SetForceReverse(bool b) { m_bForceReverse = b; }
    bool GetForceNextSweep() const { return m_bForceNextSweep; }
    void SetForceNextSweep(bool b) { m_bForceNextSweep = b; }
    bool GetTurn() const { return m_bTurn; }
    void SetTurn(bool b) { m_bTurn = b; }
    uint64_t GetElpTime() const { return m_ui64ElpTime; }  // samples
    void SetElpTime(uint64_t ui64) { m_ui64ElpTime = ui64; }
    double GetSwSpeedMag() const { return m_dSwSpeedMag; }
    void SetSwSpeedMag(double d) { m_dSwSpeedMag = d; }
    uint32_t GetSwTimesAll() const { return m_ui32SwTimesAll; }
    void SetSwTimesAll(uint32_t ui32) { m_ui32SwTimesAll = ui32; }
    // `TurnPauseTicks` holds a valid value.
    bool GetEnablePauseTicks() const { return m_bEnablePauseTicks; }
    void SetEnablePauseTicks(bool b) { m_bEnablePauseTicks = b; }
    uint64_t GetTurnPauseTicks() const { return m_ui64TurnPauseTicks; }  // samples left of the turn
    void SetTurnPauseTicks(uint64_t ui64) { m_ui64TurnPauseTicks = ui64; }

    // Version 1 and the fields in order (53 bytes). Reading clears first and again on failure.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    uint32_t m_ui32SwTimes = 0;
    DIRECTION m_eDirection = DIRECTION(0);
    double m_dFreq = 0.0;
    bool m_bToneEnb = false;
    bool m_bForceReverse = false;
    bool m_bForceNextSweep = false;
    bool m_bTurn = false;
    uint64_t m_ui64ElpTime = 0;
    double m_dSwSpeedMag = 0.0;
    uint32_t m_ui32SwTimesAll = 0;
    bool m_bEnablePauseTicks = false;
    uint64_t m_ui64TurnPauseTicks = 0;
};

// The control data of a random test: what a later run needs to continue where an interrupted
// run stopped (the operator's level settings, counters and elapsed time, the drive limiter's
// values and the sweep states). Every part is always present; the parts the test kind does
// not use stay cleared.
class CRandomCtrlData {
public:
    CRandomCtrlData() = default;
    CRandomCtrlData(const CRandomCtrlData&) = default;
    // The source is left freed.
    CRandomCtrlData(CRandomCtrlData&& src) noexcept;
    CRandomCtrlData& operator=(const CRandomCtrlData&) = default;
    CRandomCtrlData& operator=(CRandomCtrlData&& src) noexcept;
    virtual ~CRandomCtrlData();

    bool operator==(const CRandomCtrlData& other) const;
    bool operator!=(const CRandomCtrlData& other) const { return !(*this == other); }

    // Every value 0 and the parts cleared; the extended part keeps its bands, each cleared.
    void Clear();
    // Every value 0, the parts cleared and no band in the extended part.
    void Free();
    // Prepares the record for a definition: cleared, with one band state per independent band
    // for test kind 4. False, the record freed, without a test kind, or for test kind 4
    // without its bands.
    bool CreateData(const CRandomDef& def);

    double GetManopLevel() const { return m_dManopLevel; }  // dB
    void SetManopLevel(double d) { m_dManopLevel = d; }
    double GetManopLevelInc() const { return m_dManopLevelInc; }  // dB
    void SetManopLevelInc(double d) { m_dManopLevelInc = d; }
    uint32_t GetLoopCnt() const { return m_ui32LoopCnt; }
    void SetLoopCnt(uint32_t ui32) { m_ui32LoopCnt = ui32; }
    bool GetInElpCount() const { return m_bInElpCount; }
    void SetInElpCount(bool b) { m_bInElpCount = b; }
    uint64_t GetSampleCnt() const { return m_ui64SampleCnt; }
    void SetSampleCnt(uint64_t ui64) { m_ui64SampleCnt = ui64; }
    uint64_t GetElpTime() const { return m_ui64ElpTime; }  // s
    void SetElpTime(uint64_t ui64) { m_ui64ElpTime = ui64; }
    bool GetCtrlUnit() const { return m_bCtrlUnit; }
    void SetCtrlUnit(bool b) { m_bCtrlUnit = b; }
    double GetManopLevelIncCtrl() const { return m_dManopLevelIncCtrl; }
    void SetManopLevelIncCtrl(double d) { m_dManopLevelIncCtrl = d; }
    double GetDrvLimitPeak() const { return m_dDrvLimitPeak; }
    void SetDrvLimitPeak(double d) { m_dDrvLimitPeak = d; }
    double GetDrvLimitCFSpec() const { return m_dDrvLimitCFSpec; }
    void SetDrvLimitCFSpec(double d) { m_dDrvLimitCFSpec = d; }

    const CRandomCtrlDataRorNbr& GetCtrlDataRorNbr() const { return m_rorNbr; }
    CRandomCtrlDataRorNbr* GetCtrlDataRorNbrPtr() { return &m_rorNbr; }
    const CRandomCtrlDataRorNbr* GetCtrlDataRorNbrPtr() const { return &m_rorNbr; }
    void SetCtrlDataRorNbr(const CRandomCtrlDataRorNbr& part) { m_rorNbr = part; }
    const CRandomCtrlDataRorNbrEx& GetCtrlDataRorNbrEx() const { return m_rorNbrEx; }
    CRandomCtrlDataRorNbrEx* GetCtrlDataRorNbrExPtr() { return &m_rorNbrEx; }
    const CRandomCtrlDataRorNbrEx* GetCtrlDataRorNbrExPtr() const { return &m_rorNbrEx; }
    void SetCtrlDataRorNbrEx(const CRandomCtrlDataRorNbrEx& part) { m_rorNbrEx = part; }
    const CRandomCtrlDataSorTones& GetCtrlDataSorTones() const { return m_sorTones; }
    CRandomCtrlDataSorTones* GetCtrlDataSorTonesPtr() { return &m_sorTones; }
    const CRandomCtrlDataSorTones* GetCtrlDataSorTonesPtr() const { return &m_sorTones; }
    void SetCtrlDataSorTones(const CRandomCtrlDataSorTones& part) { m_sorTones = part; }

    // Version 1, the values (66 bytes), then the band, extended band and tone parts. Reading
    // holds exactly the bands of the stream; a failed read leaves the record freed.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    void LclClearValues();

    double m_dManopLevel = 0.0;
    double m_dManopLevelInc = 0.0;
    uint32_t m_ui32LoopCnt = 0;
    bool m_bInElpCount = false;
    uint64_t m_ui64SampleCnt = 0;
    uint64_t m_ui64ElpTime = 0;
    bool m_bCtrlUnit = false;
    double m_dManopLevelIncCtrl = 0.0;
    double m_dDrvLimitPeak = 0.0;
    double m_dDrvLimitCFSpec = 0.0;
    CRandomCtrlDataRorNbr m_rorNbr;
    CRandomCtrlDataRorNbrEx m_rorNbrEx;
    CRandomCtrlDataSorTones m_sorTones;
};

}  // namespace j5_plus::random
