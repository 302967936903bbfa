#include "random/random_data.h"

#include "com_def/comdef_system_const.h"
#include "com_random/comrandom_def_const.h"
#include "common/serial_data.h"
#include "random/random_def.h"
#include "random/random_record_private.h"

#include <algorithm>
#include <utility>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;
namespace rp = j5_plus::random::record_private;
namespace rdc = j5_plus::com_random::comrandom_def_const;

namespace {

using CDataArray = j5_plus::common::CDataArrayFloatT<double>;
using CDataMtx = j5_plus::common::CDataArrayMtxFloatT<double>;
using CDataMtxCplx = j5_plus::common::CDataArrayMtxCplxT<double>;

constexpr double kNoValue = CDataArray::kNoValue;
// 61 points cover −6 to +6 in steps of 0.2, both ends included.
constexpr uint64_t kProbabilityPoints = 61;

void Fill(CDataArray& a, double dVal)
{
    std::fill(a.begin(), a.end(), dVal);
}

void Fill(CDataMtx& m, double dVal)
{
    for (uint64_t r = 0; r < m.GetRow(); ++r)
        for (uint64_t c = 0; c < m.GetCol(); ++c)
            if (CDataArray* p = m.GetElmPtr(r, c))
                Fill(*p, dVal);
}

void Fill(CDataMtxCplx& m, double dReal, double dImag)
{
    for (uint64_t r = 0; r < m.GetRow(); ++r) {
        for (uint64_t c = 0; c < m.GetCol(); ++c) {
            if (CDataMtxCplx::Elm* p = m.GetElmPtr(r, c)) {
                Fill(p->GetReal(), dReal);
                Fill(p->GetImag(), dImag);
            }
        }
    }
}

// The cell of a row in column 0, or null outside the matrix (without an error line: a row
// outside is the caller's question, not a fault of the matrix).
CDataArray* CellOfRow(CDataMtx& m, uint64_t ui64Row)
{
    return ui64Row < m.GetRow() && m.GetCol() > 0 ? m.GetElmPtr(ui64Row, 0) : nullptr;
}

}  // namespace

// ---- CRandomDataAmpProbability ----

CRandomDataAmpProbability::CRandomDataAmpProbability(CRandomDataAmpProbability&& src) noexcept
    : m_dMinSigma(src.m_dMinSigma), m_dMaxSigma(src.m_dMaxSigma), m_dIntervalSigma(src.m_dIntervalSigma),
      m_dMinAmp(src.m_dMinAmp), m_dMaxAmp(src.m_dMaxAmp), m_dIntervalAmp(src.m_dIntervalAmp),
      m_aGaussianSigma(std::move(src.m_aGaussianSigma)),
      m_mtxProbabilitySigma(std::move(src.m_mtxProbabilitySigma)),
      m_mtxGaussianAmp(std::move(src.m_mtxGaussianAmp)),
      m_mtxProbabilityAmp(std::move(src.m_mtxProbabilityAmp)),
      m_aDriveProbabilitySigma(std::move(src.m_aDriveProbabilitySigma))
{
    src.Free();
}

CRandomDataAmpProbability& CRandomDataAmpProbability::operator=(CRandomDataAmpProbability&& src) noexcept
{
    if (this != &src) {
        m_dMinSigma = src.m_dMinSigma;
        m_dMaxSigma = src.m_dMaxSigma;
        m_dIntervalSigma = src.m_dIntervalSigma;
        m_dMinAmp = src.m_dMinAmp;
        m_dMaxAmp = src.m_dMaxAmp;
        m_dIntervalAmp = src.m_dIntervalAmp;
        m_aGaussianSigma = std::move(src.m_aGaussianSigma);
        m_mtxProbabilitySigma = std::move(src.m_mtxProbabilitySigma);
        m_mtxGaussianAmp = std::move(src.m_mtxGaussianAmp);
        m_mtxProbabilityAmp = std::move(src.m_mtxProbabilityAmp);
        m_aDriveProbabilitySigma = std::move(src.m_aDriveProbabilitySigma);
        src.Free();
    }
    return *this;
}

CRandomDataAmpProbability::~CRandomDataAmpProbability() = default;

