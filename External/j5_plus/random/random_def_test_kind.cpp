#include "random/random_def_test_kind.h"

#include "random/random_record_private.h"

#include <utility>

using namespace j5_plus::random;
using j5_plus::com_system::CComEnvInpInfo;
using j5_plus::com_system::CComEnvRmtCtrl;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;

j5_plus::random::CRandomDefTestKind::CRandomDefTestKind(CRandomDefTestKind&& src) noexcept
    : m_eTestKind(src.m_eTestKind), m_envExcSys(std::move(src.m_envExcSys)), m_bUseInpInfo(src.m_bUseInpInfo),
      m_envInpInfo(std::move(src.m_envInpInfo)), m_bUseRmtCtrl(src.m_bUseRmtCtrl),
      m_envRmtCtrl(std::move(src.m_envRmtCtrl))
{
    src.Clear();
}

CRandomDefTestKind& j5_plus::random::CRandomDefTestKind::operator=(const CRandomDefTestKind& src)
{
    if (this == &src)
        return *this;
    Clear();
    m_eTestKind = src.m_eTestKind;
    m_envExcSys = src.m_envExcSys;
    m_bUseInpInfo = src.m_bUseInpInfo;
    if (m_bUseInpInfo)
        m_envInpInfo = src.m_envInpInfo;
    m_bUseRmtCtrl = src.m_bUseRmtCtrl;
    if (m_bUseRmtCtrl)
        m_envRmtCtrl = src.m_envRmtCtrl;
    return *this;
}

CRandomDefTestKind& j5_plus::random::CRandomDefTestKind::operator=(CRandomDefTestKind&& src) noexcept
{
    if (this == &src)
        return *this;
    Clear();
    m_eTestKind = src.m_eTestKind;
    m_envExcSys = std::move(src.m_envExcSys);
    m_bUseInpInfo = src.m_bUseInpInfo;
    if (m_bUseInpInfo)
        m_envInpInfo = std::move(src.m_envInpInfo);
    m_bUseRmtCtrl = src.m_bUseRmtCtrl;
    if (m_bUseRmtCtrl)
        m_envRmtCtrl = std::move(src.m_envRmtCtrl);
    src.Clear();
    return *this;
}

j5_plus::random::CRandomDefTestKind::~CRandomDefTestKind() = default;

bool j5_plus::random::CRandomDefTestKind::operator==(const CRandomDefTestKind& other) const
{
    if (this == &other)
        return true;
    return m_eTestKind == other.m_eTestKind && m_envExcSys == other.m_envExcSys &&
           m_bUseInpInfo == other.m_bUseInpInfo && (!m_bUseInpInfo || m_envInpInfo == other.m_envInpInfo) &&
           m_bUseRmtCtrl == other.m_bUseRmtCtrl && (!m_bUseRmtCtrl || m_envRmtCtrl == other.m_envRmtCtrl);
}

void j5_plus::random::CRandomDefTestKind::Clear()
{
    m_eTestKind = TEST_KIND(0);
    m_envExcSys.Clear();
    m_bUseInpInfo = false;
    m_envInpInfo.Clear();
    m_bUseRmtCtrl = false;
    m_envRmtCtrl.Clear();
}

void j5_plus::random::CRandomDefTestKind::SetEnvInpInfo(const CComEnvInpInfo& inp)
{
    m_envInpInfo = inp;
    m_bUseInpInfo = true;
}

void j5_plus::random::CRandomDefTestKind::ReleaseEnvInpInfo()
{
    m_bUseInpInfo = false;
    m_envInpInfo.Clear();
}

void j5_plus::random::CRandomDefTestKind::SetEnvRmtCtrl(const CComEnvRmtCtrl& rmt)
{
    m_envRmtCtrl = rmt;
    m_bUseRmtCtrl = true;
}

void j5_plus::random::CRandomDefTestKind::ReleaseEnvRmtCtrl()
{
    m_bUseRmtCtrl = false;
    m_envRmtCtrl.Clear();
}

bool j5_plus::random::CRandomDefTestKind::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Enum(m_eTestKind).Part(m_envExcSys);
            io.Optional(m_bUseInpInfo, m_envInpInfo).Optional(m_bUseRmtCtrl, m_envRmtCtrl);
        });
}
