#pragma once

#include "com_def/comdef_const.h"
#include "com_random/com_random_def_tol.h"

#include <cstdint>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

class CRandomDef;
class CRandomDefInpChElm;

// The run-time status of the reference: its rms at the applied level and its limiting.
class CRandomOpeStatRef {
public:
    CRandomOpeStatRef() = default;
    CRandomOpeStatRef(const CRandomOpeStatRef&) = default;
    // The source is left cleared.
    CRandomOpeStatRef(CRandomOpeStatRef&& src) noexcept;
    CRandomOpeStatRef& operator=(const CRandomOpeStatRef&) = default;
    CRandomOpeStatRef& operator=(CRandomOpeStatRef&& src) noexcept;
    virtual ~CRandomOpeStatRef();

    bool operator==(const CRandomOpeStatRef& other) const;
    bool operator!=(const CRandomOpeStatRef& other) const { return !(*this == other); }

    void Clear();

    // Target rms, in the control quantity's unit.
    double GetRms() const { return m_dRms; }
    void SetRms(double d) { m_dRms = d; }
    bool GetLimit() const { return m_bLimit; }
    void SetLimit(bool b) { m_bLimit = b; }
    // Rms of the target after the limiting.
    double GetRmsLimted() const { return m_dRmsLimted; }
    void SetRmsLimted(double d) { m_dRmsLimted = d; }

    // Version 1, `Rms`, `Limit`, `RmsLimted` (21 bytes). Reading clears first and again on
    // failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    double m_dRms = 0.0;
    bool m_bLimit = false;
    double m_dRmsLimted = 0.0;
};

// The run-time status of the control response: its rms, the rms alarms and aborts against the
// reference's limits (U upper relative, L lower relative, R absolute) and the states of the
// reference's tolerance band and of each of its extended bands.
class CRandomOpeStatResp {
public:
    using CTolStat = com_random::CComRandomOpeStatTol;

    CRandomOpeStatResp() = default;
    CRandomOpeStatResp(const CRandomOpeStatResp&) = default;
    // The source is left freed.
    CRandomOpeStatResp(CRandomOpeStatResp&& src) noexcept;
    CRandomOpeStatResp& operator=(const CRandomOpeStatResp&) = default;
    CRandomOpeStatResp& operator=(CRandomOpeStatResp&& src) noexcept;
    virtual ~CRandomOpeStatResp();

    bool operator==(const CRandomOpeStatResp& other) const;
    bool operator!=(const CRandomOpeStatResp& other) const { return !(*this == other); }

    // Every value reset; the extended states stay, each cleared.
    void Clear();
    // Every value reset and no extended state.
    void Free();
    // One cleared extended state per extended band of the reference's tolerance. False, the
    // record freed, without a reference or without its tolerance.
    bool CreateOpeStat(const CRandomDef& def);

    double GetRms() const { return m_dRms; }
    void SetRms(double d) { m_dRms = d; }
    bool GetAlarmU() const { return m_bAlarmU; }
    void SetAlarmU(bool b) { m_bAlarmU = b; }
    bool GetAlarmL() const { return m_bAlarmL; }
    void SetAlarmL(bool b) { m_bAlarmL = b; }
    bool GetAlarmR() const { return m_bAlarmR; }
    void SetAlarmR(bool b) { m_bAlarmR = b; }
    bool GetAbortU() const { return m_bAbortU; }
    void SetAbortU(bool b) { m_bAbortU = b; }
    bool GetAbortL() const { return m_bAbortL; }
    void SetAbortL(bool b) { m_bAbortL = b; }
    bool GetAbortR() const { return m_bAbortR; }
    void SetAbortR(bool b) { m_bAbortR = b; }
    const CTolStat& GetOpeStatTol() const { return m_opeStatTol; }
    CTolStat* GetOpeStatTolPtr() { return &m_opeStatTol; }
    const CTolStat* GetOpeStatTolPtr() const { return &m_opeStatTol; }
    void SetOpeStatTol(const CTolStat& stat) { m_opeStatTol = stat; }

