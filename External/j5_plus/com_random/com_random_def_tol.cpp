#include "com_random/com_random_def_tol.h"

#include "com_def/com_def_data_tol.h"
#include "com_random/com_random_list_private.h"
#include "common/mat_basic.h"
#include "common/serial_data.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace j5_plus::com_random;
using j5_plus::com_def::CComDefDataTol;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayIntegerT;
using j5_plus::common::CMatBasic;
using j5_plus::common::CSerialData;
namespace sysconst = j5_plus::com_def::comdefsystemconst;

namespace {

constexpr uint32_t kVersion = 1;
// Version and eight doubles: the wire size of one band.
constexpr uint64_t kExtWireSize = 4 + 8 * 8;

// The lines a band covers on a grid of lines 0 ... `ui64Nline` spaced `dDeltaF` Hz. Edges
// beyond the grid are clipped to it, so a band from outside never writes past either end.
// False for an upper edge of 0 or edges that are not numbers; `*pbAny` false when no line
// lies inside the band.
bool BandLines(const CComRandomDefTolExt& ext, double dDeltaF, uint64_t ui64Nline, uint64_t* pui64First,
               uint64_t* pui64Last, bool* pbAny)
{
    const double dFreqMin = ext.GetFreqMin();
    const double dFreqMax = ext.GetFreqMax();
    if (dFreqMax == 0.0 || std::isnan(dFreqMin) || std::isnan(dFreqMax))
        return false;
    double dFirst = std::floor(dFreqMin / dDeltaF);
    // A lower edge just above a line, by more than rounding, starts at the next line.
    if (CMatBasic::DoubleCmpByRatio(dFirst * dDeltaF, dFreqMin, 0.001) < 0)
        dFirst += 1.0;
    const double dLast = std::min(std::floor(dFreqMax / dDeltaF), static_cast<double>(ui64Nline));
    dFirst = std::max(dFirst, 0.0);
    *pbAny = !(dFirst > dLast);
    if (*pbAny) {
        *pui64First = static_cast<uint64_t>(dFirst);
        *pui64Last = static_cast<uint64_t>(dLast);
    }
    return true;
}

void Fill(CDataArrayFloatT<double>& aLine, uint64_t ui64First, uint64_t ui64Last, double dVal)
{
    std::fill(aLine.begin() + static_cast<std::ptrdiff_t>(ui64First),
              aLine.begin() + static_cast<std::ptrdiff_t>(ui64Last) + 1, dVal);
}

}  // namespace

j5_plus::com_random::CComRandomDefTolExt::CComRandomDefTolExt(CComRandomDefTolExt&& src) noexcept
    : CComRandomDefTolExt(static_cast<const CComRandomDefTolExt&>(src))
{
    src.Clear();
}

CComRandomDefTolExt& j5_plus::com_random::CComRandomDefTolExt::operator=(CComRandomDefTolExt&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CComRandomDefTolExt&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::com_random::CComRandomDefTolExt::~CComRandomDefTolExt() = default;

bool j5_plus::com_random::CComRandomDefTolExt::operator==(const CComRandomDefTolExt& other) const
{
    if (this == &other)
        return true;
    return m_dFreqMin == other.m_dFreqMin && m_dFreqMax == other.m_dFreqMax &&
           m_dAlarmUpper == other.m_dAlarmUpper && m_dAlarmLower == other.m_dAlarmLower &&
           m_dAlarmWidth == other.m_dAlarmWidth && m_dAbortUpper == other.m_dAbortUpper &&
           m_dAbortLower == other.m_dAbortLower && m_dAbortWidth == other.m_dAbortWidth;
}

void j5_plus::com_random::CComRandomDefTolExt::Clear()
{
    m_dFreqMin = 0.0;
    m_dFreqMax = 0.0;
    m_dAlarmUpper = 0.0;
    m_dAlarmLower = 0.0;
    m_dAlarmWidth = 0.0;
    m_dAbortUpper = 0.0;
    m_dAbortLower = 0.0;
    m_dAbortWidth = 0.0;
}

bool j5_plus::com_random::CComRandomDefTolExt::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    double* const apField[] = {&m_dFreqMin,    &m_dFreqMax,    &m_dAlarmUpper, &m_dAlarmLower,
                               &m_dAlarmWidth, &m_dAbortUpper, &m_dAbortLower, &m_dAbortWidth};
    if (!pSerial->IsFinalize()) {
        if (!pSerial->Write(kVersion))
            return false;
        for (double* pField : apField)
            if (!pSerial->Write(*pField))
                return false;
        return true;
    }
    Clear();
    uint32_t ui32Version = 0;
    bool bOk = pSerial->Read(&ui32Version);
    for (double* pField : apField)
        bOk = bOk && pSerial->Read(pField);
    if (!bOk)
        Clear();
    return bOk;
}

