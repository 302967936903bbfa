#include "random/random_def_aux.h"

#include "random/random_record_private.h"

#include <tuple>
#include <utility>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::common::CUnitCtrl;
using j5_plus::random::record_private::CRecordIo;

namespace {

// Version, module, channel, type, the four range values and `Log`: the smallest output.
constexpr uint64_t kElmMinWireSize = 4 + 4 + 4 + 8 + 4 * 8 + 1;

}  // namespace

// --- CRandomDefAuxElm ---

j5_plus::random::CRandomDefAuxElm::CRandomDefAuxElm(CRandomDefAuxElm&& src) noexcept
    : CRandomDefAuxElm(static_cast<const CRandomDefAuxElm&>(src))
{
    src.Clear();
}

CRandomDefAuxElm& j5_plus::random::CRandomDefAuxElm::operator=(CRandomDefAuxElm&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomDefAuxElm&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::random::CRandomDefAuxElm::~CRandomDefAuxElm() = default;

bool j5_plus::random::CRandomDefAuxElm::operator==(const CRandomDefAuxElm& other) const
{
    if (this == &other)
        return true;
    const auto tie = [](const CRandomDefAuxElm& r) {
        return std::tie(r.m_ui32ModuleID, r.m_ui32ChNo, r.m_eAuxInfoType, r.m_ui32InpChIndex, r.m_eUnitMode,
                        r.m_dMinData, r.m_dMaxData, r.m_dMinDrive, r.m_dMaxDrive, r.m_bLog);
    };
    return tie(*this) == tie(other);
}

void j5_plus::random::CRandomDefAuxElm::Clear()
{
    m_ui32ModuleID = 0;
    m_ui32ChNo = 0;
    m_eAuxInfoType = AUXINFO_TYPE_NONE;
    m_ui32InpChIndex = 0;
    m_eUnitMode = CUnitCtrl::DIM_CODE_NONE;
    m_dMinData = 0.0;
    m_dMaxData = 0.0;
    m_dMinDrive = 0.0;
    m_dMaxDrive = 0.0;
    m_bLog = false;
}

bool j5_plus::random::CRandomDefAuxElm::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_ui32ModuleID).Val(m_ui32ChNo).Enum(m_eAuxInfoType);
            if (!io.IsOk())
                return;
            switch (m_eAuxInfoType) {
            case AUXINFO_TYPE_NONE:
            case AUXINFO_TYPE_DRIVE_RMS:
                break;
            case AUXINFO_TYPE_REF_RMS:
            case AUXINFO_TYPE_RESP_RMS:
                io.Enum(m_eUnitMode);
                break;
            case AUXINFO_TYPE_INPCH_RMS:
                io.Val(m_ui32InpChIndex).Enum(m_eUnitMode);
                break;
            default:
                io.Fail();
                return;
            }
            io.Val(m_dMinData).Val(m_dMaxData).Val(m_dMinDrive).Val(m_dMaxDrive).Val(m_bLog);
        });
}

// --- CRandomDefAux ---

j5_plus::random::CRandomDefAux::CRandomDefAux(CRandomDefAux&& src) noexcept
    : m_ui32ModuleID(src.m_ui32ModuleID), m_ui32ChNo(src.m_ui32ChNo),
      m_bStopAuxOutInPause(src.m_bStopAuxOutInPause), m_aElm(std::move(src.m_aElm))
{
    src.Clear();
}

CRandomDefAux& j5_plus::random::CRandomDefAux::operator=(const CRandomDefAux& src)
{
    if (this != &src) {
        Clear();
        m_ui32ModuleID = src.m_ui32ModuleID;
        m_ui32ChNo = src.m_ui32ChNo;
        m_bStopAuxOutInPause = src.m_bStopAuxOutInPause;
        m_aElm = src.m_aElm;
    }
    return *this;
}

CRandomDefAux& j5_plus::random::CRandomDefAux::operator=(CRandomDefAux&& src) noexcept
{
    if (this != &src) {
        m_ui32ModuleID = src.m_ui32ModuleID;
        m_ui32ChNo = src.m_ui32ChNo;
        m_bStopAuxOutInPause = src.m_bStopAuxOutInPause;
        m_aElm = std::move(src.m_aElm);
        src.Clear();
    }
    return *this;
}

j5_plus::random::CRandomDefAux::~CRandomDefAux() = default;

bool j5_plus::random::CRandomDefAux::operator==(const CRandomDefAux& other) const
{
    return this == &other || (m_ui32ModuleID == other.m_ui32ModuleID && m_ui32ChNo == other.m_ui32ChNo &&
                              m_bStopAuxOutInPause == other.m_bStopAuxOutInPause && m_aElm == other.m_aElm);
}

const CRandomDefAuxElm& j5_plus::random::CRandomDefAux::GetElmByIndex(uint64_t ui64Index) const
{
    return record_private::ElmOrDefault(m_aElm, ui64Index);
}

CRandomDefAuxElm& j5_plus::random::CRandomDefAux::operator[](uint64_t ui64Index)
{
    return record_private::ElmOrDetached(m_aElm, ui64Index);
}

bool j5_plus::random::CRandomDefAux::Insert(uint64_t ui64Index, const CRandomDefAuxElm& elm)
{
    return record_private::InsertAt(m_aElm, ui64Index, CRandomDefAuxElm(elm));
}

bool j5_plus::random::CRandomDefAux::Insert(uint64_t ui64Index, CRandomDefAuxElm&& elm)
{
    return record_private::InsertAt(m_aElm, ui64Index, std::move(elm));
}

bool j5_plus::random::CRandomDefAux::Change(uint64_t ui64Index, const CRandomDefAuxElm& elm)
{
    return record_private::ChangeAt(m_aElm, ui64Index, elm);
}

void j5_plus::random::CRandomDefAux::DeleteElmByIndex(uint64_t ui64Index)
{
    record_private::EraseAt(m_aElm, ui64Index);
}

void j5_plus::random::CRandomDefAux::Clear()
{
    m_ui32ModuleID = 0;
    m_ui32ChNo = 0;
    m_bStopAuxOutInPause = false;
    m_aElm.clear();
}

bool j5_plus::random::CRandomDefAux::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version()
                .Val(m_ui32ModuleID)
                .Val(m_ui32ChNo)
                .Val(m_bStopAuxOutInPause)
                .List(m_aElm, kElmMinWireSize);
        });
}