    // The extended states. Element access outside the list: a default state that belongs to
    // no list; the pointer getter gives null there.
    uint64_t GetElmNum() const { return m_aTolExt.size(); }
    const CTolStat& GetElmByIndex(uint64_t ui64Index) const;
    const CTolStat& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CTolStat& operator[](uint64_t ui64Index);
    CTolStat* GetOpeStatTolExtPtr(uint64_t ui64Index);
    const CTolStat* GetOpeStatTolExtPtr(uint64_t ui64Index) const;
    void Add(const CTolStat& stat) { m_aTolExt.push_back(stat); }
    void Add(CTolStat&& stat) { m_aTolExt.push_back(std::move(stat)); }
    // Before the element at the index; false (nothing changes) unless the index is below the count.
    bool Insert(uint64_t ui64Index, const CTolStat& stat);
    bool Insert(uint64_t ui64Index, CTolStat&& stat);
    bool Change(uint64_t ui64Index, const CTolStat& stat);
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_aTolExt.clear(); }
    const std::vector<CTolStat>& GetOpeStatTolExtList() const { return m_aTolExt; }
    std::vector<CTolStat>* GetOpeStatTolExtListPtr() { return &m_aTolExt; }
    const std::vector<CTolStat>* GetOpeStatTolExtListPtr() const { return &m_aTolExt; }
    void SetOpeStatTolExtList(const std::vector<CTolStat>& aStat) { m_aTolExt = aStat; }

    // Version 1, the values, the band state, the count and the extended states (48 + 22 n
    // bytes). Reading holds exactly the states of the stream; a failed read leaves the record
    // freed. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    void LclClearValues();

    double m_dRms = 0.0;
    bool m_bAlarmU = false;
    bool m_bAlarmL = false;
    bool m_bAlarmR = false;
    bool m_bAbortU = false;
    bool m_bAbortL = false;
    bool m_bAbortR = false;
    CTolStat m_opeStatTol;
    std::vector<CTolStat> m_aTolExt;
};

// The run-time status of the drive: rms, crest factor and whether it reaches the clipping limit.
class CRandomOpeStatDrive {
public:
    CRandomOpeStatDrive() = default;
    CRandomOpeStatDrive(const CRandomOpeStatDrive&) = default;
    // The source is left cleared.
    CRandomOpeStatDrive(CRandomOpeStatDrive&& src) noexcept;
    CRandomOpeStatDrive& operator=(const CRandomOpeStatDrive&) = default;
    CRandomOpeStatDrive& operator=(CRandomOpeStatDrive&& src) noexcept;
    virtual ~CRandomOpeStatDrive();

    bool operator==(const CRandomOpeStatDrive& other) const;
    bool operator!=(const CRandomOpeStatDrive& other) const { return !(*this == other); }

    void Clear();

    double GetRms() const { return m_dRms; }
    void SetRms(double d) { m_dRms = d; }
    double GetCf() const { return m_dCf; }
    void SetCf(double d) { m_dCf = d; }
    bool GetOverClip() const { return m_bOverClip; }
    void SetOverClip(bool b) { m_bOverClip = b; }

    // Version 1, `Rms`, `Cf`, `OverClip` (21 bytes). Reading clears first and again on failure.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    double m_dRms = 0.0;
    double m_dCf = 0.0;
    bool m_bOverClip = false;
};

// The run-time status of one used input channel, found in the definition by its position
// `ChIndex` in the input-channel list: rms with its alarms and aborts against the channel's own
// limits, the limit flags, the state code, the crest factor of an amplitude-probability
// channel and the states of the channel's own tolerance bands.
class CRandomOpeStatInpCh {
public:
    using CTolStat = com_random::CComRandomOpeStatTol;
    using INPCH_STAT = com_def::comdefconst::INPCH_STAT;

    CRandomOpeStatInpCh() = default;
    CRandomOpeStatInpCh(const CRandomOpeStatInpCh&) = default;
    // The source is left freed.
    CRandomOpeStatInpCh(CRandomOpeStatInpCh&& src) noexcept;
    CRandomOpeStatInpCh& operator=(const CRandomOpeStatInpCh&) = default;
    CRandomOpeStatInpCh& operator=(CRandomOpeStatInpCh&& src) noexcept;
    virtual ~CRandomOpeStatInpCh();

    bool operator==(const CRandomOpeStatInpCh& other) const;
    bool operator!=(const CRandomOpeStatInpCh& other) const { return !(*this == other); }

    // Every value reset except `ChIndex`; the extended states stay, each cleared.
    void Clear();
    // Every value reset, `ChIndex` included, and no extended state.
    void Free();
    // One cleared extended state per extended band of the channel's own PSD tolerance; none
    // for a channel without its own PSD. False, the record freed, for an own PSD without
    // tolerance. `ChIndex` is the caller's to set.
    bool CreateOpeStat(const CRandomDefInpChElm& elm);

    // True for an rms alarm or an alarm of a tolerance state.
    bool IsAlarmExist() const;
    // True for an rms abort or an abort of a tolerance state (the level abort `Abort` does not
    // count).
    bool IsAbortExist() const;

