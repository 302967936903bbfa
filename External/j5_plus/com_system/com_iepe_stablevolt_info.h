#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_system {

// One IEPE channel after the board powered its sensor: where it sits, whether its bias
// voltage has settled and the voltage reached (V).
class CComIepeStablevoltInfoElm {
public:
    CComIepeStablevoltInfoElm() = default;
    CComIepeStablevoltInfoElm(const CComIepeStablevoltInfoElm&) = default;
    CComIepeStablevoltInfoElm(CComIepeStablevoltInfoElm&&) noexcept = default;
    virtual ~CComIepeStablevoltInfoElm() = default;
    virtual CComIepeStablevoltInfoElm& operator=(CComIepeStablevoltInfoElm&& src) noexcept;
    virtual CComIepeStablevoltInfoElm& operator=(const CComIepeStablevoltInfoElm& src);

    // The voltages need only be close: |a - b| <= max(1, |a|, |b|) x 2^-23, an absolute
    // tolerance within 1 V of zero and a relative one above.
    virtual bool operator==(const CComIepeStablevoltInfoElm& other) const;
    virtual bool operator!=(const CComIepeStablevoltInfoElm& other) const { return !(*this == other); }

    virtual void Clear();

    uint32_t GetModuleID() const { return m_ui32ModuleID; }
    void SetModuleID(uint32_t ui32ModuleID) { m_ui32ModuleID = ui32ModuleID; }
    uint32_t GetChIndex() const { return m_ui32ChIndex; }
    void SetChIndex(uint32_t ui32ChIndex) { m_ui32ChIndex = ui32ChIndex; }
    bool GetReadyFlag() const { return m_bReadyFlag; }
    void SetReadyFlag(bool bReady) { m_bReadyFlag = bReady; }
    double GetVolt() const { return m_dVolt; }
    void SetVolt(double dVolt) { m_dVolt = dVolt; }

    // Writes in writing mode, reads once finalized. False for a null buffer or at the first
    // failed item; a failed read leaves the channel cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    uint32_t m_ui32ModuleID = 0;
    uint32_t m_ui32ChIndex = 0;
    bool m_bReadyFlag = false;
    double m_dVolt = 0.0;
};

// The outcome of one wait for the IEPE bias voltages to settle, filled by the board access
// and sent to the PC side. Unlike the other records its two kinds travel as 32-bit values.
class CComIepeStablevoltInfo {
public:
    enum STATUS_KIND : int32_t {
        STATUS_KIND_NONE = 0,  // no wait made yet
        STATUS_KIND_WAITING = 1,
        STATUS_KIND_FINISHED = 2,
    };
    enum FINISH_KIND : int32_t {
        FINISH_KIND_NONE = 0,     // not ended
        FINISH_KIND_SETTLED = 1,  // the board signalled the end of settling
        FINISH_KIND_TIMEOUT = 2,  // the wait ran out of time
        FINISH_KIND_NO_WAIT = 3,  // no wait was made
    };
    using ElmArray = std::vector<CComIepeStablevoltInfoElm>;

    CComIepeStablevoltInfo() = default;
    CComIepeStablevoltInfo(const CComIepeStablevoltInfo&) = default;
    CComIepeStablevoltInfo(CComIepeStablevoltInfo&&) noexcept = default;
    virtual ~CComIepeStablevoltInfo() = default;
    virtual CComIepeStablevoltInfo& operator=(CComIepeStablevoltInfo&& src) noexcept;
    virtual CComIepeStablevoltInfo& operator=(const CComIepeStablevoltInfo& src);

    virtual bool operator==(const CComIepeStablevoltInfo& other) const;
    virtual bool operator!=(const CComIepeStablevoltInfo& other) const { return !(*this == other); }

    // An index not below the count throws `std::out_of_range`.
    virtual const CComIepeStablevoltInfoElm& operator[](uint64_t ui64Index) const;
    virtual CComIepeStablevoltInfoElm& operator[](uint64_t ui64Index);

    // Both kinds back to 0 and the channels removed.
    virtual void Clear();
    // The channels only.
    void DeleteAll() { m_aElm.clear(); }

    STATUS_KIND GetStatusKind() const { return m_eStatusKind; }
    void SetStatusKind(STATUS_KIND eKind) { m_eStatusKind = eKind; }
    FINISH_KIND GetFinishKind() const { return m_eFinishKind; }
    void SetFinishKind(FINISH_KIND eKind) { m_eFinishKind = eKind; }

    void Add(const CComIepeStablevoltInfoElm& elm) { m_aElm.push_back(elm); }
    void Add(CComIepeStablevoltInfoElm&& elm) { m_aElm.push_back(std::move(elm)); }
    uint64_t GetElmNum() const { return m_aElm.size(); }
    const CComIepeStablevoltInfoElm& GetElmByIndex(uint64_t ui64Index) const { return (*this)[ui64Index]; }
    CComIepeStablevoltInfoElm& GetElmByIndex(uint64_t ui64Index) { return (*this)[ui64Index]; }
    const ElmArray& GetComIepeStablevoltInfoElmArray() const { return m_aElm; }

    // Writes in writing mode, reads once finalized. False for a null buffer or at the first
    // failed item; a failed read leaves the record cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    STATUS_KIND m_eStatusKind = STATUS_KIND_NONE;
    FINISH_KIND m_eFinishKind = FINISH_KIND_NONE;
    ElmArray m_aElm;
};

}  // namespace j5_plus::com_system
