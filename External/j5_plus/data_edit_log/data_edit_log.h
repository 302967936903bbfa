#pragma once

#include "data_edit_log/data_edit_log_param.h"

#include <cstdint>
#include <list>
#include <memory>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::data_edit_log {

// One logged edit: when it was made, what kind of edit it was and its parameters. The entry
// owns its parameter object, whose class the edit type fixes; type 0 has none. Copies are
// deep. A plain value used by one thread at a time.
class CDataEditLogElm {
public:
    // The hundreds name the data, the units the edit.
    enum EDIT_TYPE : int32_t {
        EDIT_TYPE_NONE = 0,
        EDIT_TYPE_SPEC_HPF = 101,         // swept-sine spectrum, high-pass filter
        EDIT_TYPE_SPEC_LPF = 102,         // swept-sine spectrum, low-pass filter
        EDIT_TYPE_SPEC_LEVEL = 103,       // swept-sine spectrum, level change
        EDIT_TYPE_PSD_HPF = 201,          // PSD, high-pass filter
        EDIT_TYPE_PSD_LPF = 202,          // PSD, low-pass filter
        EDIT_TYPE_PSD_LEVEL = 203,        // PSD, level change
        EDIT_TYPE_PSD_RMS = 204,          // PSD, rms change
        EDIT_TYPE_WAVE_CALC = 301,        // waveform, calculation
        EDIT_TYPE_WAVE_DATA_POINT = 302,  // waveform, data points
        EDIT_TYPE_WAVE_FREQ = 303,        // waveform, sampling frequency
        EDIT_TYPE_WAVE_CLIPPING = 304,    // waveform, start and end treatment
        EDIT_TYPE_WAVE_FILTER = 305,      // waveform, filtering
        EDIT_TYPE_WAVE_ADD_COMP = 306,    // waveform, compensation wave
    };

    CDataEditLogElm() = default;
    CDataEditLogElm(const CDataEditLogElm& src);
    // The source is left empty (date 0, type 0, no parameters).
    CDataEditLogElm(CDataEditLogElm&& src) noexcept;
    CDataEditLogElm& operator=(const CDataEditLogElm& src);
    CDataEditLogElm& operator=(CDataEditLogElm&& src) noexcept;
    virtual ~CDataEditLogElm();

    // Dates and types equal, and the parameters equal (none for type 0).
    bool operator==(const CDataEditLogElm& other) const;
    bool operator!=(const CDataEditLogElm& other) const { return !(*this == other); }
    // Orders by date.
    bool operator<(const CDataEditLogElm& other) const { return m_i64Date < other.m_i64Date; }

    // Date 0, type 0, no parameters.
    void Clear();

    // The time stamp of the edit; its unit is the caller's, the log only orders by it.
    int64_t GetDate() const { return m_i64Date; }
    void SetDate(int64_t i64Date) { m_i64Date = i64Date; }
    EDIT_TYPE GetEditType() const { return m_eEditType; }
    // Null for type 0.
    const CDataEditLogParam* GetEditLogParam() const { return m_pParam.get(); }

    // Each setter stores a copy of the parameters with its type; the rvalue forms then clear the
    // given object. A type that the class does not serve is refused: false, and neither the
    // entry nor the given object changes.
    bool SetDataEditLogParamSpec(EDIT_TYPE eType, const CDataEditLogParamSpec& param);  // 101 to 103
    bool SetDataEditLogParamSpec(EDIT_TYPE eType, CDataEditLogParamSpec&& param);
    bool SetDataEditLogParamPsdFilter(EDIT_TYPE eType, const CDataEditLogParamPsdFilter& param);  // 201, 202
    bool SetDataEditLogParamPsdFilter(EDIT_TYPE eType, CDataEditLogParamPsdFilter&& param);
    bool SetDataEditLogParamPsdLevel(const CDataEditLogParamPsdLevel& param);
    bool SetDataEditLogParamPsdLevel(CDataEditLogParamPsdLevel&& param);
    bool SetDataEditLogParamPsdRms(const CDataEditLogParamPsdRms& param);
    bool SetDataEditLogParamPsdRms(CDataEditLogParamPsdRms&& param);
    bool SetDataEditLogParamWaveCalc(const CDataEditLogParamWaveCalc& param);
    bool SetDataEditLogParamWaveCalc(CDataEditLogParamWaveCalc&& param);
    bool SetDataEditLogParamWaveDataPoint(const CDataEditLogParamWaveDataPoint& param);
    bool SetDataEditLogParamWaveDataPoint(CDataEditLogParamWaveDataPoint&& param);
    bool SetDataEditLogParamWaveFreq(const CDataEditLogParamWaveFreq& param);
    bool SetDataEditLogParamWaveFreq(CDataEditLogParamWaveFreq&& param);
    bool SetDataEditLogParamWaveClipping(const CDataEditLogParamWaveClipping& param);
    bool SetDataEditLogParamWaveClipping(CDataEditLogParamWaveClipping&& param);
    bool SetDataEditLogParamWaveFilter(const CDataEditLogParamWaveFilter& param);
    bool SetDataEditLogParamWaveFilter(CDataEditLogParamWaveFilter&& param);
    bool SetDataEditLogParamWaveAddComp(const CDataEditLogParamWaveAddComp& param);
    bool SetDataEditLogParamWaveAddComp(CDataEditLogParamWaveAddComp&& param);

