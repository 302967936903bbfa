#include "random/random_def_loop_check.h"

#include "random/random_record_private.h"

#include <tuple>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;

j5_plus::random::CRandomDefLoopCheck::CRandomDefLoopCheck(CRandomDefLoopCheck&& src) noexcept
    : CRandomDefLoopCheck(static_cast<const CRandomDefLoopCheck&>(src))
{
    src.Clear();
}

CRandomDefLoopCheck& j5_plus::random::CRandomDefLoopCheck::operator=(CRandomDefLoopCheck&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomDefLoopCheck&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::random::CRandomDefLoopCheck::~CRandomDefLoopCheck() = default;

bool j5_plus::random::CRandomDefLoopCheck::operator==(const CRandomDefLoopCheck& other) const
{
    if (this == &other)
        return true;
    return std::tie(m_eLoopCheck, m_dAmbMaxRat, m_dChkTransIni, m_dChkTransExec, m_dChkOverRat) ==
           std::tie(other.m_eLoopCheck, other.m_dAmbMaxRat, other.m_dChkTransIni, other.m_dChkTransExec,
                    other.m_dChkOverRat);
}

void j5_plus::random::CRandomDefLoopCheck::Clear()
{
    m_eLoopCheck = CHECK_MODE_NONE;
    m_dAmbMaxRat = 0.0;
    m_dChkTransIni = 0.0;
    m_dChkTransExec = 0.0;
    m_dChkOverRat = 0.0;
}

bool j5_plus::random::CRandomDefLoopCheck::SetLoopCheck(CHECK_MODE eMode)
{
    struct Preset {
        double dAmbMaxRat, dChkTransIni, dChkTransExec, dChkOverRat;
    };
    static constexpr Preset kPresets[] = {
        {0.4, 0.7, 0.5, 0.435},  // standard
        {0.8, 0.9, 0.6, 0.833},  // loose
        {0.2, 0.5, 0.4, 0.333},  // strict
    };
    m_eLoopCheck = eMode;
    switch (eMode) {
    case CHECK_MODE_NONE:
        Clear();
        return true;
    case CHECK_MODE_STANDARD:
    case CHECK_MODE_LOOSE:
    case CHECK_MODE_STRICT: {
        const Preset& p = kPresets[eMode - CHECK_MODE_STANDARD];
        m_dAmbMaxRat = p.dAmbMaxRat;
        m_dChkTransIni = p.dChkTransIni;
        m_dChkTransExec = p.dChkTransExec;
        m_dChkOverRat = p.dChkOverRat;
        return true;
    }
    case CHECK_MODE_SPECIFY:
        return true;
    default:
        return false;
    }
}

bool j5_plus::random::CRandomDefLoopCheck::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version()
                .Enum(m_eLoopCheck)
                .Val(m_dAmbMaxRat)
                .Val(m_dChkTransIni)
                .Val(m_dChkTransExec)
                .Val(m_dChkOverRat);
        });
}