    uint32_t GetChIndex() const { return m_ui32ChIndex; }
    void SetChIndex(uint32_t ui32) { m_ui32ChIndex = ui32; }
    double GetRms() const { return m_dRms; }
    void SetRms(double d) { m_dRms = d; }
    bool GetAlarmU() const { return m_bAlarmU; }
    void SetAlarmU(bool b) { m_bAlarmU = b; }
    bool GetAlarmL() const { return m_bAlarmL; }
    void SetAlarmL(bool b) { m_bAlarmL = b; }
    bool GetAlarmR() const { return m_bAlarmR; }
    void SetAlarmR(bool b) { m_bAlarmR = b; }
    bool GetAbortU() const { return m_bAbortU; }
    void SetAbortU(bool b) { m_bAbortU = b; }
    bool GetAbortL() const { return m_bAbortL; }
    void SetAbortL(bool b) { m_bAbortL = b; }
    bool GetAbortR() const { return m_bAbortR; }
    void SetAbortR(bool b) { m_bAbortR = b; }
    bool GetLimitU() const { return m_bLimitU; }
    void SetLimitU(bool b) { m_bLimitU = b; }
    bool GetLimitR() const { return m_bLimitR; }
    void SetLimitR(bool b) { m_bLimitR = b; }
    // The channel holds the control back through its limit PSD.
    bool GetLimitP() const { return m_bLimitP; }
    void SetLimitP(bool b) { m_bLimitP = b; }
    INPCH_STAT GetInpChStat() const { return m_eInpChStat; }
    void SetInpChStat(INPCH_STAT e) { m_eInpChStat = e; }
    // An amplitude-probability analysis channel; only then is `RespCf` meaningful.
    bool GetAnaCh() const { return m_bAnaCh; }
    void SetAnaCh(bool b) { m_bAnaCh = b; }
    double GetRespCf() const { return m_dRespCf; }
    void SetRespCf(double d) { m_dRespCf = d; }
    const CTolStat& GetOpeStatTol() const { return m_opeStatTol; }
    CTolStat* GetOpeStatTolPtr() { return &m_opeStatTol; }
    const CTolStat* GetOpeStatTolPtr() const { return &m_opeStatTol; }
    void SetOpeStatTol(const CTolStat& stat) { m_opeStatTol = stat; }
    bool GetAbort() const { return m_bAbort; }
    void SetAbort(bool b) { m_bAbort = b; }
    // The board reports the channel's input as disconnected.
    bool GetShorted() const { return m_bShorted; }
    void SetShorted(bool b) { m_bShorted = b; }

    // The extended states, as in `CRandomOpeStatResp`.
    uint64_t GetElmNum() const { return m_aTolExt.size(); }
    const CTolStat& GetElmByIndex(uint64_t ui64Index) const;
    const CTolStat& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CTolStat& operator[](uint64_t ui64Index);
    CTolStat* GetOpeStatTolExtPtr(uint64_t ui64Index);
    const CTolStat* GetOpeStatTolExtPtr(uint64_t ui64Index) const;
    void Add(const CTolStat& stat) { m_aTolExt.push_back(stat); }
    void Add(CTolStat&& stat) { m_aTolExt.push_back(std::move(stat)); }
    bool Insert(uint64_t ui64Index, const CTolStat& stat);
    bool Insert(uint64_t ui64Index, CTolStat&& stat);
    bool Change(uint64_t ui64Index, const CTolStat& stat);
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_aTolExt.clear(); }
    const std::vector<CTolStat>& GetOpeStatTolExtList() const { return m_aTolExt; }
    std::vector<CTolStat>* GetOpeStatTolExtListPtr() { return &m_aTolExt; }
    const std::vector<CTolStat>* GetOpeStatTolExtListPtr() const { return &m_aTolExt; }
    void SetOpeStatTolExtList(const std::vector<CTolStat>& aStat) { m_aTolExt = aStat; }

    // Version 1 and the fields in order, the extended states counted, `Abort` and `Shorted`
    // after them (74 + 22 n bytes). Reading holds exactly the states of the stream; a failed
    // read leaves the record freed. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    void LclClearValues();

    uint32_t m_ui32ChIndex = 0;
    double m_dRms = 0.0;
    bool m_bAlarmU = false;
    bool m_bAlarmL = false;
    bool m_bAlarmR = false;
    bool m_bAbortU = false;
    bool m_bAbortL = false;
    bool m_bAbortR = false;
    bool m_bLimitU = false;
    bool m_bLimitR = false;
    bool m_bLimitP = false;
    INPCH_STAT m_eInpChStat = INPCH_STAT(0);
    bool m_bAnaCh = false;
    double m_dRespCf = 0.0;
    CTolStat m_opeStatTol;
    std::vector<CTolStat> m_aTolExt;
    bool m_bAbort = false;
    bool m_bShorted = false;
};

}  // namespace j5_plus::random
