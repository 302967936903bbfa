#pragma once

#include "common/data_array/data_array_integer_t_private.h"

#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// The amplitude-probability analysis of a random test: how long it runs and which input
// channels (positions in the input-channel list) it analyses. A plain value used by one
// thread at a time.
class CRandomDefProbabilityDensity {
public:
    using IndexList = common::CDataArrayIntegerT<uint32_t>;

    CRandomDefProbabilityDensity() = default;
    CRandomDefProbabilityDensity(const CRandomDefProbabilityDensity&) = default;
    // The source is left cleared.
    CRandomDefProbabilityDensity(CRandomDefProbabilityDensity&& src) noexcept;
    CRandomDefProbabilityDensity& operator=(const CRandomDefProbabilityDensity& src);
    CRandomDefProbabilityDensity& operator=(CRandomDefProbabilityDensity&& src) noexcept;
    virtual ~CRandomDefProbabilityDensity();

    bool operator==(const CRandomDefProbabilityDensity& other) const;
    bool operator!=(const CRandomDefProbabilityDensity& other) const { return !(*this == other); }

    void Clear();

    uint32_t GetAnalysisTime() const { return m_ui32AnalysisTime; }
    void SetAnalysisTime(uint32_t ui32) { m_ui32AnalysisTime = ui32; }
    // The analysis time of a new definition: 120.
    void InitializeAnalysisTime() { m_ui32AnalysisTime = 120; }
    const IndexList& GetAnalysisChElmIndex() const { return m_aAnalysisChElmIndex; }
    // Copies the positions; a null array empties them.
    void SetAnalysisChElmIndex(const IndexList* pIndex);

    // Version 1, `AnalysisTime`, the positions in the array form (version, 64-bit count,
    // 32-bit values). Reading clears first and again on failure; a count the remaining bytes
    // cannot hold is refused. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    uint32_t m_ui32AnalysisTime = 0;
    IndexList m_aAnalysisChElmIndex;
};

}  // namespace j5_plus::random
