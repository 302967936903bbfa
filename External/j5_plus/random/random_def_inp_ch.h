#pragma once

#include "com_def/comdef_const.h"
#include "com_random/com_random_def_inp_ch_psd.h"
#include "com_system/com_env_inp_info.h"
#include "common/data_array/data_array_integer_t_private.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// One input channel of a random test: the environment's channel record with its role
// (unused, monitor, control), its weight and combination rule in the control spectrum, its
// averaging, its rms limits, an optional PSD of its own (a monitor reference or a drive limit)
// and an abort on its instantaneous level. A plain value used by one thread at a time.
class CRandomDefInpChElm : public com_system::CComEnvInpChInfo {
public:
    using INPCH_MODE = com_def::comdefconst::INPCH_MODE;
    using CTRL_TYPE = com_def::comdefconst::CTRL_TYPE;
    static constexpr INPCH_MODE INPCH_MODE_NONE = INPCH_MODE(0);
    static constexpr INPCH_MODE INPCH_MODE_MONITOR = INPCH_MODE(1);
    static constexpr INPCH_MODE INPCH_MODE_CONTROL = INPCH_MODE(2);
    static constexpr CTRL_TYPE CTRL_TYPE_AVERAGE = CTRL_TYPE(1);
    static constexpr CTRL_TYPE CTRL_TYPE_MAXIMUM = CTRL_TYPE(2);
    static constexpr CTRL_TYPE CTRL_TYPE_MINIMUM = CTRL_TYPE(3);

    CRandomDefInpChElm() = default;
    CRandomDefInpChElm(const CRandomDefInpChElm&) = default;
    // The source is left as after `Clear()`.
    CRandomDefInpChElm(CRandomDefInpChElm&& src) noexcept;
    CRandomDefInpChElm& operator=(const CRandomDefInpChElm& src);
    CRandomDefInpChElm& operator=(CRandomDefInpChElm&& src) noexcept;
    ~CRandomDefInpChElm() override;

    // The channel record, every own field and the channel PSD even while absent.
    bool operator==(const CRandomDefInpChElm& other) const;
    bool operator!=(const CRandomDefInpChElm& other) const { return !(*this == other); }

    // The channel record too; `AveWeight` back to 1.0.
    void Clear();

    // 0 not used, 1 monitor, 2 control; other values cannot be sent.
    INPCH_MODE GetInpChMode() const { return m_eInpChMode; }
    void SetInpChMode(INPCH_MODE eMode) { m_eInpChMode = eMode; }
    bool GetDetail() const { return m_bDetail; }
    void SetDetail(bool b) { m_bDetail = b; }
    // Weight in the weighted-average control; sent only for a control channel.
    double GetAveWeight() const { return m_dAveWeight; }
    void SetAveWeight(double d) { m_dAveWeight = d; }
    // 1 average, 2 maximum, 3 minimum; sent only for a control channel.
    CTRL_TYPE GetCtrlType() const { return m_eCtrlType; }
    void SetCtrlType(CTRL_TYPE eType) { m_eCtrlType = eType; }
    bool GetAveSpecify() const { return m_bAveSpecify; }
    uint32_t GetMonitAveM() const { return m_ui32MonitAveM; }
    uint32_t GetMonitAveE() const { return m_ui32MonitAveE; }
    // False, nothing changed, when M or E is 0.
    bool SetAveSpecify(bool bSpecify, uint32_t ui32AveM, uint32_t ui32AveE);
    // The six limits below are in force (and sent) only with the rms check.
    bool GetRmsCheck() const { return m_bRmsCheck; }
    void SetRmsCheck(bool b) { m_bRmsCheck = b; }
    // Each limit setter stores the flag first; disabled stores 0; enabled refuses exactly 0
    // (false, the old value kept).
    bool GetAlarmRelUEnable() const { return m_bAlarmRelUEnable; }
    double GetAlarmRelU() const { return m_dAlarmRelU; }
    bool SetAlarmRelU(bool bEnable, double dValue);
    bool GetAlarmRelLEnable() const { return m_bAlarmRelLEnable; }
    double GetAlarmRelL() const { return m_dAlarmRelL; }
    bool SetAlarmRelL(bool bEnable, double dValue);
    bool GetAlarmAbsRmsEnable() const { return m_bAlarmAbsRmsEnable; }
    double GetAlarmAbsRms() const { return m_dAlarmAbsRms; }
    bool SetAlarmAbsRms(bool bEnable, double dValue);
    bool GetAbortRelUEnable() const { return m_bAbortRelUEnable; }
    double GetAbortRelU() const { return m_dAbortRelU; }
    bool SetAbortRelU(bool bEnable, double dValue);
    bool GetAbortRelLEnable() const { return m_bAbortRelLEnable; }
    double GetAbortRelL() const { return m_dAbortRelL; }
    bool SetAbortRelL(bool bEnable, double dValue);
    bool GetAbortAbsRmsEnable() const { return m_bAbortAbsRmsEnable; }
    double GetAbortAbsRms() const { return m_dAbortAbsRms; }
    bool SetAbortAbsRms(bool bEnable, double dValue);
    bool GetDefInpChPsdEnable() const { return m_bDefInpChPsdEnable; }
    const com_random::CComRandomDefInpChPsd& GetDefInpChPsd() const { return m_defInpChPsd; }
    void SetDefInpChPsd(const com_random::CComRandomDefInpChPsd& psd);
    void ReleaseDefInpChPsd();
    bool GetAbort() const { return m_bAbort; }
    void SetAbort(bool b) { m_bAbort = b; }
    // Abort levels on the positive and the negative side; sent only with `Abort`.
    double GetAbortLevelP() const { return m_dAbortLevelP; }
    void SetAbortLevelP(double d) { m_dAbortLevelP = d; }
    double GetAbortLevelM() const { return m_dAbortLevelM; }
    void SetAbortLevelM(double d) { m_dAbortLevelM = d; }

