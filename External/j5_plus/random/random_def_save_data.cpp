#include "random/random_def_save_data.h"

#include "random/random_record_private.h"

#include <tuple>
#include <utility>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;

j5_plus::random::CRandomDefSaveData::CRandomDefSaveData(CRandomDefSaveData&& src) noexcept
    : m_bSaveEnable(src.m_bSaveEnable), m_bSavePathEnable(src.m_bSavePathEnable),
      m_strSavePath(std::move(src.m_strSavePath)), m_bTestPrefix(src.m_bTestPrefix),
      m_strPrefixName(std::move(src.m_strPrefixName)), m_ui32SeqNoBeg(src.m_ui32SeqNoBeg),
      m_ui32SeqNoMinDigit(src.m_ui32SeqNoMinDigit), m_eDataSavePeriod(src.m_eDataSavePeriod),
      m_ui32SaveInterval(src.m_ui32SaveInterval), m_ui32SaveSpanCount(src.m_ui32SaveSpanCount),
      m_bSaveEnd(src.m_bSaveEnd), m_bSaveLevelEnable(src.m_bSaveLevelEnable), m_dSaveLevel(src.m_dSaveLevel),
      m_bSaveCsv(src.m_bSaveCsv), m_bUploadCsv(src.m_bUploadCsv)
{
    src.Clear();
}

CRandomDefSaveData& j5_plus::random::CRandomDefSaveData::operator=(const CRandomDefSaveData& src)
{
    if (this != &src) {
        CRandomDefSaveData copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDefSaveData& j5_plus::random::CRandomDefSaveData::operator=(CRandomDefSaveData&& src) noexcept
{
    if (this == &src)
        return *this;
    m_bSaveEnable = src.m_bSaveEnable;
    m_bSavePathEnable = src.m_bSavePathEnable;
    m_strSavePath = std::move(src.m_strSavePath);
    m_bTestPrefix = src.m_bTestPrefix;
    m_strPrefixName = std::move(src.m_strPrefixName);
    m_ui32SeqNoBeg = src.m_ui32SeqNoBeg;
    m_ui32SeqNoMinDigit = src.m_ui32SeqNoMinDigit;
    m_eDataSavePeriod = src.m_eDataSavePeriod;
    m_ui32SaveInterval = src.m_ui32SaveInterval;
    m_ui32SaveSpanCount = src.m_ui32SaveSpanCount;
    m_bSaveEnd = src.m_bSaveEnd;
    m_bSaveLevelEnable = src.m_bSaveLevelEnable;
    m_dSaveLevel = src.m_dSaveLevel;
    m_bSaveCsv = src.m_bSaveCsv;
    m_bUploadCsv = src.m_bUploadCsv;
    src.Clear();
    return *this;
}

j5_plus::random::CRandomDefSaveData::~CRandomDefSaveData() = default;

bool j5_plus::random::CRandomDefSaveData::operator==(const CRandomDefSaveData& other) const
{
    if (this == &other)
        return true;
    const auto tie = [](const CRandomDefSaveData& r) {
        return std::tie(r.m_bSaveEnable, r.m_bSavePathEnable, r.m_strSavePath, r.m_bTestPrefix,
                        r.m_strPrefixName, r.m_ui32SeqNoBeg, r.m_ui32SeqNoMinDigit, r.m_eDataSavePeriod,
                        r.m_ui32SaveInterval, r.m_ui32SaveSpanCount, r.m_bSaveEnd, r.m_bSaveLevelEnable,
                        r.m_dSaveLevel, r.m_bSaveCsv, r.m_bUploadCsv);
    };
    return tie(*this) == tie(other);
}

void j5_plus::random::CRandomDefSaveData::Clear()
{
    m_bSaveEnable = true;
    m_bSavePathEnable = false;
    m_strSavePath.clear();
    m_bTestPrefix = false;
    m_strPrefixName.clear();
    m_ui32SeqNoBeg = 0;
    m_ui32SeqNoMinDigit = 0;
    m_eDataSavePeriod = DATASAVE_PERIOD_NONE;
    m_ui32SaveInterval = 0;
    m_ui32SaveSpanCount = 0;
    m_bSaveEnd = false;
    m_bSaveLevelEnable = false;
    m_dSaveLevel = 0.0;
    m_bSaveCsv = false;
    m_bUploadCsv = false;
}

bool j5_plus::random::CRandomDefSaveData::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_bSaveEnable).Val(m_bSavePathEnable);
            if (io.IsOk() && m_bSavePathEnable)
                io.Val(m_strSavePath);
            io.Val(m_bTestPrefix);
            if (io.IsOk() && !m_bTestPrefix)
                io.Val(m_strPrefixName);
            io.Val(m_ui32SeqNoBeg).Val(m_ui32SeqNoMinDigit).Enum(m_eDataSavePeriod);
            if (!io.IsOk())
                return;
            switch (m_eDataSavePeriod) {
            case DATASAVE_PERIOD_NONE:
                break;
            case DATASAVE_PERIOD_INTERVAL:
                io.Val(m_ui32SaveInterval);
                break;
            case DATASAVE_PERIOD_SPAN_COUNT:
                io.Val(m_ui32SaveSpanCount);
                break;
            default:
                io.Fail();
                return;
            }
            io.Val(m_bSaveEnd).Optional(m_bSaveLevelEnable, m_dSaveLevel).Val(m_bSaveCsv).Val(m_bUploadCsv);
        });
}
