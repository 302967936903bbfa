#include "data_edit_log/data_edit_log_param.h"

#include "common/serial_data.h"

using namespace j5_plus::data_edit_log;
using j5_plus::common::CSerialData;

namespace {

constexpr uint32_t kVersion = 1;

}  // namespace

j5_plus::data_edit_log::CDataEditLogParam::~CDataEditLogParam() = default;

template <typename TRec>
j5_plus::data_edit_log::CDataEditLogParamRecT<TRec>::~CDataEditLogParamRecT() = default;

template <typename TRec>
bool j5_plus::data_edit_log::CDataEditLogParamRecT<TRec>::operator==(const CDataEditLogParamRecT& other) const
{
    return this == &other || m_rec == other.m_rec;
}

template <typename TRec>
void j5_plus::data_edit_log::CDataEditLogParamRecT<TRec>::Clear()
{
    m_rec.Clear();
}

template <typename TRec>
bool j5_plus::data_edit_log::CDataEditLogParamRecT<TRec>::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && m_rec.Serialize(pSerial);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && m_rec.Serialize(pSerial))
        return true;
    Clear();
    return false;
}

template <typename TRec>
j5_plus::data_edit_log::CDataEditLogParamRecUnitT<TRec>::~CDataEditLogParamRecUnitT() = default;

template <typename TRec>
bool j5_plus::data_edit_log::CDataEditLogParamRecUnitT<TRec>::operator==(
    const CDataEditLogParamRecUnitT& other) const
{
    return this == &other || (CDataEditLogParamRecT<TRec>::operator==(other) && m_unit == other.m_unit);
}

template <typename TRec>
void j5_plus::data_edit_log::CDataEditLogParamRecUnitT<TRec>::Clear()
{
    CDataEditLogParamRecT<TRec>::Clear();
    m_unit.Clear();
}

template <typename TRec>
bool j5_plus::data_edit_log::CDataEditLogParamRecUnitT<TRec>::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && this->m_rec.Serialize(pSerial) && m_unit.Serialize(pSerial);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && this->m_rec.Serialize(pSerial) && m_unit.Serialize(pSerial))
        return true;
    Clear();
    return false;
}

template class j5_plus::data_edit_log::CDataEditLogParamRecT<j5_plus::common::CSpecEditParamFilter>;
template class j5_plus::data_edit_log::CDataEditLogParamRecT<j5_plus::common::CSpecEditParamLevel>;
template class j5_plus::data_edit_log::CDataEditLogParamRecT<j5_plus::common::CSpecEditParamRms>;
template class j5_plus::data_edit_log::CDataEditLogParamRecT<j5_plus::common::CWaveEditParamCalc>;
template class j5_plus::data_edit_log::CDataEditLogParamRecT<j5_plus::common::CWaveEditParamDataPoint>;
template class j5_plus::data_edit_log::CDataEditLogParamRecT<j5_plus::common::CWaveEditParamFreq>;
template class j5_plus::data_edit_log::CDataEditLogParamRecT<j5_plus::common::CWaveEditParamClipping>;
template class j5_plus::data_edit_log::CDataEditLogParamRecT<j5_plus::common::CWaveEditParamFilter>;
template class j5_plus::data_edit_log::CDataEditLogParamRecT<j5_plus::common::CWaveEditParamAddComp>;
template class j5_plus::data_edit_log::CDataEditLogParamRecUnitT<j5_plus::common::CSpecEditParamLevel>;
template class j5_plus::data_edit_log::CDataEditLogParamRecUnitT<j5_plus::common::CSpecEditParamRms>;
template class j5_plus::data_edit_log::CDataEditLogParamRecUnitT<j5_plus::common::CWaveEditParamCalc>;
template class j5_plus::data_edit_log::CDataEditLogParamRecUnitT<j5_plus::common::CWaveEditParamClipping>;
template class j5_plus::data_edit_log::CDataEditLogParamRecUnitT<j5_plus::common::CWaveEditParamAddComp>;

j5_plus::data_edit_log::CDataEditLogParamSpec::CDataEditLogParamSpec(CDataEditLogParamSpec&& src) noexcept
    : m_dValue(src.m_dValue)
{
    src.Clear();
}

CDataEditLogParamSpec&
j5_plus::data_edit_log::CDataEditLogParamSpec::operator=(CDataEditLogParamSpec&& src) noexcept
{
    if (this != &src) {
        m_dValue = src.m_dValue;
        src.Clear();
    }
    return *this;
}

j5_plus::data_edit_log::CDataEditLogParamSpec::~CDataEditLogParamSpec() = default;

bool j5_plus::data_edit_log::CDataEditLogParamSpec::operator==(const CDataEditLogParamSpec& other) const
{
    return this == &other || m_dValue == other.m_dValue;
}

bool j5_plus::data_edit_log::CDataEditLogParamSpec::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && pSerial->Write(m_dValue);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&m_dValue))
        return true;
    Clear();
    return false;
}

j5_plus::data_edit_log::CDataEditLogParamPsdFilter::~CDataEditLogParamPsdFilter() = default;
j5_plus::data_edit_log::CDataEditLogParamPsdLevel::~CDataEditLogParamPsdLevel() = default;
j5_plus::data_edit_log::CDataEditLogParamPsdRms::~CDataEditLogParamPsdRms() = default;
j5_plus::data_edit_log::CDataEditLogParamWaveCalc::~CDataEditLogParamWaveCalc() = default;
j5_plus::data_edit_log::CDataEditLogParamWaveDataPoint::~CDataEditLogParamWaveDataPoint() = default;
j5_plus::data_edit_log::CDataEditLogParamWaveFreq::~CDataEditLogParamWaveFreq() = default;
j5_plus::data_edit_log::CDataEditLogParamWaveClipping::~CDataEditLogParamWaveClipping() = default;
j5_plus::data_edit_log::CDataEditLogParamWaveFilter::~CDataEditLogParamWaveFilter() = default;
j5_plus::data_edit_log::CDataEditLogParamWaveAddComp::~CDataEditLogParamWaveAddComp() = default;
