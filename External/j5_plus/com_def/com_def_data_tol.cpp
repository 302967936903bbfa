#include "com_def/com_def_data_tol.h"

#include "common/serial_data.h"

#include <utility>

using namespace j5_plus::com_def;
using j5_plus::common::CSerialData;

namespace {

constexpr uint32_t kVersion = 1;

// A band behind its flag: the flag as one byte, the band only when set.
bool WriteOptional(CSerialData& serial, bool bEnable, CComDefDataTol::CDataArray& aBand)
{
    return serial.Write(bEnable) && (!bEnable || aBand.Serialize(&serial));
}

bool ReadOptional(CSerialData& serial, bool& bEnable, CComDefDataTol::CDataArray& aBand)
{
    return serial.Read(&bEnable) && (!bEnable || aBand.Serialize(&serial));
}

}  // namespace

j5_plus::com_def::CComDefDataTol::CComDefDataTol(CComDefDataTol&& src) noexcept
    : m_aAbortUpper(std::move(src.m_aAbortUpper)), m_bAbortLowerEnable(src.m_bAbortLowerEnable),
      m_aAbortLower(std::move(src.m_aAbortLower)), m_bAlarmUpperEnable(src.m_bAlarmUpperEnable),
      m_aAlarmUpper(std::move(src.m_aAlarmUpper)), m_bAlarmLowerEnable(src.m_bAlarmLowerEnable),
      m_aAlarmLower(std::move(src.m_aAlarmLower))
{
    src.Clear();
}

CComDefDataTol& j5_plus::com_def::CComDefDataTol::operator=(const CComDefDataTol& src)
{
    if (this == &src)
        return *this;
    Clear();
    LclTakeEnabled(src);
    return *this;
}

CComDefDataTol& j5_plus::com_def::CComDefDataTol::operator=(CComDefDataTol&& src) noexcept
{
    if (this == &src)
        return *this;
    Clear();
    m_aAbortUpper = std::move(src.m_aAbortUpper);
    m_bAbortLowerEnable = src.m_bAbortLowerEnable;
    m_bAlarmUpperEnable = src.m_bAlarmUpperEnable;
    m_bAlarmLowerEnable = src.m_bAlarmLowerEnable;
    if (m_bAbortLowerEnable)
        m_aAbortLower = std::move(src.m_aAbortLower);
    if (m_bAlarmUpperEnable)
        m_aAlarmUpper = std::move(src.m_aAlarmUpper);
    if (m_bAlarmLowerEnable)
        m_aAlarmLower = std::move(src.m_aAlarmLower);
    src.Clear();
    return *this;
}

j5_plus::com_def::CComDefDataTol::~CComDefDataTol() = default;

bool j5_plus::com_def::CComDefDataTol::operator==(const CComDefDataTol& other) const
{
    if (this == &other)
        return true;
    if (m_aAbortUpper != other.m_aAbortUpper || m_bAbortLowerEnable != other.m_bAbortLowerEnable ||
        m_bAlarmUpperEnable != other.m_bAlarmUpperEnable || m_bAlarmLowerEnable != other.m_bAlarmLowerEnable)
        return false;
    return (!m_bAbortLowerEnable || m_aAbortLower == other.m_aAbortLower) &&
           (!m_bAlarmUpperEnable || m_aAlarmUpper == other.m_aAlarmUpper) &&
           (!m_bAlarmLowerEnable || m_aAlarmLower == other.m_aAlarmLower);
}

void j5_plus::com_def::CComDefDataTol::Clear()
{
    m_aAbortUpper.clear();
    m_bAbortLowerEnable = false;
    m_aAbortLower.clear();
    m_bAlarmUpperEnable = false;
    m_aAlarmUpper.clear();
    m_bAlarmLowerEnable = false;
    m_aAlarmLower.clear();
}

void j5_plus::com_def::CComDefDataTol::SetAbortLower(const CDataArray& aBand)
{
    m_bAbortLowerEnable = true;
    m_aAbortLower = aBand;
}

void j5_plus::com_def::CComDefDataTol::SetAlarmUpper(const CDataArray& aBand)
{
    m_bAlarmUpperEnable = true;
    m_aAlarmUpper = aBand;
}

void j5_plus::com_def::CComDefDataTol::SetAlarmLower(const CDataArray& aBand)
{
    m_bAlarmLowerEnable = true;
    m_aAlarmLower = aBand;
}

bool j5_plus::com_def::CComDefDataTol::CopyAbortUpper(const CDataArray& src, uint64_t ui64SrcStart,
                                                      uint64_t ui64DstStart, uint64_t ui64Count)
{
    return m_aAbortUpper.Copy(src, ui64SrcStart, ui64DstStart, ui64Count);
}

