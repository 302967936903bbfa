#pragma once

// The typed parameter records a history-log entry may carry: plain values, error details, the
// end status of a test with per-channel results, repeat counters and level-schedule steps.

#include "common/data_array/data_array_float_t_private.h"
#include "common/unit_ctrl.h"

#include <cstdint>
#include <list>
#include <string>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::hist_log {

// Base of the parameter records. The entry that owns a record creates it by its parameter type
// and lets it clear, read and write itself.
class CHistLogParam {
public:
    virtual ~CHistLogParam();
    virtual void Clear() = 0;
    // Writes version 1 and the fields in writing mode; in reading mode clears, reads any
    // version and the fields, and clears again on failure. False for a null buffer or at the
    // first failed item.
    [[nodiscard]] virtual bool Serialize(common::CSerialData* pSerial) = 0;

protected:
    CHistLogParam() = default;
    CHistLogParam(const CHistLogParam&) = default;
    CHistLogParam& operator=(const CHistLogParam&) = default;
};

// The records are values: copies are deep, and a moved-from record holds its defaults. Doubles
// compare exactly (a NaN equals nothing but the very same object); codes travel as 64-bit values.

class CHistLogParamString final : public CHistLogParam {
public:
    CHistLogParamString() = default;
    CHistLogParamString(const CHistLogParamString&) = default;
    CHistLogParamString(CHistLogParamString&& src) noexcept;
    CHistLogParamString& operator=(const CHistLogParamString&) = default;
    CHistLogParamString& operator=(CHistLogParamString&& src) noexcept;
    ~CHistLogParamString() override = default;

    bool operator==(const CHistLogParamString& other) const;
    bool operator!=(const CHistLogParamString& other) const { return !(*this == other); }

    void Clear() override;
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial) override;

    const std::string& GetString() const { return m_strString; }
    void SetString(const std::string& strVal) { m_strString = strVal; }

private:
    std::string m_strString;
};

class CHistLogParamInteger final : public CHistLogParam {
public:
    CHistLogParamInteger() = default;
    CHistLogParamInteger(const CHistLogParamInteger&) = default;
    CHistLogParamInteger(CHistLogParamInteger&& src) noexcept;
    CHistLogParamInteger& operator=(const CHistLogParamInteger&) = default;
    CHistLogParamInteger& operator=(CHistLogParamInteger&& src) noexcept;
    ~CHistLogParamInteger() override = default;

    bool operator==(const CHistLogParamInteger& other) const;
    bool operator!=(const CHistLogParamInteger& other) const { return !(*this == other); }

    void Clear() override;
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial) override;

    uint64_t GetInteger() const { return m_ui64Integer; }
    void SetInteger(uint64_t ui64Val) { m_ui64Integer = ui64Val; }

private:
    uint64_t m_ui64Integer = 0;
};

class CHistLogParamFloating final : public CHistLogParam {
public:
    CHistLogParamFloating() = default;
    CHistLogParamFloating(const CHistLogParamFloating&) = default;
    CHistLogParamFloating(CHistLogParamFloating&& src) noexcept;
    CHistLogParamFloating& operator=(const CHistLogParamFloating&) = default;
    CHistLogParamFloating& operator=(CHistLogParamFloating&& src) noexcept;
    ~CHistLogParamFloating() override = default;

    bool operator==(const CHistLogParamFloating& other) const;
    bool operator!=(const CHistLogParamFloating& other) const { return !(*this == other); }

    void Clear() override;
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial) override;

    double GetFloating() const { return m_dFloating; }
    void SetFloating(double dVal) { m_dFloating = dVal; }

private:
    double m_dFloating = 0.0;
};

// A definition error: its code, the name it concerns and a sub-code.
class CHistLogParamErrorDef final : public CHistLogParam {
public:
    // Values are given by whoever writes the log.
    enum DEF_ERROR : int32_t {};

    CHistLogParamErrorDef() = default;
    CHistLogParamErrorDef(const CHistLogParamErrorDef&) = default;
    CHistLogParamErrorDef(CHistLogParamErrorDef&& src) noexcept;
    CHistLogParamErrorDef& operator=(const CHistLogParamErrorDef&) = default;
    CHistLogParamErrorDef& operator=(CHistLogParamErrorDef&& src) noexcept;
    ~CHistLogParamErrorDef() override = default;