bool CRandomDataAmpProbability::operator==(const CRandomDataAmpProbability& other) const
{
    return this == &other ||
           (m_dMinSigma == other.m_dMinSigma && m_dMaxSigma == other.m_dMaxSigma &&
            m_dIntervalSigma == other.m_dIntervalSigma && m_dMinAmp == other.m_dMinAmp &&
            m_dMaxAmp == other.m_dMaxAmp && m_dIntervalAmp == other.m_dIntervalAmp &&
            m_aGaussianSigma == other.m_aGaussianSigma &&
            m_mtxProbabilitySigma == other.m_mtxProbabilitySigma &&
            m_mtxGaussianAmp == other.m_mtxGaussianAmp && m_mtxProbabilityAmp == other.m_mtxProbabilityAmp &&
            m_aDriveProbabilitySigma == other.m_aDriveProbabilitySigma);
}

void CRandomDataAmpProbability::LclZeroAxes()
{
    m_dMinSigma = 0.0;
    m_dMaxSigma = 0.0;
    m_dIntervalSigma = 0.0;
    m_dMinAmp = 0.0;
    m_dMaxAmp = 0.0;
    m_dIntervalAmp = 0.0;
}

void CRandomDataAmpProbability::Clear()
{
    LclZeroAxes();
    Fill(m_aGaussianSigma, kNoValue);
    Fill(m_mtxProbabilitySigma, kNoValue);
    Fill(m_mtxGaussianAmp, kNoValue);
    Fill(m_mtxProbabilityAmp, kNoValue);
    Fill(m_aDriveProbabilitySigma, kNoValue);
}

void CRandomDataAmpProbability::Free()
{
    LclZeroAxes();
    m_aGaussianSigma.clear();
    m_mtxProbabilitySigma.Clear();
    m_mtxGaussianAmp.Clear();
    m_mtxProbabilityAmp.Clear();
    m_aDriveProbabilitySigma.clear();
}

bool CRandomDataAmpProbability::CreateData(const CRandomDef& def)
{
    Free();
    if (!def.GetDefBaseEnable() || !def.GetDefExcSysEnable() || !def.GetDefRefEnable() ||
        !def.GetDefProbabilityDensityEnable())
        return false;
    const CRandomDefBase& base = def.GetDefBase();
    const CRandomDefExcSys& exc = def.GetDefExcSys();
    const bool bAcc = base.GetCtrlUnitInfo().GetCtrlUnitType() == common::CUnitCtrl::DIM_CODE_ACC;
    const double dRms = def.GetDefRef().GetDefPsd().GetRms(
        base.GetFreqRange(), base.GetNline(), exc.GetHpfType(), exc.GetHpfCutoff(), bAcc, nullptr, nullptr);
    const uint64_t ui64Ch = def.GetDefProbabilityDensity().GetAnalysisChElmIndex().size();
    if (ui64Ch == 0 || dRms == 0.0)
        return false;
    m_dMinSigma = -6.0;
    m_dMaxSigma = 6.0;
    m_dIntervalSigma = 0.2;
    m_dMaxAmp = 6.0 * dRms;
    m_dMinAmp = -6.0 * dRms;
    m_dIntervalAmp = 0.2 * dRms;
    m_aGaussianSigma.SetSize(kProbabilityPoints, 0.0);
    m_aDriveProbabilitySigma.SetSize(kProbabilityPoints, 0.0);
    return m_mtxProbabilitySigma.Create(ui64Ch, 1, kProbabilityPoints) &&
           m_mtxGaussianAmp.Create(ui64Ch, 1, kProbabilityPoints) &&
           m_mtxProbabilityAmp.Create(ui64Ch, 1, kProbabilityPoints);
}

bool CRandomDataAmpProbability::SetDataGaussianSigma(double dSigma)
{
    return com_random::comrandom_def_const::CalcGaussian(dSigma, m_dMinSigma, m_dIntervalSigma,
                                                         m_aGaussianSigma.size(), &m_aGaussianSigma);
}

bool CRandomDataAmpProbability::SetDataGaussianAmp(uint64_t ui64Row, double dScale, double dSigma)
{
    CDataArray* pCell = CellOfRow(m_mtxGaussianAmp, ui64Row);
    if (pCell == nullptr)
        return false;
    return com_random::comrandom_def_const::CalcGaussian(dSigma, dScale * m_dMinAmp, dScale * m_dIntervalAmp,
                                                         m_mtxGaussianAmp.GetNum(), pCell);
}

CDataArray* CRandomDataAmpProbability::GetGaussianAmpPtr(uint64_t ui64Row)
{
    return CellOfRow(m_mtxGaussianAmp, ui64Row);
}

CDataArray* CRandomDataAmpProbability::GetProbabilityAmpPtr(uint64_t ui64Row)
{
    return CellOfRow(m_mtxProbabilityAmp, ui64Row);
}

CDataArray* CRandomDataAmpProbability::GetProbabilitySigmaPtr(uint64_t ui64Row)
{
    return CellOfRow(m_mtxProbabilitySigma, ui64Row);
}

