#pragma once

#include "hist_log/hist_log_param.h"

#include <cstdint>
#include <list>
#include <memory>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::hist_log {

// One entry of a test's history: when, which event, and at most one typed parameter record,
// which the entry owns. The parameter type names the record's class; an entry read with a type
// this library does not know keeps that type, holds no record and is written back as read.
class CHistLogElm {
public:
    enum PARAM_TYPE : int32_t {
        PARAM_TYPE_NONE = 0,
        PARAM_TYPE_STRING = 1,
        PARAM_TYPE_INTEGER = 2,
        PARAM_TYPE_FLOATING = 3,
        PARAM_TYPE_ERROR_DEF = 4,
        PARAM_TYPE_ERROR_CTRL = 5,
        PARAM_TYPE_END_STAT = 6,
        PARAM_TYPE_ERROR_LOOP_CHECK = 7,
        PARAM_TYPE_ERROR_ABORT_CHECK = 8,
        PARAM_TYPE_ERROR_BEFORE_EXC = 9,
        PARAM_TYPE_REPEAT = 10,
        PARAM_TYPE_LEVEL_SCHEDULE = 11,
        PARAM_TYPE_ERROR_ECO = 12,
    };
    // The logged event; values are given by whoever writes the log.
    enum LOG_CODE : int32_t {};

    CHistLogElm() = default;
    // The record is copied into a new object of its class.
    CHistLogElm(const CHistLogElm& src);
    CHistLogElm& operator=(const CHistLogElm& src);
    // The target takes the record over; the source is left cleared.
    CHistLogElm(CHistLogElm&& src) noexcept;
    CHistLogElm& operator=(CHistLogElm&& src) noexcept;
    virtual ~CHistLogElm();

    // Date, code and type, then the records by their class's equality. An entry of an unknown
    // type equals only itself.
    bool operator==(const CHistLogElm& other) const;
    bool operator!=(const CHistLogElm& other) const { return !(*this == other); }
    // Ordering by date alone.
    bool operator<(const CHistLogElm& other) const { return m_i64Date < other.m_i64Date; }

    // Date and code 0, no record.
    void Clear();

    int64_t GetDate() const { return m_i64Date; }
    void SetDate(int64_t i64Date) { m_i64Date = i64Date; }
    LOG_CODE GetLogCode() const { return m_eLogCode; }
    void SetLogCode(LOG_CODE eCode) { m_eLogCode = eCode; }
    PARAM_TYPE GetParamType() const { return m_eParamType; }
    // The record, or null.
    const CHistLogParam* GetHistLogParam() const { return m_pHistLogParam.get(); }

    // Each replaces the record by a copy of the argument and sets the type of its class.
    bool SetHistLogParamString(const CHistLogParamString& param);
    bool SetHistLogParamString(const CHistLogParamString&& param);
    bool SetHistLogParamInteger(const CHistLogParamInteger& param);
    bool SetHistLogParamInteger(const CHistLogParamInteger&& param);
    bool SetHistLogParamFloating(const CHistLogParamFloating& param);
    bool SetHistLogParamFloating(const CHistLogParamFloating&& param);
    bool SetHistLogParamErrorDef(const CHistLogParamErrorDef& param);
    bool SetHistLogParamErrorDef(const CHistLogParamErrorDef&& param);
    bool SetHistLogParamErrorCtrl(const CHistLogParamErrorCtrl& param);
    bool SetHistLogParamErrorCtrl(const CHistLogParamErrorCtrl&& param);
    bool SetHistLogParamEndStat(const CHistLogParamEndStat& param);
    bool SetHistLogParamEndStat(const CHistLogParamEndStat&& param);
    bool SetHistLogParamErrorLoopCheck(const CHistLogParamErrorLoopCheck& param);
    bool SetHistLogParamErrorLoopCheck(const CHistLogParamErrorLoopCheck&& param);
    bool SetHistLogParamErrorAbortCheck(const CHistLogParamErrorAbortCheck& param);
    bool SetHistLogParamErrorAbortCheck(const CHistLogParamErrorAbortCheck&& param);
    bool SetHistLogParamErrorBeforeExc(const CHistLogParamErrorBeforeExc& param);
    bool SetHistLogParamErrorBeforeExc(const CHistLogParamErrorBeforeExc&& param);
    bool SetHistLogParamRepeat(const CHistLogParamRepeat& param);
    bool SetHistLogParamRepeat(const CHistLogParamRepeat&& param);
    bool SetHistLogParamLevelSchedule(const CHistLogParamLevelSchedule& param);
    bool SetHistLogParamLevelSchedule(const CHistLogParamLevelSchedule&& param);
    bool SetHistLogParamErrorEco(const CHistLogParamErrorEco& param);
    bool SetHistLogParamErrorEco(const CHistLogParamErrorEco&& param);