j5_plus::com_random::CComRandomDefTol::CComRandomDefTol(CComRandomDefTol&& src) noexcept
    : m_bAlarmUsed(src.m_bAlarmUsed), m_bLowerUsed(src.m_bLowerUsed), m_bLowerDisable(src.m_bLowerDisable),
      m_bSymmetry(src.m_bSymmetry), m_dAlarmUpper(src.m_dAlarmUpper), m_dAlarmLower(src.m_dAlarmLower),
      m_dAlarmWidth(src.m_dAlarmWidth), m_dAbortUpper(src.m_dAbortUpper), m_dAbortLower(src.m_dAbortLower),
      m_dAbortWidth(src.m_dAbortWidth), m_aExt(std::move(src.m_aExt))
{
    src.Clear();
}

CComRandomDefTol& j5_plus::com_random::CComRandomDefTol::operator=(const CComRandomDefTol& src)
{
    if (this != &src) {
        Clear();
        m_bAlarmUsed = src.m_bAlarmUsed;
        m_bLowerUsed = src.m_bLowerUsed;
        m_bLowerDisable = src.m_bLowerDisable;
        m_bSymmetry = src.m_bSymmetry;
        m_dAlarmUpper = src.m_dAlarmUpper;
        m_dAlarmLower = src.m_dAlarmLower;
        m_dAlarmWidth = src.m_dAlarmWidth;
        m_dAbortUpper = src.m_dAbortUpper;
        m_dAbortLower = src.m_dAbortLower;
        m_dAbortWidth = src.m_dAbortWidth;
        m_aExt = src.m_aExt;
    }
    return *this;
}

CComRandomDefTol& j5_plus::com_random::CComRandomDefTol::operator=(CComRandomDefTol&& src) noexcept
{
    if (this != &src) {
        m_bAlarmUsed = src.m_bAlarmUsed;
        m_bLowerUsed = src.m_bLowerUsed;
        m_bLowerDisable = src.m_bLowerDisable;
        m_bSymmetry = src.m_bSymmetry;
        m_dAlarmUpper = src.m_dAlarmUpper;
        m_dAlarmLower = src.m_dAlarmLower;
        m_dAlarmWidth = src.m_dAlarmWidth;
        m_dAbortUpper = src.m_dAbortUpper;
        m_dAbortLower = src.m_dAbortLower;
        m_dAbortWidth = src.m_dAbortWidth;
        m_aExt = std::move(src.m_aExt);
        src.Clear();
    }
    return *this;
}

j5_plus::com_random::CComRandomDefTol::~CComRandomDefTol() = default;

bool j5_plus::com_random::CComRandomDefTol::operator==(const CComRandomDefTol& other) const
{
    if (this == &other)
        return true;
    return m_bAlarmUsed == other.m_bAlarmUsed && m_bLowerUsed == other.m_bLowerUsed &&
           m_bLowerDisable == other.m_bLowerDisable && m_bSymmetry == other.m_bSymmetry &&
           m_dAlarmUpper == other.m_dAlarmUpper && m_dAlarmLower == other.m_dAlarmLower &&
           m_dAlarmWidth == other.m_dAlarmWidth && m_dAbortUpper == other.m_dAbortUpper &&
           m_dAbortLower == other.m_dAbortLower && m_dAbortWidth == other.m_dAbortWidth &&
           m_aExt == other.m_aExt;
}

bool j5_plus::com_random::CComRandomDefTol::Insert(uint64_t ui64Index, const CComRandomDefTolExt& ext)
{
    return list_private::InsertAt(m_aExt, ui64Index, CComRandomDefTolExt(ext));
}

bool j5_plus::com_random::CComRandomDefTol::Insert(uint64_t ui64Index, CComRandomDefTolExt&& ext)
{
    return list_private::InsertAt(m_aExt, ui64Index, std::move(ext));
}

bool j5_plus::com_random::CComRandomDefTol::Change(uint64_t ui64Index, const CComRandomDefTolExt& ext)
{
    return list_private::ChangeAt(m_aExt, ui64Index, ext);
}

void j5_plus::com_random::CComRandomDefTol::DeleteElmByIndex(uint64_t ui64Index)
{
    list_private::EraseAt(m_aExt, ui64Index);
}