    bool operator==(const CHistLogParamErrorDef& other) const;
    bool operator!=(const CHistLogParamErrorDef& other) const { return !(*this == other); }

    void Clear() override;
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial) override;

    DEF_ERROR GetDefError() { return m_eDefError; }
    void SetDefError(DEF_ERROR eVal) { m_eDefError = eVal; }
    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& strVal) { m_strName = strVal; }
    uint64_t GetSubCode() const { return m_ui64SubCode; }
    void SetSubCode(uint64_t ui64Val) { m_ui64SubCode = ui64Val; }

private:
    DEF_ERROR m_eDefError{};
    std::string m_strName;
    uint64_t m_ui64SubCode = 0;
};

// A control error.
class CHistLogParamErrorCtrl final : public CHistLogParam {
public:
    // Values are given by whoever writes the log.
    enum CTRL_ERROR : int32_t {};

    CHistLogParamErrorCtrl() = default;
    CHistLogParamErrorCtrl(const CHistLogParamErrorCtrl&) = default;
    CHistLogParamErrorCtrl(CHistLogParamErrorCtrl&& src) noexcept;
    CHistLogParamErrorCtrl& operator=(const CHistLogParamErrorCtrl&) = default;
    CHistLogParamErrorCtrl& operator=(CHistLogParamErrorCtrl&& src) noexcept;
    ~CHistLogParamErrorCtrl() override = default;

    bool operator==(const CHistLogParamErrorCtrl& other) const;
    bool operator!=(const CHistLogParamErrorCtrl& other) const { return !(*this == other); }

    void Clear() override;
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial) override;

    CTRL_ERROR GetCtrlError() { return m_eCtrlError; }
    void SetCtrlError(CTRL_ERROR eVal) { m_eCtrlError = eVal; }

private:
    CTRL_ERROR m_eCtrlError{};
};

// The end status of a test: its code and level, and per control channel the name, unit and the
// extremes of reference and response. The six sequences always have one length.
class CHistLogParamEndStat final : public CHistLogParam {
public:
    using NameList = std::list<std::string>;
    using UnitList = std::list<common::CUnitCtrl>;
    using ValueArray = common::CDataArrayFloatT<double>;

    CHistLogParamEndStat() = default;
    CHistLogParamEndStat(const CHistLogParamEndStat&) = default;
    CHistLogParamEndStat(CHistLogParamEndStat&& src) noexcept;
    CHistLogParamEndStat& operator=(const CHistLogParamEndStat&) = default;
    CHistLogParamEndStat& operator=(CHistLogParamEndStat&& src) noexcept;
    ~CHistLogParamEndStat() override = default;

    // The code, the level, every sequence length, then names and units element by element
    // (units by `CUnitCtrl::operator!=`, which ignores the scale within a quantity) and the four
    // value arrays.
    bool operator==(const CHistLogParamEndStat& other) const;
    bool operator!=(const CHistLogParamEndStat& other) const { return !(*this == other); }

    void Clear() override;
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial) override;

    uint64_t GetEndStatCode() const { return m_ui64EndStatCode; }
    void SetEndStatCode(uint64_t ui64Val) { m_ui64EndStatCode = ui64Val; }
    double GetLevel() const { return m_dLevel; }
    void SetLevel(double dVal) { m_dLevel = dVal; }

    // One element appended to each of the six sequences.
    void AddResult(const std::string& strCtrlChName, const common::CUnitCtrl& unit, double dRefMax,
                   double dRefMin, double dRespMax, double dRespMin);
    void DeleteAllResult();
    uint64_t GetResultNum() const { return m_lstCtrlChName.size(); }

    // An index not below `GetResultNum()` throws `std::out_of_range`.
    const std::string& GetCtrlChNameByIndex(uint64_t ui64Index) const;
    const common::CUnitCtrl& GetCtrlUnitByIndex(uint64_t ui64Index) const;
    double GetRefMaxByIndex(uint64_t ui64Index) const;
    double GetRefMinByIndex(uint64_t ui64Index) const;
    double GetRespMaxByIndex(uint64_t ui64Index) const;
    double GetRespMinByIndex(uint64_t ui64Index) const;

    const NameList& GetCtrlChNameList() const { return m_lstCtrlChName; }
    const UnitList& GetCtrlUnitList() const { return m_lstCtrlUnit; }
    const ValueArray& GetRefMaxList() const { return m_aRefMax; }
    const ValueArray& GetRefMinList() const { return m_aRefMin; }
    const ValueArray& GetRespMaxList() const { return m_aRespMax; }
    const ValueArray& GetRespMinList() const { return m_aRespMin; }

