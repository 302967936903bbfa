#pragma once

#include "com_def/com_def_data_tol.h"
#include "common/data_array/data_array_float_t_private.h"
#include "random/random_def_ror_nbr_ex.h"
#include "random/random_def_sor_tones.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// What the editing side derives from a random test definition before sending it: the
// frequency of every analysis line, the profile and tolerance lines of every input channel
// with a profile of its own, and the tone data of a sine-on-random test. `CRandomDef` fills it
// with `CreateDefData()`. A plain value used by one thread at a time.
class CRandomDefData {
public:
    using ProfTolList = std::vector<com_def::CComDefDataProfTol>;

    CRandomDefData() = default;
    CRandomDefData(const CRandomDefData&) = default;
    // The source is left cleared.
    CRandomDefData(CRandomDefData&& src) noexcept;
    CRandomDefData& operator=(const CRandomDefData& src);
    CRandomDefData& operator=(CRandomDefData&& src) noexcept;
    virtual ~CRandomDefData();

    // The line frequencies, the channel entries in order, both flags and both parts whatever
    // the flags.
    bool operator==(const CRandomDefData& other) const;
    bool operator!=(const CRandomDefData& other) const { return !(*this == other); }

    void Clear();

    // Hz, lines 0 … n.
    const common::CDataArrayFloatT<double>& GetFreq() const { return m_aFreq; }
    void SetFreq(const common::CDataArrayFloatT<double>& aFreq) { m_aFreq = aFreq; }
    uint64_t GetTblNum() const { return m_aFreq.size(); }

    const ProfTolList& GetDefDataProfTolList() const { return m_aProfTol; }
    void SetDefDataProfTolList(const ProfTolList& aProfTol) { m_aProfTol = aProfTol; }
    uint64_t GetInpChNum() const { return m_aProfTol.size(); }
    // An index at or past the count gives an empty entry that belongs to no list (a write
    // through the non-const form is lost).
    const com_def::CComDefDataProfTol& GetInpChByIndex(uint64_t ui64Index) const;
    const com_def::CComDefDataProfTol& operator[](uint64_t ui64Index) const
    {
        return GetInpChByIndex(ui64Index);
    }
    com_def::CComDefDataProfTol& operator[](uint64_t ui64Index);
    void AddInpCh(const com_def::CComDefDataProfTol& entry) { m_aProfTol.push_back(entry); }
    void AddInpCh(com_def::CComDefDataProfTol&& entry) { m_aProfTol.push_back(std::move(entry)); }
    // Before the entry at the index; false (nothing changes) unless the index is below the count.
    bool InsertInpCh(uint64_t ui64Index, const com_def::CComDefDataProfTol& entry);
    bool InsertInpCh(uint64_t ui64Index, com_def::CComDefDataProfTol&& entry);
    // Copies over the entry at the index; false unless the index is below the count.
    bool ChangeInpCh(uint64_t ui64Index, const com_def::CComDefDataProfTol& entry);
    // An index at or past the count removes nothing.
    void DeleteInpChByIndex(uint64_t ui64Index);
    void DeleteInpChList() { m_aProfTol.clear(); }

    bool GetDefDataRorNbrExEnable() const { return m_bDefDataRorNbrExEnable; }
    const CRandomDefDataRorNbrEx& GetDefDataRorNbrEx() const { return m_defDataRorNbrEx; }
    void SetDefDataRorNbrEx(const CRandomDefDataRorNbrEx& data);
    void ReleaseDefDataRorNbrEx();
    bool GetDefDataSorTonesEnable() const { return m_bDefDataSorTonesEnable; }
    const CRandomDefDataSorTones& GetDefDataSorTones() const { return m_defDataSorTones; }
    void SetDefDataSorTones(const CRandomDefDataSorTones& data);
    void ReleaseDefDataSorTones();

    // Version 1, the line frequencies, the channel count (64-bit) and entries, then the two
    // parts as optional parts. Reading clears first and again on failure. False for a null
    // buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    common::CDataArrayFloatT<double> m_aFreq;
    ProfTolList m_aProfTol;
    bool m_bDefDataRorNbrExEnable = false;
    CRandomDefDataRorNbrEx m_defDataRorNbrEx;
    bool m_bDefDataSorTonesEnable = false;
    CRandomDefDataSorTones m_defDataSorTones;
};

}  // namespace j5_plus::random