    // Version 1, the date (signed 64-bit), the type (sign-extended 64-bit), then the parameters'
    // own form unless the type is 0. Writing fails after the type when the type is unknown or
    // the parameters are missing or of another class; reading fails on an unknown type. Reading
    // clears first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

protected:
    // Stores a copy of `param` with `eType`: type 0 stores none; a type of the table needs
    // `param` to be of the type's class. Anything else is refused with false, and the entry
    // keeps what it held.
    bool LclSetEditLogParam(EDIT_TYPE eType, const CDataEditLogParam& param);
    // Type 0, no parameters.
    void LclDeleteEditLogParam();

private:
    int64_t m_i64Date = 0;
    EDIT_TYPE m_eEditType = EDIT_TYPE_NONE;
    std::unique_ptr<CDataEditLogParam> m_pParam;
};

// The edits made to a piece of reference data, oldest first unless sorted or inserted
// otherwise. It travels with the data it describes: copied, compared, cleared and serialized
// whole. The operations that add take `i64Max`, the largest number of entries to keep
// (negative: no limit); entries beyond it go from the front. A plain value used by one thread
// at a time.
class CDataEditLog {
public:
    CDataEditLog() = default;
    CDataEditLog(const CDataEditLog& src) = default;
    // The source is left empty.
    CDataEditLog(CDataEditLog&& src) noexcept;
    CDataEditLog& operator=(const CDataEditLog& src);
    CDataEditLog& operator=(CDataEditLog&& src) noexcept;
    virtual ~CDataEditLog();

    // The same entries in the same order.
    bool operator==(const CDataEditLog& other) const;
    bool operator!=(const CDataEditLog& other) const { return !(*this == other); }

    void Add(const CDataEditLogElm& elm, int64_t i64Max);
    void Add(CDataEditLogElm&& elm, int64_t i64Max);
    // Each builds an entry of its edit type with the date and copies of the records and adds
    // it; false when nothing was added.
    bool AddEditLogPsdFilter(bool bHighPass, int64_t i64Date, const common::CSpecEditParamFilter& param,
                             int64_t i64Max);  // 201 when `bHighPass`, else 202
    bool AddEditLogPsdLevel(int64_t i64Date, const common::CSpecEditParamLevel& param,
                            const common::CUnitCtrl& unit, int64_t i64Max);
    bool AddEditLogPsdRms(int64_t i64Date, const common::CSpecEditParamRms& param,
                          const common::CUnitCtrl& unit, int64_t i64Max);
    // Types 101 to 103 only.
    bool AddEditLogSpec(int64_t i64Date, CDataEditLogElm::EDIT_TYPE eType, double dValue, int64_t i64Max);
    bool AddEditLogWaveCalc(int64_t i64Date, const common::CWaveEditParamCalc& param,
                            const common::CUnitCtrl& unit, int64_t i64Max);
    bool AddEditLogWaveDataPoint(int64_t i64Date, const common::CWaveEditParamDataPoint& param,
                                 int64_t i64Max);
    bool AddEditLogWaveFreq(int64_t i64Date, const common::CWaveEditParamFreq& param, int64_t i64Max);
    bool AddEditLogWaveClipping(int64_t i64Date, const common::CWaveEditParamClipping& param,
                                const common::CUnitCtrl& unit, int64_t i64Max);
    bool AddEditLogWaveFilter(int64_t i64Date, const common::CWaveEditParamFilter& param, int64_t i64Max);
    bool AddEditLogWaveAddComp(int64_t i64Date, const common::CWaveEditParamAddComp& param,
                               const common::CUnitCtrl& unit, int64_t i64Max);

    // Appends copies of the other log's entries, sorts the whole log by date when `bSort`,
    // then applies the limit.
    void Append(const CDataEditLog& other, bool bSort, int64_t i64Max);
    // Inserts before the entry at the index, then applies the limit; false (nothing changes)
    // unless the index is below the number of entries.
    bool Insert(uint64_t ui64Index, const CDataEditLogElm& elm, int64_t i64Max);
    bool Insert(uint64_t ui64Index, CDataEditLogElm&& elm, int64_t i64Max);
    // Copies over the entry at the index; false unless the index is below the number of entries.
    bool Change(uint64_t ui64Index, const CDataEditLogElm& elm);
    // An index at or past the number of entries removes nothing.
    void DeleteElmByIndex(uint64_t ui64Index);
    // An index at or past the number of entries gives an empty entry.
    const CDataEditLogElm& GetElmByIndex(uint64_t ui64Index) const;
    uint64_t GetElmNum() const { return m_lstElm.size(); }
    void DeleteAll() { m_lstElm.clear(); }
    void Clear() { m_lstElm.clear(); }
    // Ascending by date; entries with equal dates keep their order.
    void SortDate();

    const std::list<CDataEditLogElm>& GetEditLogElmList() const { return m_lstElm; }
    void SetEditLogElmList(const std::list<CDataEditLogElm>& lstElm) { m_lstElm = lstElm; }

    // Version 1, the number of entries (unsigned 64-bit), each entry's form. Reading empties the
    // log first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

protected:
    // Removes entries from the front until at most `i64Max` remain; a negative limit keeps all.
    void LclAdjustMaxNum(int64_t i64Max);

private:
    std::list<CDataEditLogElm>::iterator LclAt(uint64_t ui64Index);

    std::list<CDataEditLogElm> m_lstElm;
};

}  // namespace j5_plus::data_edit_log
