#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// One step of a level schedule: the test level (dB relative to the full reference level), how
// long it lasts and how far the tolerance is loosened meanwhile.
class CRandomDefLevelScheduleElm {
public:
    CRandomDefLevelScheduleElm() = default;
    CRandomDefLevelScheduleElm(const CRandomDefLevelScheduleElm&) = default;
    // The source is left cleared.
    CRandomDefLevelScheduleElm(CRandomDefLevelScheduleElm&& src) noexcept;
    CRandomDefLevelScheduleElm& operator=(const CRandomDefLevelScheduleElm&) = default;
    CRandomDefLevelScheduleElm& operator=(CRandomDefLevelScheduleElm&& src) noexcept;
    virtual ~CRandomDefLevelScheduleElm();

    bool operator==(const CRandomDefLevelScheduleElm& other) const;
    bool operator!=(const CRandomDefLevelScheduleElm& other) const { return !(*this == other); }

    void Clear();

    // dB.
    double GetLevel() const { return m_dLevel; }
    void SetLevel(double d) { m_dLevel = d; }
    // Seconds.
    uint32_t GetTime() const { return m_ui32Time; }
    void SetTime(uint32_t ui32Time) { m_ui32Time = ui32Time; }
    double GetTolLooseAdj() const { return m_dTolLooseAdj; }
    void SetTolLooseAdj(double d) { m_dTolLooseAdj = d; }

    // Version 1, `Level`, `Time` (32-bit), `TolLooseAdj`. Reading clears first and again on
    // failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    double m_dLevel = 0.0;
    uint32_t m_ui32Time = 0;
    double m_dTolLooseAdj = 0.0;
};

// A level schedule: the steps a test runs through in order. The engine steps through it while
// the test runs; its test time is the sum of the step durations. A plain value used by one
// thread at a time.
class CRandomDefLevelSchedule {
public:
    using ElmList = std::vector<CRandomDefLevelScheduleElm>;

    CRandomDefLevelSchedule() = default;
    CRandomDefLevelSchedule(const CRandomDefLevelSchedule&) = default;
    // The source is left empty.
    CRandomDefLevelSchedule(CRandomDefLevelSchedule&& src) noexcept;
    CRandomDefLevelSchedule& operator=(const CRandomDefLevelSchedule& src);
    CRandomDefLevelSchedule& operator=(CRandomDefLevelSchedule&& src) noexcept;
    virtual ~CRandomDefLevelSchedule();

    // Same steps in the same order.
    bool operator==(const CRandomDefLevelSchedule& other) const;
    bool operator!=(const CRandomDefLevelSchedule& other) const { return !(*this == other); }

    const ElmList& GetDefLevelScheduleElmList() const { return m_aElm; }
    void SetDefLevelScheduleElmList(const ElmList& aElm) { m_aElm = aElm; }
    uint64_t GetElmNum() const { return m_aElm.size(); }
    // An index at or past the count gives a default step that belongs to no schedule (a write
    // through the non-const form is lost).
    const CRandomDefLevelScheduleElm& GetElmByIndex(uint64_t ui64Index) const;
    const CRandomDefLevelScheduleElm& operator[](uint64_t ui64Index) const
    {
        return GetElmByIndex(ui64Index);
    }
    CRandomDefLevelScheduleElm& operator[](uint64_t ui64Index);
    void Add(const CRandomDefLevelScheduleElm& elm) { m_aElm.push_back(elm); }
    void Add(CRandomDefLevelScheduleElm&& elm) { m_aElm.push_back(std::move(elm)); }
    // Before the step at the index; false (nothing changes) unless the index is below the
    // count, so the first step goes in through `Add`.
    bool Insert(uint64_t ui64Index, const CRandomDefLevelScheduleElm& elm);
    bool Insert(uint64_t ui64Index, CRandomDefLevelScheduleElm&& elm);
    // Copies over the step at the index; false unless the index is below the count.
    bool Change(uint64_t ui64Index, const CRandomDefLevelScheduleElm& elm);
    // An index at or past the count removes nothing.
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_aElm.clear(); }
    void Clear() { m_aElm.clear(); }

    // Sum of the step durations in seconds, wrapping in 32 bits as the engine counts them.
    uint32_t GetTestTime() const;

    // Version 1, the step count (64-bit), each step. Reading empties the schedule first and
    // again when a step fails. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    ElmList m_aElm;
};

}  // namespace j5_plus::random