private:
    uint64_t m_ui64EndStatCode = 0;
    double m_dLevel = 0.0;
    NameList m_lstCtrlChName;
    UnitList m_lstCtrlUnit;
    ValueArray m_aRefMax;
    ValueArray m_aRefMin;
    ValueArray m_aRespMax;
    ValueArray m_aRespMin;
};

// A loop-check error on a control channel: the value found and the limit it broke.
class CHistLogParamErrorLoopCheck final : public CHistLogParam {
public:
    // Values are given by whoever writes the log.
    enum LOOP_CHECK_ERROR : int32_t {};

    CHistLogParamErrorLoopCheck() = default;
    CHistLogParamErrorLoopCheck(const CHistLogParamErrorLoopCheck&) = default;
    CHistLogParamErrorLoopCheck(CHistLogParamErrorLoopCheck&& src) noexcept;
    CHistLogParamErrorLoopCheck& operator=(const CHistLogParamErrorLoopCheck&) = default;
    CHistLogParamErrorLoopCheck& operator=(CHistLogParamErrorLoopCheck&& src) noexcept;
    ~CHistLogParamErrorLoopCheck() override = default;

    bool operator==(const CHistLogParamErrorLoopCheck& other) const;
    bool operator!=(const CHistLogParamErrorLoopCheck& other) const { return !(*this == other); }

    void Clear() override;
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial) override;

    LOOP_CHECK_ERROR GetLoopCheckError() { return m_eLoopCheckError; }
    void SetLoopCheckError(LOOP_CHECK_ERROR eVal) { m_eLoopCheckError = eVal; }
    const std::string& GetCtrlChName() const { return m_strCtrlChName; }
    void SetCtrlChName(const std::string& strVal) { m_strCtrlChName = strVal; }
    double GetValue() const { return m_dValue; }
    void SetValue(double dVal) { m_dValue = dVal; }
    double GetLimit() const { return m_dLimit; }
    void SetLimit(double dVal) { m_dLimit = dVal; }

private:
    LOOP_CHECK_ERROR m_eLoopCheckError{};
    std::string m_strCtrlChName;
    double m_dValue = 0.0;
    double m_dLimit = 0.0;
};

// An abort-check error on a control channel with its upper and lower abort values.
class CHistLogParamErrorAbortCheck final : public CHistLogParam {
public:
    // Values are given by whoever writes the log.
    enum ABORT_CHECK_ERROR : int32_t {};

    CHistLogParamErrorAbortCheck() = default;
    CHistLogParamErrorAbortCheck(const CHistLogParamErrorAbortCheck&) = default;
    CHistLogParamErrorAbortCheck(CHistLogParamErrorAbortCheck&& src) noexcept;
    CHistLogParamErrorAbortCheck& operator=(const CHistLogParamErrorAbortCheck&) = default;
    CHistLogParamErrorAbortCheck& operator=(CHistLogParamErrorAbortCheck&& src) noexcept;
    ~CHistLogParamErrorAbortCheck() override = default;

    bool operator==(const CHistLogParamErrorAbortCheck& other) const;
    bool operator!=(const CHistLogParamErrorAbortCheck& other) const { return !(*this == other); }

