#pragma once

#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::wrx_ctrl {

// One entry of the test schedule an engine announces to the energy manager before a test: the
// kind of test, its frequency range (Hz), averaging period and execution time (−1: none), and
// what the manager is asked to optimise. Handed to the link in memory only.
class CWrxCtrlTestSchedule {
public:
    static constexpr uint32_t sm_ui32Version = 1;

    // The kinds, with the text the manager receives (0 is no kind).
    enum TEST_TYPE : uint32_t {
        TEST_TYPE_NONE = 0,
        TEST_TYPE_RANDOM = 1,     // "RANDOM"
        TEST_TYPE_RANDOM_LS = 2,  // "RANDOM_LS"
        TEST_TYPE_SOR = 3,        // "SOR"
        TEST_TYPE_ROR = 4,        // "ROR"
        TEST_TYPE_A_DWELL = 5,    // "A_DWELL"
        TEST_TYPE_SHOCK = 6,      // "SHOCK"
        TEST_TYPE_HV_SHOCK = 7,   // "HV_SHOCK"
        TEST_TYPE_SWEEP = 8,      // "SWEEP"
        TEST_TYPE_SPOT = 9,       // "SPOT"
        TEST_TYPE_MANUAL = 10,    // "MANUAL"
    };

    CWrxCtrlTestSchedule() = default;
    CWrxCtrlTestSchedule(const CWrxCtrlTestSchedule& src) = default;
    CWrxCtrlTestSchedule(CWrxCtrlTestSchedule&& src) noexcept;  // the source is left cleared
    CWrxCtrlTestSchedule& operator=(const CWrxCtrlTestSchedule& src) = default;
    CWrxCtrlTestSchedule& operator=(CWrxCtrlTestSchedule&& src) noexcept;  // the source is left cleared
    virtual ~CWrxCtrlTestSchedule() = default;

    bool operator==(const CWrxCtrlTestSchedule& other) const;
    bool operator!=(const CWrxCtrlTestSchedule& other) const { return !(*this == other); }

    // No kind, frequencies 0, averaging period and execution time −1, no options.
    void Clear();

    // The text of a kind, or null for a value without one.
    static const char* GetTestTypeText(TEST_TYPE eType);

    TEST_TYPE GetTestType() const { return m_eTestType; }
    void SetTestType(TEST_TYPE eTestType) { m_eTestType = eTestType; }
    double GetMinFreq() const { return m_dMinFreq; }
    void SetMinFreq(double dMinFreq) { m_dMinFreq = dMinFreq; }
    double GetMaxFreq() const { return m_dMaxFreq; }
    void SetMaxFreq(double dMaxFreq) { m_dMaxFreq = dMaxFreq; }
    int64_t GetAveragPeriod() const { return m_i64AveragPeriod; }
    void SetAveragPeriod(int64_t i64AveragPeriod) { m_i64AveragPeriod = i64AveragPeriod; }
    int64_t GetExcutionTime() const { return m_i64ExcutionTime; }
    void SetExcutionTime(int64_t i64ExcutionTime) { m_i64ExcutionTime = i64ExcutionTime; }
    bool GetOptBlower() const { return m_bOptBlower; }
    void SetOptBlower(bool bOptBlower) { m_bOptBlower = bOptBlower; }
    bool GetOptFC() const { return m_bOptFC; }
    void SetOptFC(bool bOptFC) { m_bOptFC = bOptFC; }
    double GetVelHvMax() const { return m_dVelHvMax; }
    void SetVelHvMax(double dVelHvMax) { m_dVelHvMax = dVelHvMax; }

    // Version 1 and the eight fields; a failed read leaves the entry cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    TEST_TYPE m_eTestType = TEST_TYPE_NONE;
    double m_dMinFreq = 0.0;
    double m_dMaxFreq = 0.0;
    int64_t m_i64AveragPeriod = -1;
    int64_t m_i64ExcutionTime = -1;  // −1: no end
    bool m_bOptBlower = false;
    bool m_bOptFC = false;
    double m_dVelHvMax = 0.0;  // high-velocity shock only
};

}  // namespace j5_plus::wrx_ctrl
