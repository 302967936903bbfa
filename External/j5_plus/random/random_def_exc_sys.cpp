#include "random/random_def_exc_sys.h"

#include "random/random_record_private.h"

#include <tuple>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;
namespace rndconst = j5_plus::com_random::comrandom_def_const;

j5_plus::random::CRandomDefExcSys::CRandomDefExcSys(CRandomDefExcSys&& src) noexcept
    : CRandomDefExcSys(static_cast<const CRandomDefExcSys&>(src))
{
    src.Clear();
}

CRandomDefExcSys& j5_plus::random::CRandomDefExcSys::operator=(CRandomDefExcSys&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomDefExcSys&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::random::CRandomDefExcSys::~CRandomDefExcSys() = default;

bool j5_plus::random::CRandomDefExcSys::operator==(const CRandomDefExcSys& other) const
{
    if (this == &other)
        return true;
    const auto tie = [](const CRandomDefExcSys& r) {
        return std::tie(r.m_dIniDrv, r.m_eClippingType, r.m_eSoftClipMode, r.m_dSoftCfIni, r.m_dClipSigma,
                        r.m_dClipVoltage, r.m_bClipAbortRatSpecify, r.m_dClipAbortRat, r.m_eHpfType,
                        r.m_dHpfCutoff, r.m_bAveNumEnable, r.m_ui32AveNum);
    };
    return tie(*this) == tie(other);
}

void j5_plus::random::CRandomDefExcSys::Clear()
{
    m_dIniDrv = 0.0;
    m_eClippingType = rndconst::CLIPPING_TYPE_NONE;
    m_eSoftClipMode = SOFT_CLIP_MODE(0);
    m_dSoftCfIni = 0.0;
    m_dClipSigma = 0.0;
    m_dClipVoltage = 0.0;
    m_bClipAbortRatSpecify = false;
    m_dClipAbortRat = 0.0;
    m_eHpfType = rndconst::HPF_TYPE_NONE;
    m_dHpfCutoff = 0.0;
    m_bAveNumEnable = false;
    m_ui32AveNum = 0;
}

bool j5_plus::random::CRandomDefExcSys::SetClipSigma(CLIPPING_TYPE eType, SOFT_CLIP_MODE eMode, double dValue)
{
    m_eClippingType = eType;
    switch (eType) {
    case rndconst::CLIPPING_TYPE_NONE:
        m_eSoftClipMode = SOFT_CLIP_MODE(0);
        m_dSoftCfIni = 0.0;
        m_dClipSigma = 0.0;
        return true;
    case rndconst::CLIPPING_TYPE_SIGMA:
        m_eSoftClipMode = SOFT_CLIP_MODE(0);
        m_dSoftCfIni = 0.0;
        m_dClipSigma = dValue;
        return true;
    case rndconst::CLIPPING_TYPE_SOFT:
        m_eSoftClipMode = eMode;
        m_dSoftCfIni = dValue;
        m_dClipSigma = 0.0;
        return true;
    default:
        return false;
    }
}

bool j5_plus::random::CRandomDefExcSys::SetHpfType(HPF_TYPE eType, double dCutoff)
{
    m_eHpfType = eType;
    switch (eType) {
    case rndconst::HPF_TYPE_NONE:
        m_dHpfCutoff = 0.0;
        return true;
    case rndconst::HPF_TYPE_AUTO:
        m_dHpfCutoff = dCutoff;
        return true;
    case rndconst::HPF_TYPE_FIXED:
        if (dCutoff == 0.0)
            return false;
        m_dHpfCutoff = dCutoff;
        return true;
    default:
        return false;
    }
}

bool j5_plus::random::CRandomDefExcSys::SetAveNum(bool bEnable, uint32_t ui32AveNum)
{
    m_bAveNumEnable = bEnable;
    if (!bEnable) {
        m_ui32AveNum = 1;
        return true;
    }
    if (ui32AveNum == 0)
        return false;
    m_ui32AveNum = ui32AveNum;
    return true;
}

bool j5_plus::random::CRandomDefExcSys::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_dIniDrv).Enum(m_eClippingType);
            if (!io.IsOk())
                return;
            switch (m_eClippingType) {
            case rndconst::CLIPPING_TYPE_NONE:
                break;
            case rndconst::CLIPPING_TYPE_SIGMA:
                io.Val(m_dClipSigma);
                break;
            case rndconst::CLIPPING_TYPE_SOFT:
                io.Enum(m_eSoftClipMode).Val(m_dSoftCfIni);
                break;
            default:
                io.Fail();
                return;
            }
            io.Val(m_dClipVoltage)
                .Val(m_bClipAbortRatSpecify)
                .Val(m_dClipAbortRat)
                .Enum(m_eHpfType)
                .Val(m_dHpfCutoff);
            io.Val(m_bAveNumEnable);
            if (io.IsOk() && m_bAveNumEnable)
                io.Val(m_ui32AveNum);
        });
}