    void Clear() override;
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial) override;

    ABORT_CHECK_ERROR GetAbortCheckError() { return m_eAbortCheckError; }
    void SetAbortCheckError(ABORT_CHECK_ERROR eVal) { m_eAbortCheckError = eVal; }
    const std::string& GetCtrlChName() const { return m_strCtrlChName; }
    void SetCtrlChName(const std::string& strVal) { m_strCtrlChName = strVal; }
    double GetAbortUpper() const { return m_dAbortUpper; }
    void SetAbortUpper(double dVal) { m_dAbortUpper = dVal; }
    double GetAbortLower() const { return m_dAbortLower; }
    void SetAbortLower(double dVal) { m_dAbortLower = dVal; }

private:
    ABORT_CHECK_ERROR m_eAbortCheckError{};
    std::string m_strCtrlChName;
    double m_dAbortUpper = 0.0;
    double m_dAbortLower = 0.0;
};

// An error found before excitation: its code and, per abort error, the control channel with its
// unit and upper and lower abort values. The four sequences always have one length.
class CHistLogParamErrorBeforeExc final : public CHistLogParam {
public:
    // Values are given by whoever writes the log.
    enum BEFORE_EXC_ERROR : int32_t {};
    using NameList = std::list<std::string>;
    using UnitList = std::list<common::CUnitCtrl>;
    using ValueArray = common::CDataArrayFloatT<double>;

    CHistLogParamErrorBeforeExc() = default;
    CHistLogParamErrorBeforeExc(const CHistLogParamErrorBeforeExc&) = default;
    CHistLogParamErrorBeforeExc(CHistLogParamErrorBeforeExc&& src) noexcept;
    CHistLogParamErrorBeforeExc& operator=(const CHistLogParamErrorBeforeExc&) = default;
    CHistLogParamErrorBeforeExc& operator=(CHistLogParamErrorBeforeExc&& src) noexcept;
    ~CHistLogParamErrorBeforeExc() override = default;

    // The code, every sequence length, names and units element by element (units by
    // `CUnitCtrl::operator!=`), then the two value arrays.
    bool operator==(const CHistLogParamErrorBeforeExc& other) const;
    bool operator!=(const CHistLogParamErrorBeforeExc& other) const { return !(*this == other); }

    void Clear() override;
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial) override;

    BEFORE_EXC_ERROR GetBeforeExcError() { return m_eBeforeExcError; }
    void SetBeforeExcError(BEFORE_EXC_ERROR eVal) { m_eBeforeExcError = eVal; }

    // One element appended to each of the four sequences.
    void AddAbortError(const std::string& strCtrlChName, const common::CUnitCtrl& unit, double dAbortUpper,
                       double dAbortLower);
    void DeleteAllAbortError();
    uint64_t GetAbortErrorNum() const { return m_lstCtrlChName.size(); }

    // An index not below `GetAbortErrorNum()` throws `std::out_of_range`.
    const std::string& GetCtrlChNameByIndex(uint64_t ui64Index) const;
    const common::CUnitCtrl& GetCtrlUnitByIndex(uint64_t ui64Index) const;
    double GetAbortUpperByIndex(uint64_t ui64Index) const;
    double GetAbortLowerByIndex(uint64_t ui64Index) const;

    const NameList& GetCtrlChNameList() const { return m_lstCtrlChName; }
    const UnitList& GetCtrlUnitList() const { return m_lstCtrlUnit; }
    const ValueArray& GetAbortUpperList() const { return m_aAbortUpper; }
    const ValueArray& GetAbortLowerList() const { return m_aAbortLower; }

private:
    BEFORE_EXC_ERROR m_eBeforeExcError{};
    NameList m_lstCtrlChName;
    UnitList m_lstCtrlUnit;
    ValueArray m_aAbortUpper;
    ValueArray m_aAbortLower;
};

// A repeat: which repetition of how many.
class CHistLogParamRepeat final : public CHistLogParam {
public:
    CHistLogParamRepeat() = default;
    CHistLogParamRepeat(const CHistLogParamRepeat&) = default;
    CHistLogParamRepeat(CHistLogParamRepeat&& src) noexcept;
    CHistLogParamRepeat& operator=(const CHistLogParamRepeat&) = default;
    CHistLogParamRepeat& operator=(CHistLogParamRepeat&& src) noexcept;
    ~CHistLogParamRepeat() override = default;