    // Version 1, the channel record, then the own fields in order under their conditions.
    // A mode other than 0 to 2 stops writing after `Detail` and makes reading fail. Values not
    // sent read back as after `Clear()`. Reading clears first and again on failure. False for
    // a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    INPCH_MODE m_eInpChMode = INPCH_MODE_NONE;
    bool m_bDetail = false;
    double m_dAveWeight = 1.0;
    CTRL_TYPE m_eCtrlType = CTRL_TYPE(0);
    bool m_bAveSpecify = false;
    uint32_t m_ui32MonitAveM = 0;
    uint32_t m_ui32MonitAveE = 0;
    bool m_bRmsCheck = false;
    bool m_bAlarmRelUEnable = false;
    double m_dAlarmRelU = 0.0;
    bool m_bAlarmRelLEnable = false;
    double m_dAlarmRelL = 0.0;
    bool m_bAlarmAbsRmsEnable = false;
    double m_dAlarmAbsRms = 0.0;
    bool m_bAbortRelUEnable = false;
    double m_dAbortRelU = 0.0;
    bool m_bAbortRelLEnable = false;
    double m_dAbortRelL = 0.0;
    bool m_bAbortAbsRmsEnable = false;
    double m_dAbortAbsRms = 0.0;
    bool m_bDefInpChPsdEnable = false;
    com_random::CComRandomDefInpChPsd m_defInpChPsd;
    bool m_bAbort = false;
    double m_dAbortLevelP = 0.0;
    double m_dAbortLevelM = 0.0;
};

// The input channels of a random test in order. A channel's position in this list, counted
// over every element including unused ones, is its channel index throughout the random test's
// records and engine. A plain value used by one thread at a time.
class CRandomDefInpChList {
public:
    using ElmList = std::vector<CRandomDefInpChElm>;
    using IndexList = common::CDataArrayIntegerT<uint64_t>;

    CRandomDefInpChList() = default;
    CRandomDefInpChList(const CRandomDefInpChList&) = default;
    // The source is left empty.
    CRandomDefInpChList(CRandomDefInpChList&& src) noexcept;
    CRandomDefInpChList& operator=(const CRandomDefInpChList& src);
    CRandomDefInpChList& operator=(CRandomDefInpChList&& src) noexcept;
    virtual ~CRandomDefInpChList();

    bool operator==(const CRandomDefInpChList& other) const;
    bool operator!=(const CRandomDefInpChList& other) const { return !(*this == other); }

    const ElmList& GetDefInpChElmList() const { return m_aElm; }
    void SetDefInpChElmList(const ElmList& aElm) { m_aElm = aElm; }
    uint64_t GetChNum() const { return m_aElm.size(); }
    // An index at or past the count gives a default channel that belongs to no list (a write
    // through the non-const form is lost).
    const CRandomDefInpChElm& GetElmByIndex(uint64_t ui64Index) const;
    const CRandomDefInpChElm& GetInpCh(uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    const CRandomDefInpChElm& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CRandomDefInpChElm& operator[](uint64_t ui64Index);
    // The first channel of that module and channel number; its index goes to `pui64Index`
    // (when given). When none matches, the index is `GetChNum()` and the channel returned is a
    // default one that belongs to no list.
    const CRandomDefInpChElm& GetInpCh(uint32_t ui32ModuleID, uint32_t ui32ChNo, uint64_t* pui64Index) const;
    void Add(const CRandomDefInpChElm& elm) { m_aElm.push_back(elm); }
    void Add(CRandomDefInpChElm&& elm) { m_aElm.push_back(std::move(elm)); }
    // Before the channel at the index; false (nothing changes) unless the index is below the
    // count, so `Add` is the only way to the first channel.
    bool Insert(uint64_t ui64Index, const CRandomDefInpChElm& elm);
    bool Insert(uint64_t ui64Index, CRandomDefInpChElm&& elm);
    // Copies over the channel at the index; false unless the index is below the count.
    bool Change(uint64_t ui64Index, const CRandomDefInpChElm& elm);
    // An index at or past the count removes nothing.
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_aElm.clear(); }
    void Clear() { m_aElm.clear(); }

    // Control channels (mode 2).
    uint64_t GetCtrlChNum() const;
    // Used channels (mode 1 or 2).
    uint64_t GetUseChNum() const;
    // Used channels with a present channel PSD that is a drive limit.
    uint64_t GetLimitChNum() const;
    // The positions, ascending, of the control channels, of the used channels, and of the used
    // channels with a channel PSD. Each empties the array first; false for a null array.
    bool GetCtrlInpChIndexList(IndexList* pIndex) const;
    bool GetUseInpChIndexList(IndexList* pIndex) const;
    bool GetMonPsdDefChIndexList(IndexList* pIndex) const;
    // A fresh input environment of the channel records of the used channels, in order,
    // assigned to `pInfo`; false only for a null target.
    bool CreateComEnvInpInfo(com_system::CComEnvInpInfo* pInfo) const;
    // Clears `pInfo`, names it and adds the channel record of every channel (with `bUsedOnly`,
    // of every channel whose mode is not 0) in order. False for a null target or an empty list.
    bool MakeNewEnvInpInfo(std::string strName, com_system::CComEnvInpInfo* pInfo, bool bUsedOnly) const;

    // Version 1, the channel count (64-bit), each channel. Reading empties the list first and
    // again when a channel fails. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    ElmList m_aElm;
};

}  // namespace j5_plus::random