bool j5_plus::com_def::CComDefDataTol::CopyAbortLower(const CDataArray& src, uint64_t ui64SrcStart,
                                                      uint64_t ui64DstStart, uint64_t ui64Count)
{
    return m_aAbortLower.Copy(src, ui64SrcStart, ui64DstStart, ui64Count);
}

bool j5_plus::com_def::CComDefDataTol::CopyAlarmUpper(const CDataArray& src, uint64_t ui64SrcStart,
                                                      uint64_t ui64DstStart, uint64_t ui64Count)
{
    return m_aAlarmUpper.Copy(src, ui64SrcStart, ui64DstStart, ui64Count);
}

bool j5_plus::com_def::CComDefDataTol::CopyAlarmLower(const CDataArray& src, uint64_t ui64SrcStart,
                                                      uint64_t ui64DstStart, uint64_t ui64Count)
{
    return m_aAlarmLower.Copy(src, ui64SrcStart, ui64DstStart, ui64Count);
}

bool j5_plus::com_def::CComDefDataTol::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return LclWrite(*pSerial);
    Clear();
    if (LclRead(*pSerial))
        return true;
    Clear();
    return false;
}

void j5_plus::com_def::CComDefDataTol::LclTakeEnabled(const CComDefDataTol& src)
{
    m_aAbortUpper = src.m_aAbortUpper;
    m_bAbortLowerEnable = src.m_bAbortLowerEnable;
    m_bAlarmUpperEnable = src.m_bAlarmUpperEnable;
    m_bAlarmLowerEnable = src.m_bAlarmLowerEnable;
    if (m_bAbortLowerEnable)
        m_aAbortLower = src.m_aAbortLower;
    if (m_bAlarmUpperEnable)
        m_aAlarmUpper = src.m_aAlarmUpper;
    if (m_bAlarmLowerEnable)
        m_aAlarmLower = src.m_aAlarmLower;
}

bool j5_plus::com_def::CComDefDataTol::LclWrite(CSerialData& serial)
{
    return serial.Write(kVersion) && m_aAbortUpper.Serialize(&serial) &&
           WriteOptional(serial, m_bAbortLowerEnable, m_aAbortLower) &&
           WriteOptional(serial, m_bAlarmUpperEnable, m_aAlarmUpper) &&
           WriteOptional(serial, m_bAlarmLowerEnable, m_aAlarmLower);
}

bool j5_plus::com_def::CComDefDataTol::LclRead(CSerialData& serial)
{
    uint32_t ui32Version = 0;
    return serial.Read(&ui32Version) && m_aAbortUpper.Serialize(&serial) &&
           ReadOptional(serial, m_bAbortLowerEnable, m_aAbortLower) &&
           ReadOptional(serial, m_bAlarmUpperEnable, m_aAlarmUpper) &&
           ReadOptional(serial, m_bAlarmLowerEnable, m_aAlarmLower);
}

j5_plus::com_def::CComDefDataProfTol::CComDefDataProfTol(CComDefDataProfTol&& src) noexcept
    : CComDefDataTol(std::move(src)), m_aObserve(std::move(src.m_aObserve))
{
    src.m_aObserve.clear();
}

CComDefDataProfTol& j5_plus::com_def::CComDefDataProfTol::operator=(const CComDefDataProfTol& src)
{
    if (this == &src)
        return *this;
    CComDefDataTol::operator=(src);
    m_aObserve = src.m_aObserve;
    return *this;
}

CComDefDataProfTol& j5_plus::com_def::CComDefDataProfTol::operator=(CComDefDataProfTol&& src) noexcept
{
    if (this == &src)
        return *this;
    CComDefDataTol::operator=(std::move(src));
    m_aObserve = std::move(src.m_aObserve);
    src.m_aObserve.clear();
    return *this;
}

j5_plus::com_def::CComDefDataProfTol::~CComDefDataProfTol() = default;

bool j5_plus::com_def::CComDefDataProfTol::operator==(const CComDefDataProfTol& other) const
{
    if (this == &other)
        return true;
    return CComDefDataTol::operator==(other) && m_aObserve == other.m_aObserve;
}

void j5_plus::com_def::CComDefDataProfTol::Clear()
{
    CComDefDataTol::Clear();
    m_aObserve.clear();
}

bool j5_plus::com_def::CComDefDataProfTol::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && CComDefDataTol::Serialize(pSerial) &&
               m_aObserve.Serialize(pSerial);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && CComDefDataTol::Serialize(pSerial) && m_aObserve.Serialize(pSerial))
        return true;
    Clear();
    return false;
}