    // Version, date, code and type, then the record's own image for types 1-12. Writing fails
    // for a type 1-12 without a record of its class. Reading clears first; a type outside 1-12
    // reads nothing more and stays as read; any failure leaves the entry cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

protected:
    // Replaces the record by a copy of `param`, which must be of the class `eType` names; type 0
    // leaves no record. False, with no record and type 0, for a record of another class or an
    // unknown type.
    bool LclSetHistLogParam(PARAM_TYPE eType, const CHistLogParam& param);
    // No record, type 0.
    void LclDeleteHistLogParam();

private:
    void LclCopyFrom(const CHistLogElm& src);

    int64_t m_i64Date = 0;
    LOG_CODE m_eLogCode{};
    PARAM_TYPE m_eParamType = PARAM_TYPE_NONE;
    std::unique_ptr<CHistLogParam> m_pHistLogParam;
};

// A test's history: entries in the caller's order, sortable by date.
class CHistLog {
public:
    using HistLogElmList = std::list<CHistLogElm>;

    CHistLog() = default;
    CHistLog(const CHistLog&) = default;
    CHistLog& operator=(const CHistLog&) = default;
    // The source is left empty.
    CHistLog(CHistLog&& src) noexcept;
    CHistLog& operator=(CHistLog&& src) noexcept;
    virtual ~CHistLog();

    bool operator==(const CHistLog& other) const;
    bool operator!=(const CHistLog& other) const { return !(*this == other); }

    void Add(const CHistLogElm& elm) { m_lstElm.push_back(elm); }
    void Add(CHistLogElm&& elm) { m_lstElm.push_back(std::move(elm)); }
    // Before the entry at the index; false, nothing changed, when the index is not below the
    // count.
    [[nodiscard]] bool Insert(uint64_t ui64Index, const CHistLogElm& elm);
    [[nodiscard]] bool Insert(uint64_t ui64Index, CHistLogElm&& elm);
    [[nodiscard]] bool Change(uint64_t ui64Index, const CHistLogElm& elm);
    // An index not below the count deletes nothing.
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_lstElm.clear(); }
    void Clear() { m_lstElm.clear(); }

    uint64_t GetElmNum() const { return m_lstElm.size(); }
    // An index not below the count throws `std::out_of_range`.
    const CHistLogElm& GetElmByIndex(uint64_t ui64Index) const;
    const CHistLogElm& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CHistLogElm& operator[](uint64_t ui64Index);

    const HistLogElmList& GetHistLogElmList() const { return m_lstElm; }
    void SetHistLogElmList(const HistLogElmList& lst) { m_lstElm = lst; }

    // Appends copies of the other log's entries in their order (the log may be this one), then
    // with `bSort` sorts the whole list by date.
    void Append(const CHistLog& other, bool bSort);
    // Stable: entries of equal date keep their order.
    void SortDate();

    // Version, entry count and the entries. Reading empties the log first and again on failure.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    HistLogElmList m_lstElm;
};

}  // namespace j5_plus::hist_log