bool CRandomDataAmpProbability::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Free(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_dMinSigma).Val(m_dMaxSigma).Val(m_dIntervalSigma);
            io.Val(m_dMinAmp).Val(m_dMaxAmp).Val(m_dIntervalAmp);
            io.Part(m_aGaussianSigma)
                .Part(m_mtxProbabilitySigma)
                .Part(m_mtxGaussianAmp)
                .Part(m_mtxProbabilityAmp);
            io.Part(m_aDriveProbabilitySigma);
        });
}

// ---- CRandomDataSor ----

CRandomDataSor::CRandomDataSor(CRandomDataSor&& src) noexcept
    : m_mtxSorResp(std::move(src.m_mtxSorResp)), m_mtxSorCtrlLevel(std::move(src.m_mtxSorCtrlLevel)),
      m_mtxSorDrive(std::move(src.m_mtxSorDrive)), m_mtxSorMonit(std::move(src.m_mtxSorMonit))
{
    src.Free();
}

CRandomDataSor& CRandomDataSor::operator=(CRandomDataSor&& src) noexcept
{
    if (this != &src) {
        m_mtxSorResp = std::move(src.m_mtxSorResp);
        m_mtxSorCtrlLevel = std::move(src.m_mtxSorCtrlLevel);
        m_mtxSorDrive = std::move(src.m_mtxSorDrive);
        m_mtxSorMonit = std::move(src.m_mtxSorMonit);
        src.Free();
    }
    return *this;
}

CRandomDataSor::~CRandomDataSor() = default;

bool CRandomDataSor::operator==(const CRandomDataSor& other) const
{
    return this == &other ||
           (m_mtxSorResp == other.m_mtxSorResp && m_mtxSorCtrlLevel == other.m_mtxSorCtrlLevel &&
            m_mtxSorDrive == other.m_mtxSorDrive && m_mtxSorMonit == other.m_mtxSorMonit);
}

void CRandomDataSor::Clear()
{
    Fill(m_mtxSorResp, kNoValue);
    Fill(m_mtxSorCtrlLevel, 0.0);
    Fill(m_mtxSorDrive, kNoValue);
    Fill(m_mtxSorMonit, kNoValue);
}

void CRandomDataSor::Free()
{
    m_mtxSorResp.Clear();
    m_mtxSorCtrlLevel.Clear();
    m_mtxSorDrive.Clear();
    m_mtxSorMonit.Clear();
}

bool CRandomDataSor::CreateData(const CRandomDef& def)
{
    Free();
    if (!def.GetDefTestKindEnable() || !def.GetDefInpChListEnable() || !def.GetDefSorTonesEnable() ||
        !def.GetDefDataEnable() || def.GetDefTestKind().GetTestKind() != rdc::TEST_KIND_SINE_ON_RANDOM)
        return false;
    const uint64_t ui64Ch = def.GetDefInpChList().GetUseChNum();
    if (ui64Ch == 0)
        return false;
    const uint64_t ui64Lines = com_def::comdefsystemconst::ConvCodeToNline(def.GetDefBase().GetNline());
    const CRandomDefSorTones& tones = def.GetDefSorTones();
    uint64_t ui64Values = 0;
    switch (tones.GetSweepMode()) {
    case com_sine::comsine_def_const::SWEEP_MODE_LIN:
    case com_sine::comsine_def_const::SWEEP_MODE_LOG:
        ui64Values = ui64Lines;
        break;
    case com_sine::comsine_def_const::SWEEP_MODE_NONE:
        ui64Values = 1;
        break;
    default:
        return false;
    }
    const uint64_t ui64Tones = tones.GetElmNum();
    if (ui64Tones == 0 || ui64Values == 0)
        return false;
    if (!m_mtxSorResp.Create(1, ui64Tones, ui64Values) ||
        !m_mtxSorCtrlLevel.Create(1, ui64Tones, ui64Values) ||
        !m_mtxSorDrive.Create(1, ui64Tones, ui64Values) ||
        !m_mtxSorMonit.Create(ui64Ch, ui64Tones, ui64Values)) {
        Free();
        return false;
    }
    for (CDataMtx* pMtx : {&m_mtxSorResp, &m_mtxSorCtrlLevel, &m_mtxSorDrive, &m_mtxSorMonit})
        Fill(*pMtx, kNoValue);
    return true;
}

bool CRandomDataSor::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Free(); },
        [this](CRecordIo& io) {
            io.Version().Part(m_mtxSorResp).Part(m_mtxSorCtrlLevel).Part(m_mtxSorDrive).Part(m_mtxSorMonit);
        });
}