void j5_plus::com_random::CComRandomDefTol::Clear()
{
    m_bAlarmUsed = false;
    m_bLowerUsed = false;
    m_bLowerDisable = false;
    m_bSymmetry = false;
    m_dAlarmUpper = 0.0;
    m_dAlarmLower = 0.0;
    m_dAlarmWidth = 0.0;
    m_dAbortUpper = 0.0;
    m_dAbortLower = 0.0;
    m_dAbortWidth = 0.0;
    m_aExt.clear();
}

const CComRandomDefTolExt& j5_plus::com_random::CComRandomDefTol::GetElmByIndex(uint64_t ui64Index) const
{
    return list_private::ElmOrDefault(m_aExt, ui64Index);
}

CComRandomDefTolExt& j5_plus::com_random::CComRandomDefTol::operator[](uint64_t ui64Index)
{
    return list_private::ElmOrDetached(m_aExt, ui64Index);
}

bool j5_plus::com_random::CComRandomDefTol::GetTolData(sysconst::FMAX eFmax, sysconst::NLINE eNline,
                                                       CComDefDataTol* pTol,
                                                       const CDataArrayFloatT<double>* pRefLevel,
                                                       CDataArrayIntegerT<int64_t>* pBandIndex) const
{
    if (pTol == nullptr)
        return false;
    const double dFmax = sysconst::ConvCodeToFmax(eFmax);
    const uint64_t ui64Nline = sysconst::ConvCodeToNline(eNline);
    if (dFmax == 0.0 || ui64Nline == 0)
        return false;
    const double dDeltaF = dFmax / static_cast<double>(ui64Nline);
    const bool bAbortLower = m_bLowerUsed;
    const bool bAlarmUpper = m_bAlarmUsed;
    const bool bAlarmLower = m_bAlarmUsed && m_bLowerUsed;

    CDataArrayFloatT<double> aAbortUpper, aAbortLower, aAlarmUpper, aAlarmLower;
    aAbortUpper.SetSize(ui64Nline + 1, m_dAbortUpper);
    if (bAbortLower)
        aAbortLower.SetSize(ui64Nline + 1, m_dAbortLower);
    if (bAlarmUpper)
        aAlarmUpper.SetSize(ui64Nline + 1, m_dAlarmUpper);
    if (bAlarmLower)
        aAlarmLower.SetSize(ui64Nline + 1, m_dAlarmLower);
    CDataArrayIntegerT<int64_t> aBandIndex;
    aBandIndex.SetSize(ui64Nline + 1, -1);

    for (size_t b = 0; b < m_aExt.size(); ++b) {
        const CComRandomDefTolExt& ext = m_aExt[b];
        // A limit in use needs a factor: 0 would make every response fall outside.
        if (ext.GetAbortUpper() == 0.0 || (bAbortLower && ext.GetAbortLower() == 0.0) ||
            (bAlarmUpper && ext.GetAlarmUpper() == 0.0) || (bAlarmLower && ext.GetAlarmLower() == 0.0))
            return false;
        uint64_t ui64First = 0, ui64Last = 0;
        bool bAny = false;
        if (!BandLines(ext, dDeltaF, ui64Nline, &ui64First, &ui64Last, &bAny))
            return false;
        if (!bAny)
            continue;
        Fill(aAbortUpper, ui64First, ui64Last, ext.GetAbortUpper());
        std::fill(aBandIndex.begin() + static_cast<std::ptrdiff_t>(ui64First),
                  aBandIndex.begin() + static_cast<std::ptrdiff_t>(ui64Last) + 1, static_cast<int64_t>(b));
        if (bAbortLower)
            Fill(aAbortLower, ui64First, ui64Last, ext.GetAbortLower());
        if (bAlarmUpper)
            Fill(aAlarmUpper, ui64First, ui64Last, ext.GetAlarmUpper());
        if (bAlarmLower)
            Fill(aAlarmLower, ui64First, ui64Last, ext.GetAlarmLower());
    }

    if (pRefLevel != nullptr) {
        aAbortUpper *= *pRefLevel;
        aAbortLower *= *pRefLevel;
        aAlarmUpper *= *pRefLevel;
        aAlarmLower *= *pRefLevel;
    }
    // The record may hold the lines of an earlier expansion: bands this tolerance does not use
    // must not stay enabled with stale limits.
    pTol->CComDefDataTol::Clear();
    pTol->SetAbortUpper(aAbortUpper);
    if (bAbortLower)
        pTol->SetAbortLower(aAbortLower);
    if (bAlarmUpper)
        pTol->SetAlarmUpper(aAlarmUpper);
    if (bAlarmLower)
        pTol->SetAlarmLower(aAlarmLower);
    if (pBandIndex != nullptr)
        *pBandIndex = std::move(aBandIndex);
    return true;
}

