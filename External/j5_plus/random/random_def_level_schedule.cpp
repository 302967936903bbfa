#include "random/random_def_level_schedule.h"

#include "random/random_record_private.h"

#include <utility>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;

namespace {

// Version, level, time and loosening: the wire size of one step.
constexpr uint64_t kElmWireSize = 4 + 8 + 4 + 8;

}  // namespace

// --- CRandomDefLevelScheduleElm ---

j5_plus::random::CRandomDefLevelScheduleElm::CRandomDefLevelScheduleElm(
    CRandomDefLevelScheduleElm&& src) noexcept
    : CRandomDefLevelScheduleElm(static_cast<const CRandomDefLevelScheduleElm&>(src))
{
    src.Clear();
}

CRandomDefLevelScheduleElm&
j5_plus::random::CRandomDefLevelScheduleElm::operator=(CRandomDefLevelScheduleElm&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomDefLevelScheduleElm&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::random::CRandomDefLevelScheduleElm::~CRandomDefLevelScheduleElm() = default;

bool j5_plus::random::CRandomDefLevelScheduleElm::operator==(const CRandomDefLevelScheduleElm& other) const
{
    return this == &other || (m_dLevel == other.m_dLevel && m_ui32Time == other.m_ui32Time &&
                              m_dTolLooseAdj == other.m_dTolLooseAdj);
}

void j5_plus::random::CRandomDefLevelScheduleElm::Clear()
{
    m_dLevel = 0.0;
    m_ui32Time = 0;
    m_dTolLooseAdj = 0.0;
}

bool j5_plus::random::CRandomDefLevelScheduleElm::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) { io.Version().Val(m_dLevel).Val(m_ui32Time).Val(m_dTolLooseAdj); });
}

// --- CRandomDefLevelSchedule ---

j5_plus::random::CRandomDefLevelSchedule::CRandomDefLevelSchedule(CRandomDefLevelSchedule&& src) noexcept
    : m_aElm(std::move(src.m_aElm))
{
    src.m_aElm.clear();
}

CRandomDefLevelSchedule&
j5_plus::random::CRandomDefLevelSchedule::operator=(const CRandomDefLevelSchedule& src)
{
    if (this != &src) {
        Clear();
        m_aElm = src.m_aElm;
    }
    return *this;
}

CRandomDefLevelSchedule&
j5_plus::random::CRandomDefLevelSchedule::operator=(CRandomDefLevelSchedule&& src) noexcept
{
    if (this != &src) {
        m_aElm = std::move(src.m_aElm);
        src.m_aElm.clear();
    }
    return *this;
}

j5_plus::random::CRandomDefLevelSchedule::~CRandomDefLevelSchedule() = default;

bool j5_plus::random::CRandomDefLevelSchedule::operator==(const CRandomDefLevelSchedule& other) const
{
    return this == &other || m_aElm == other.m_aElm;
}

const CRandomDefLevelScheduleElm&
j5_plus::random::CRandomDefLevelSchedule::GetElmByIndex(uint64_t ui64Index) const
{
    return record_private::ElmOrDefault(m_aElm, ui64Index);
}

CRandomDefLevelScheduleElm& j5_plus::random::CRandomDefLevelSchedule::operator[](uint64_t ui64Index)
{
    return record_private::ElmOrDetached(m_aElm, ui64Index);
}

bool j5_plus::random::CRandomDefLevelSchedule::Insert(uint64_t ui64Index,
                                                      const CRandomDefLevelScheduleElm& elm)
{
    return record_private::InsertAt(m_aElm, ui64Index, CRandomDefLevelScheduleElm(elm));
}

bool j5_plus::random::CRandomDefLevelSchedule::Insert(uint64_t ui64Index, CRandomDefLevelScheduleElm&& elm)
{
    return record_private::InsertAt(m_aElm, ui64Index, std::move(elm));
}

bool j5_plus::random::CRandomDefLevelSchedule::Change(uint64_t ui64Index,
                                                      const CRandomDefLevelScheduleElm& elm)
{
    return record_private::ChangeAt(m_aElm, ui64Index, elm);
}

void j5_plus::random::CRandomDefLevelSchedule::DeleteElmByIndex(uint64_t ui64Index)
{
    record_private::EraseAt(m_aElm, ui64Index);
}

uint32_t j5_plus::random::CRandomDefLevelSchedule::GetTestTime() const
{
    uint32_t ui32Sum = 0;
    for (const CRandomDefLevelScheduleElm& elm : m_aElm)
        ui32Sum += elm.GetTime();
    return ui32Sum;
}

bool j5_plus::random::CRandomDefLevelSchedule::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); }, [this](CRecordIo& io) { io.Version().List(m_aElm, kElmWireSize); });
}
