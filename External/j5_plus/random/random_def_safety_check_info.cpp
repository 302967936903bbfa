#include "random/random_def_safety_check_info.h"

#include "random/random_record_private.h"

#include <utility>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;

j5_plus::random::CRandomDefSafetyCheckInfo::CRandomDefSafetyCheckInfo(CRandomDefSafetyCheckInfo&& src)
    : m_info(src.m_info)
{
}

CRandomDefSafetyCheckInfo&
j5_plus::random::CRandomDefSafetyCheckInfo::operator=(const CRandomDefSafetyCheckInfo& src)
{
    if (this != &src) {
        m_info.Clear();
        m_info = src.m_info;
    }
    return *this;
}

CRandomDefSafetyCheckInfo&
j5_plus::random::CRandomDefSafetyCheckInfo::operator=(CRandomDefSafetyCheckInfo&& src) noexcept
{
    if (this != &src) {
        m_info.Clear();
        m_info = std::move(src.m_info);
    }
    return *this;
}

j5_plus::random::CRandomDefSafetyCheckInfo::~CRandomDefSafetyCheckInfo() = default;

bool j5_plus::random::CRandomDefSafetyCheckInfo::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); }, [this](CRecordIo& io) { io.Version().Part(m_info); });
}