bool j5_plus::com_random::CComRandomDefTol::Serialize(CSerialData* pSerial)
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

bool j5_plus::com_random::CComRandomDefTol::LclWrite(CSerialData& serial)
{
    const bool bAlarmLower = m_bAlarmUsed && m_bLowerUsed;
    if (!serial.Write(kVersion) || !serial.Write(m_bAlarmUsed) || !serial.Write(m_bLowerUsed) ||
        !serial.Write(m_bLowerDisable) || !serial.Write(m_bSymmetry))
        return false;
    if ((m_bAlarmUsed && !serial.Write(m_dAlarmUpper)) || (bAlarmLower && !serial.Write(m_dAlarmLower)) ||
        (m_bAlarmUsed && !serial.Write(m_dAlarmWidth)))
        return false;
    if (!serial.Write(m_dAbortUpper) || (m_bLowerUsed && !serial.Write(m_dAbortLower)) ||
        !serial.Write(m_dAbortWidth) || !serial.Write(static_cast<uint64_t>(m_aExt.size())))
        return false;
    for (CComRandomDefTolExt& ext : m_aExt)
        if (!ext.Serialize(&serial))
            return false;
    return true;
}

bool j5_plus::com_random::CComRandomDefTol::LclRead(CSerialData& serial)
{
    uint32_t ui32Version = 0;
    if (!serial.Read(&ui32Version) || !serial.Read(&m_bAlarmUsed) || !serial.Read(&m_bLowerUsed) ||
        !serial.Read(&m_bLowerDisable) || !serial.Read(&m_bSymmetry))
        return false;
    const bool bAlarmLower = m_bAlarmUsed && m_bLowerUsed;
    if ((m_bAlarmUsed && !serial.Read(&m_dAlarmUpper)) || (bAlarmLower && !serial.Read(&m_dAlarmLower)) ||
        (m_bAlarmUsed && !serial.Read(&m_dAlarmWidth)))
        return false;
    uint64_t ui64Count = 0;
    if (!serial.Read(&m_dAbortUpper) || (m_bLowerUsed && !serial.Read(&m_dAbortLower)) ||
        !serial.Read(&m_dAbortWidth) || !serial.Read(&ui64Count))
        return false;
    if (ui64Count > serial.GetRemainSize() / kExtWireSize)
        return false;
    m_aExt.reserve(ui64Count);
    CComRandomDefTolExt ext;
    for (uint64_t i = 0; i < ui64Count; ++i) {
        if (!ext.Serialize(&serial))
            return false;
        m_aExt.push_back(ext);
    }
    return true;
}

j5_plus::com_random::CComRandomOpeStatTol::CComRandomOpeStatTol(CComRandomOpeStatTol&& src) noexcept
    : m_dOutAlarm(src.m_dOutAlarm), m_bAlarm(src.m_bAlarm), m_dOutAbort(src.m_dOutAbort),
      m_bAbort(src.m_bAbort)
{
    src.Clear();
}

CComRandomOpeStatTol&
j5_plus::com_random::CComRandomOpeStatTol::operator=(CComRandomOpeStatTol&& src) noexcept
{
    if (this != &src) {
        m_dOutAlarm = src.m_dOutAlarm;
        m_bAlarm = src.m_bAlarm;
        m_dOutAbort = src.m_dOutAbort;
        m_bAbort = src.m_bAbort;
        src.Clear();
    }
    return *this;
}

j5_plus::com_random::CComRandomOpeStatTol::~CComRandomOpeStatTol() = default;

bool j5_plus::com_random::CComRandomOpeStatTol::operator==(const CComRandomOpeStatTol& other) const
{
    return this == &other || (m_dOutAlarm == other.m_dOutAlarm && m_bAlarm == other.m_bAlarm &&
                              m_dOutAbort == other.m_dOutAbort && m_bAbort == other.m_bAbort);
}

void j5_plus::com_random::CComRandomOpeStatTol::Clear()
{
    m_dOutAlarm = 0.0;
    m_bAlarm = false;
    m_dOutAbort = 0.0;
    m_bAbort = false;
}

bool j5_plus::com_random::CComRandomOpeStatTol::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && pSerial->Write(m_dOutAlarm) && pSerial->Write(m_bAlarm) &&
               pSerial->Write(m_dOutAbort) && pSerial->Write(m_bAbort);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&m_dOutAlarm) && pSerial->Read(&m_bAlarm) &&
        pSerial->Read(&m_dOutAbort) && pSerial->Read(&m_bAbort))
        return true;
    Clear();
    return false;
}