// ---- CRandomData ----

CRandomData::CRandomData(CRandomData&& src) noexcept
    : m_dCurLevel(src.m_dCurLevel), m_dTolLooseAdj(src.m_dTolLooseAdj), m_aRefPsd(std::move(src.m_aRefPsd)),
      m_defDataTol(std::move(src.m_defDataTol)), m_aRespPsd(std::move(src.m_aRespPsd)),
      m_aCtrlRat(std::move(src.m_aCtrlRat)), m_aLimitRat(std::move(src.m_aLimitRat)),
      m_aCtrlLevel(std::move(src.m_aCtrlLevel)), m_aRespTran(std::move(src.m_aRespTran)),
      m_aDrivePsd(std::move(src.m_aDrivePsd)), m_aDriveWave(std::move(src.m_aDriveWave)),
      m_aMonitGxx(std::move(src.m_aMonitGxx)), m_mtxMonitGxy(std::move(src.m_mtxMonitGxy)),
      m_mtxMonitGyy(std::move(src.m_mtxMonitGyy)), m_mtxMonitPsd(std::move(src.m_mtxMonitPsd)),
      m_mtxMonitWave(std::move(src.m_mtxMonitWave)), m_mtxMonitTrans(std::move(src.m_mtxMonitTrans)),
      m_dataAmpProbability(std::move(src.m_dataAmpProbability)), m_dataSor(std::move(src.m_dataSor))
{
    src.Free();
}

CRandomData& CRandomData::operator=(CRandomData&& src) noexcept
{
    if (this != &src) {
        m_dCurLevel = src.m_dCurLevel;
        m_dTolLooseAdj = src.m_dTolLooseAdj;
        m_aRefPsd = std::move(src.m_aRefPsd);
        m_defDataTol = std::move(src.m_defDataTol);
        m_aRespPsd = std::move(src.m_aRespPsd);
        m_aCtrlRat = std::move(src.m_aCtrlRat);
        m_aLimitRat = std::move(src.m_aLimitRat);
        m_aCtrlLevel = std::move(src.m_aCtrlLevel);
        m_aRespTran = std::move(src.m_aRespTran);
        m_aDrivePsd = std::move(src.m_aDrivePsd);
        m_aDriveWave = std::move(src.m_aDriveWave);
        m_aMonitGxx = std::move(src.m_aMonitGxx);
        m_mtxMonitGxy = std::move(src.m_mtxMonitGxy);
        m_mtxMonitGyy = std::move(src.m_mtxMonitGyy);
        m_mtxMonitPsd = std::move(src.m_mtxMonitPsd);
        m_mtxMonitWave = std::move(src.m_mtxMonitWave);
        m_mtxMonitTrans = std::move(src.m_mtxMonitTrans);
        m_dataAmpProbability = std::move(src.m_dataAmpProbability);
        m_dataSor = std::move(src.m_dataSor);
        src.Free();
    }
    return *this;
}

CRandomData::~CRandomData() = default;

bool CRandomData::operator==(const CRandomData& other) const
{
    return this == &other ||
           (m_dCurLevel == other.m_dCurLevel && m_dTolLooseAdj == other.m_dTolLooseAdj &&
            m_aRefPsd == other.m_aRefPsd && m_defDataTol == other.m_defDataTol &&
            m_aRespPsd == other.m_aRespPsd && m_aCtrlRat == other.m_aCtrlRat &&
            m_aLimitRat == other.m_aLimitRat && m_aCtrlLevel == other.m_aCtrlLevel &&
            m_aRespTran == other.m_aRespTran && m_aDrivePsd == other.m_aDrivePsd &&
            m_aDriveWave == other.m_aDriveWave && m_aMonitGxx == other.m_aMonitGxx &&
            m_mtxMonitGxy == other.m_mtxMonitGxy && m_mtxMonitGyy == other.m_mtxMonitGyy &&
            m_mtxMonitPsd == other.m_mtxMonitPsd && m_mtxMonitWave == other.m_mtxMonitWave &&
            m_mtxMonitTrans == other.m_mtxMonitTrans && m_dataAmpProbability == other.m_dataAmpProbability &&
            m_dataSor == other.m_dataSor);
}