    bool operator==(const CHistLogParamRepeat& other) const;
    bool operator!=(const CHistLogParamRepeat& other) const { return !(*this == other); }

    void Clear() override;
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial) override;

    uint32_t GetRepeatCount() const { return m_ui32RepeatCount; }
    void SetRepeatCount(uint32_t ui32Val) { m_ui32RepeatCount = ui32Val; }
    uint32_t GetRepeatNum() const { return m_ui32RepeatNum; }
    void SetRepeatNum(uint32_t ui32Val) { m_ui32RepeatNum = ui32Val; }

private:
    uint32_t m_ui32RepeatCount = 0;
    uint32_t m_ui32RepeatNum = 0;
};

// A step of the level schedule: which step of how many, its level, time and tolerance.
class CHistLogParamLevelSchedule final : public CHistLogParam {
public:
    CHistLogParamLevelSchedule() = default;
    CHistLogParamLevelSchedule(const CHistLogParamLevelSchedule&) = default;
    CHistLogParamLevelSchedule(CHistLogParamLevelSchedule&& src) noexcept;
    CHistLogParamLevelSchedule& operator=(const CHistLogParamLevelSchedule&) = default;
    CHistLogParamLevelSchedule& operator=(CHistLogParamLevelSchedule&& src) noexcept;
    ~CHistLogParamLevelSchedule() override = default;

    bool operator==(const CHistLogParamLevelSchedule& other) const;
    bool operator!=(const CHistLogParamLevelSchedule& other) const { return !(*this == other); }

    void Clear() override;
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial) override;

    uint32_t GetScheduleNo() const { return m_ui32ScheduleNo; }
    void SetScheduleNo(uint32_t ui32Val) { m_ui32ScheduleNo = ui32Val; }
    uint32_t GetScheduleNum() const { return m_ui32ScheduleNum; }
    void SetScheduleNum(uint32_t ui32Val) { m_ui32ScheduleNum = ui32Val; }
    double GetLevel() const { return m_dLevel; }
    void SetLevel(double dVal) { m_dLevel = dVal; }
    uint32_t GetTime() const { return m_ui32Time; }
    void SetTime(uint32_t ui32Val) { m_ui32Time = ui32Val; }
    double GetAdjustTol() const { return m_dAdjustTol; }
    void SetAdjustTol(double dVal) { m_dAdjustTol = dVal; }

private:
    uint32_t m_ui32ScheduleNo = 0;
    uint32_t m_ui32ScheduleNum = 0;
    double m_dLevel = 0.0;
    uint32_t m_ui32Time = 0;
    double m_dAdjustTol = 0.0;
};

// An error reported by the energy-saving manager, with its text and the maximum velocity.
class CHistLogParamErrorEco final : public CHistLogParam {
public:
    CHistLogParamErrorEco() = default;
    CHistLogParamErrorEco(const CHistLogParamErrorEco&) = default;
    CHistLogParamErrorEco(CHistLogParamErrorEco&& src) noexcept;
    CHistLogParamErrorEco& operator=(const CHistLogParamErrorEco&) = default;
    CHistLogParamErrorEco& operator=(CHistLogParamErrorEco&& src) noexcept;
    ~CHistLogParamErrorEco() override = default;

    // The code and the maximum velocity; the text is not compared.
    bool operator==(const CHistLogParamErrorEco& other) const;
    bool operator!=(const CHistLogParamErrorEco& other) const { return !(*this == other); }

    void Clear() override;
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial) override;

    uint64_t GetErrorCode() const { return m_ui64ErrorCode; }
    void SetErrorCode(uint64_t ui64Val) { m_ui64ErrorCode = ui64Val; }
    const std::string& GetError() const { return m_strError; }
    void SetError(const std::string& strVal) { m_strError = strVal; }
    double GetMaxVel() const { return m_dMaxVel; }
    void SetMaxVel(double dVal) { m_dMaxVel = dVal; }

private:
    uint64_t m_ui64ErrorCode = 0;
    std::string m_strError;
    double m_dMaxVel = 0.0;
};

}  // namespace j5_plus::hist_log
