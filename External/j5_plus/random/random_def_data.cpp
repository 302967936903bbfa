#include "random/random_def_data.h"

#include "random/random_record_private.h"

#include <utility>

using namespace j5_plus::random;
using j5_plus::com_def::CComDefDataProfTol;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;

namespace {

// Version, a tolerance of version, an empty abort-upper array (12 bytes) and three flags, and
// an empty observation array: the smallest channel entry.
constexpr uint64_t kProfTolMinWireSize = 4 + (4 + 12 + 3) + 12;

}  // namespace

j5_plus::random::CRandomDefData::CRandomDefData(CRandomDefData&& src) noexcept
    : m_aFreq(std::move(src.m_aFreq)), m_aProfTol(std::move(src.m_aProfTol)),
      m_bDefDataRorNbrExEnable(src.m_bDefDataRorNbrExEnable),
      m_defDataRorNbrEx(std::move(src.m_defDataRorNbrEx)),
      m_bDefDataSorTonesEnable(src.m_bDefDataSorTonesEnable),
      m_defDataSorTones(std::move(src.m_defDataSorTones))
{
    src.Clear();
}

CRandomDefData& j5_plus::random::CRandomDefData::operator=(const CRandomDefData& src)
{
    if (this != &src) {
        CRandomDefData copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDefData& j5_plus::random::CRandomDefData::operator=(CRandomDefData&& src) noexcept
{
    if (this != &src) {
        m_aFreq = std::move(src.m_aFreq);
        m_aProfTol = std::move(src.m_aProfTol);
        m_bDefDataRorNbrExEnable = src.m_bDefDataRorNbrExEnable;
        m_defDataRorNbrEx = std::move(src.m_defDataRorNbrEx);
        m_bDefDataSorTonesEnable = src.m_bDefDataSorTonesEnable;
        m_defDataSorTones = std::move(src.m_defDataSorTones);
        src.Clear();
    }
    return *this;
}

j5_plus::random::CRandomDefData::~CRandomDefData() = default;

bool j5_plus::random::CRandomDefData::operator==(const CRandomDefData& other) const
{
    return this == &other || (m_aFreq == other.m_aFreq && m_aProfTol == other.m_aProfTol &&
                              m_bDefDataRorNbrExEnable == other.m_bDefDataRorNbrExEnable &&
                              m_defDataRorNbrEx == other.m_defDataRorNbrEx &&
                              m_bDefDataSorTonesEnable == other.m_bDefDataSorTonesEnable &&
                              m_defDataSorTones == other.m_defDataSorTones);
}

void j5_plus::random::CRandomDefData::Clear()
{
    m_aFreq.clear();
    m_aProfTol.clear();
    m_bDefDataRorNbrExEnable = false;
    m_defDataRorNbrEx.Clear();
    m_bDefDataSorTonesEnable = false;
    m_defDataSorTones.Clear();
}

const CComDefDataProfTol& j5_plus::random::CRandomDefData::GetInpChByIndex(uint64_t ui64Index) const
{
    return record_private::ElmOrDefault(m_aProfTol, ui64Index);
}

CComDefDataProfTol& j5_plus::random::CRandomDefData::operator[](uint64_t ui64Index)
{
    return record_private::ElmOrDetached(m_aProfTol, ui64Index);
}

bool j5_plus::random::CRandomDefData::InsertInpCh(uint64_t ui64Index, const CComDefDataProfTol& entry)
{
    return record_private::InsertAt(m_aProfTol, ui64Index, CComDefDataProfTol(entry));
}

bool j5_plus::random::CRandomDefData::InsertInpCh(uint64_t ui64Index, CComDefDataProfTol&& entry)
{
    return record_private::InsertAt(m_aProfTol, ui64Index, std::move(entry));
}

bool j5_plus::random::CRandomDefData::ChangeInpCh(uint64_t ui64Index, const CComDefDataProfTol& entry)
{
    return record_private::ChangeAt(m_aProfTol, ui64Index, entry);
}

void j5_plus::random::CRandomDefData::DeleteInpChByIndex(uint64_t ui64Index)
{
    record_private::EraseAt(m_aProfTol, ui64Index);
}

void j5_plus::random::CRandomDefData::SetDefDataRorNbrEx(const CRandomDefDataRorNbrEx& data)
{
    m_defDataRorNbrEx = data;
    m_bDefDataRorNbrExEnable = true;
}

void j5_plus::random::CRandomDefData::ReleaseDefDataRorNbrEx()
{
    m_bDefDataRorNbrExEnable = false;
    m_defDataRorNbrEx.Clear();
}

void j5_plus::random::CRandomDefData::SetDefDataSorTones(const CRandomDefDataSorTones& data)
{
    m_defDataSorTones = data;
    m_bDefDataSorTonesEnable = true;
}

void j5_plus::random::CRandomDefData::ReleaseDefDataSorTones()
{
    m_bDefDataSorTonesEnable = false;
    m_defDataSorTones.Clear();
}

bool j5_plus::random::CRandomDefData::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Part(m_aFreq).List(m_aProfTol, kProfTolMinWireSize);
            io.Optional(m_bDefDataRorNbrExEnable, m_defDataRorNbrEx)
                .Optional(m_bDefDataSorTonesEnable, m_defDataSorTones);
        });
}
