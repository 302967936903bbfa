#include "random/random_def_probability_density.h"

#include "random/random_record_private.h"

#include <utility>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;

j5_plus::random::CRandomDefProbabilityDensity::CRandomDefProbabilityDensity(
    CRandomDefProbabilityDensity&& src) noexcept
    : m_ui32AnalysisTime(src.m_ui32AnalysisTime), m_aAnalysisChElmIndex(std::move(src.m_aAnalysisChElmIndex))
{
    src.Clear();
}

CRandomDefProbabilityDensity&
j5_plus::random::CRandomDefProbabilityDensity::operator=(const CRandomDefProbabilityDensity& src)
{
    if (this != &src) {
        Clear();
        m_ui32AnalysisTime = src.m_ui32AnalysisTime;
        m_aAnalysisChElmIndex = src.m_aAnalysisChElmIndex;
    }
    return *this;
}

CRandomDefProbabilityDensity&
j5_plus::random::CRandomDefProbabilityDensity::operator=(CRandomDefProbabilityDensity&& src) noexcept
{
    if (this != &src) {
        m_ui32AnalysisTime = src.m_ui32AnalysisTime;
        m_aAnalysisChElmIndex = std::move(src.m_aAnalysisChElmIndex);
        src.Clear();
    }
    return *this;
}

j5_plus::random::CRandomDefProbabilityDensity::~CRandomDefProbabilityDensity() = default;

bool j5_plus::random::CRandomDefProbabilityDensity::operator==(
    const CRandomDefProbabilityDensity& other) const
{
    return this == &other || (m_ui32AnalysisTime == other.m_ui32AnalysisTime &&
                              m_aAnalysisChElmIndex == other.m_aAnalysisChElmIndex);
}

void j5_plus::random::CRandomDefProbabilityDensity::Clear()
{
    m_ui32AnalysisTime = 0;
    m_aAnalysisChElmIndex.clear();
}

void j5_plus::random::CRandomDefProbabilityDensity::SetAnalysisChElmIndex(const IndexList* pIndex)
{
    if (pIndex == nullptr) {
        m_aAnalysisChElmIndex.clear();
        return;
    }
    m_aAnalysisChElmIndex = *pIndex;
}

bool j5_plus::random::CRandomDefProbabilityDensity::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) { io.Version().Val(m_ui32AnalysisTime).Part(m_aAnalysisChElmIndex); });
}
