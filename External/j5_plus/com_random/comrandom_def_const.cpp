#include "com_random/comrandom_def_const.h"

#include "common/mat_basic.h"

#include <cmath>

using namespace j5_plus::com_random::comrandom_def_const;
using j5_plus::com_def::comdefconst::SLOPE_UNIT;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CMatBasic;
namespace sysconst = j5_plus::com_def::comdefsystemconst;

namespace {

constexpr double kLog10Of2 = 0.3010299956639812;
constexpr double kTwoPi = 6.283185307179586;

}  // namespace

bool j5_plus::com_random::comrandom_def_const::CalcGaussian(double dSigma, double dX0, double dDx,
                                                            uint64_t ui64Count,
                                                            CDataArrayFloatT<double>* pOut)
{
    if (!(dDx > 0.0) || pOut == nullptr)
        return false;
    pOut->SetSize(ui64Count, 0.0, true);
    if (!(dSigma > 0.0))
        return true;
    if (pOut->empty())
        return false;
    const double dScale = (1.0 / std::sqrt(kTwoPi)) / dSigma;
    const double dDenom = -2.0 * dSigma * dSigma;
    for (uint64_t i = 0; i < ui64Count; ++i) {
        const double x = dX0 + static_cast<double>(i) * dDx;
        (*pOut)[i] = dScale * std::exp(x * x / dDenom);
    }
    return true;
}

double j5_plus::com_random::comrandom_def_const::ConvSlopeUnit(double dSlope, SLOPE_UNIT eUnit, bool bLimit,
                                                               bool bWide)
{
    double dConv = 0.0;
    double dLimit = 0.0;
    switch (eUnit) {
    case com_def::comdefconst::SLOPE_UNIT_DB_OCT:
        dConv = dSlope * kLog10Of2;
        dLimit = bWide ? 301.03 : 18.06;
        break;
    case com_def::comdefconst::SLOPE_UNIT_DB_DEC:
        dConv = dSlope / kLog10Of2;
        dLimit = bWide ? 1000.0 : 60.0;
        break;
    default:
        return 0.0;
    }
    if (!bLimit)
        return dConv;
    if (dConv < -dLimit)
        return -dLimit;
    return dConv < dLimit ? dConv : dLimit;
}

bool j5_plus::com_random::comrandom_def_const::GetDeltaF(double dFmax, uint64_t ui64Nline, double* pdDeltaF,
                                                         double* pdFrameTime)
{
    if (dFmax == 0.0 || ui64Nline == 0)
        return false;
    const double dNline = static_cast<double>(ui64Nline);
    if (pdDeltaF != nullptr)
        *pdDeltaF = dFmax / dNline;
    if (pdFrameTime != nullptr)
        *pdFrameTime = dNline / dFmax;
    return true;
}

double j5_plus::com_random::comrandom_def_const::GetRms(const CDataArrayFloatT<double>& aLevel,
                                                        sysconst::FMAX eFmax, sysconst::NLINE eNline,
                                                        HPF_TYPE eHpfType, double dFcFixed, double dFreqLow,
                                                        bool bAcc, double* pdVelRms, double* pdDispRms)
{
    const uint64_t ui64Nline = sysconst::ConvCodeToNline(eNline);
    const double dFmax = sysconst::ConvCodeToFmax(eFmax);
    if (ui64Nline == 0 || dFmax == 0.0)
        return 0.0;
    const double dDeltaF = dFmax / static_cast<double>(ui64Nline);
    if (!bAcc)
        return CMatBasic::GetPsdRms(aLevel, dDeltaF);

    double dFc = 0.0;
    switch (eHpfType) {
    case HPF_TYPE_NONE:
        break;
    case HPF_TYPE_AUTO:
        if (!sysconst::GetAutoHPFFc(dDeltaF, dFreqLow, &dFc))
            return 0.0;
        break;
    case HPF_TYPE_FIXED:
        dFc = dFcFixed;
        break;
    default:
        return 0.0;
    }
    if (aLevel.empty())
        return 0.0;
    // Line 0 lies at 0 Hz, where velocity and displacement have no meaning: the work array
    // starts at the first line, Δf.
    CDataArrayFloatT<double> aWork;
    aWork.assign(aLevel.begin() + 1, aLevel.end());
    double dAcc = 0.0, dVel = 0.0, dDisp = 0.0;
    if (!CMatBasic::AccPsdSpToRmsAVD(aWork, dDeltaF, dDeltaF, &dAcc, &dVel, &dDisp) ||
        !CMatBasic::AddHanLeakToRmsVD(aWork, dDeltaF, dDeltaF, dFc, 1.0, 1.0, &dVel, &dDisp))
        return 0.0;
    if (pdVelRms != nullptr)
        *pdVelRms = dVel;
    if (pdDispRms != nullptr)
        *pdDispRms = dDisp;
    return dAcc;
}