void CRandomData::Clear(bool bClearRef)
{
    m_dCurLevel = 0.0;
    m_dTolLooseAdj = 0.0;
    if (bClearRef) {
        m_defDataTol.Clear();
        Fill(m_aRefPsd, kNoValue);
    }
    m_dataAmpProbability.Clear();
    m_dataSor.Clear();
    for (CDataArray* pLine : {&m_aRespPsd, &m_aCtrlRat, &m_aLimitRat, &m_aCtrlLevel, &m_aRespTran,
                              &m_aDrivePsd, &m_aDriveWave, &m_aMonitGxx})
        Fill(*pLine, kNoValue);
    Fill(m_mtxMonitPsd, kNoValue);
    Fill(m_mtxMonitWave, kNoValue);
    Fill(m_mtxMonitGxy, kNoValue, kNoValue);
    Fill(m_mtxMonitGyy, kNoValue, kNoValue);
    Fill(m_mtxMonitTrans, kNoValue, 0.0);
}

void CRandomData::Free()
{
    m_dCurLevel = 0.0;
    m_dTolLooseAdj = 0.0;
    m_aRefPsd.clear();
    m_defDataTol.Clear();
    for (CDataArray* pLine : {&m_aRespPsd, &m_aCtrlRat, &m_aLimitRat, &m_aCtrlLevel, &m_aRespTran,
                              &m_aDrivePsd, &m_aDriveWave, &m_aMonitGxx})
        pLine->clear();
    m_mtxMonitGxy.Clear();
    m_mtxMonitGyy.Clear();
    m_mtxMonitPsd.Clear();
    m_mtxMonitWave.Clear();
    m_mtxMonitTrans.Clear();
    m_dataAmpProbability.Free();
    m_dataSor.Free();
}

bool CRandomData::CreateData(const CRandomDef& def)
{
    Free();
    if (!def.GetDefTestKindEnable() || !def.GetDefBaseEnable() || !def.GetDefInpChListEnable())
        return false;
    const CRandomDefBase& base = def.GetDefBase();
    const uint64_t ui64Lines = com_def::comdefsystemconst::ConvCodeToNline(base.GetNline());
    const uint64_t ui64Ch = def.GetDefInpChList().GetUseChNum();
    if (ui64Lines == 0 || ui64Ch == 0)
        return false;
    const CRandomDefRef& ref = def.GetDefRef();
    if (!ref.GetDefPsd().GetDataArray(base.GetFreqRange(), base.GetNline(), nullptr, &m_aRefPsd) ||
        !ref.GetDefTol().GetTolData(base.GetFreqRange(), base.GetNline(), &m_defDataTol, &m_aRefPsd, nullptr))
        return false;
    const uint64_t n = ui64Lines + 1;  // lines 0 … n
    for (CDataArray* pLine : {&m_aRespPsd, &m_aCtrlRat, &m_aLimitRat, &m_aCtrlLevel, &m_aRespTran,
                              &m_aDrivePsd, &m_aDriveWave, &m_aMonitGxx})
        pLine->SetSize(n, kNoValue);
    if (!m_mtxMonitGxy.Create(true, 1, ui64Ch, n) || !m_mtxMonitGyy.Create(true, ui64Ch, ui64Ch, n) ||
        !m_mtxMonitPsd.Create(ui64Ch, 1, n) || !m_mtxMonitWave.Create(ui64Ch, 1, n) ||
        !m_mtxMonitTrans.Create(true, ui64Ch, 1, n))
        return false;
    Fill(m_mtxMonitGxy, kNoValue, 0.0);
    Fill(m_mtxMonitGyy, kNoValue, 0.0);
    Fill(m_mtxMonitPsd, kNoValue);
    Fill(m_mtxMonitWave, kNoValue);
    Fill(m_mtxMonitTrans, kNoValue, 0.0);
    if (def.GetDefProbabilityDensityEnable() && !m_dataAmpProbability.CreateData(def))
        return false;
    if (def.GetDefTestKind().GetTestKind() == rdc::TEST_KIND_SINE_ON_RANDOM &&
        (!def.GetDefSorTonesEnable() || !m_dataSor.CreateData(def)))
        return false;
    return true;
}

bool CRandomData::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Free(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_dCurLevel).Val(m_dTolLooseAdj).Part(m_aRefPsd).Part(m_defDataTol);
            io.Part(m_aRespPsd).Part(m_aCtrlRat).Part(m_aLimitRat).Part(m_aCtrlLevel).Part(m_aRespTran);
            io.Part(m_aDrivePsd).Part(m_aDriveWave).Part(m_aMonitGxx);
            io.Part(m_mtxMonitGxy)
                .Part(m_mtxMonitGyy)
                .Part(m_mtxMonitPsd)
                .Part(m_mtxMonitWave)
                .Part(m_mtxMonitTrans);
            io.Part(m_dataAmpProbability).Part(m_dataSor);
        });
}
