#include "com_def/comdef_system_const.h"
#include "com_random/com_random_def_psd.h"
#include "com_random/com_random_def_psd_bp.h"
#include "com_random/com_random_def_tol.h"
#include "com_system/com_env_exc_sys.h"
#include "com_system/com_env_out_ch_info.h"
#include "com_system/com_module_info.h"
#include "common/mat_mrf.h"
#include "common/scaled_clock.h"
#include "random_hw/rig/random_loop_rig.h"
#include "test_record/test_record_test_info.h"

#include <chrono>
#include <cmath>

using namespace random_loop_rig;
using namespace j5_plus::random;
namespace sc = j5_plus::com_def::comdefsystemconst;
namespace rdc = j5_plus::com_random::comrandom_def_const;

namespace {

constexpr int32_t kCtrlMode = 2;  // input channel mode: control

CRandomDefInpChElm ControlChannel(int32_t i32Ch)
{
    CRandomDefInpChElm elm;
    elm.SetModuleID(kRigModuleId);
    elm.SetChNo(i32Ch);
    elm.SetInpChType(static_cast<CRandomDefInpChElm::INPCH_TYPE>(1));  // voltage
    elm.SetSens(1.0);
    elm.SetPolarity(true);
    elm.SetInpChMode(CRandomDefInpChElm::INPCH_MODE(kCtrlMode));
    return elm;
}

template <typename Pred>
bool PollUntil(Pred&& pred, double dTimeoutS)
{
    using j5_plus::common::ScaledClock;
    const auto deadline = ScaledClock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                   std::chrono::duration<double>(dTimeoutS));
    while (!pred()) {
        if (ScaledClock::now() >= deadline)
            return pred();
        j5_plus::common::SleepFor(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<double> ObsLines(const CRandomData::CDataArray& a, uint64_t ui64First, size_t nLines)
{
    std::vector<double> aOut(nLines, 0.0);
    for (size_t i = 0; i < nLines && ui64First + i < a.size(); ++i)
        aOut[i] = a[static_cast<size_t>(ui64First + i)];
    return aOut;
}

}  // namespace

j5_plus::com_system::CComModuleInfo random_loop_rig::LoopRigModules()
{
    j5_plus::com_system::CComModuleInfo info;
    j5_plus::com_system::CComModuleInfoElm elm;
    elm.SetModuleID(kRigModuleId);
    elm.SetModuleType(static_cast<j5_plus::com_system::CComModuleInfoElm::MODULE_TYPE>(kRigModuleType));
    info.Add(elm);
    return info;
}

CRandomDef random_loop_rig::LoopRigDefinition(const LoopRigSetup& setup)
{
    CRandomDef def;
    CRandomDefTestKind kind;
    kind.SetTestKind(rdc::TEST_KIND_RANDOM);
    j5_plus::com_system::CComEnvExcSys sys;
    j5_plus::com_system::CComEnvExcGrp grp;
    j5_plus::com_system::CComEnvOutChInfo out;
    out.SetModuleID(kRigModuleId);
    out.SetChNo(0);
    out.SetOutChType(static_cast<j5_plus::com_system::CComEnvOutChInfo::OUTCH_TYPE>(1));  // drive
    grp.Add(out);
    sys.Add(grp);
    kind.SetEnvExcSys(sys);
    def.SetDefTestKind(kind);

    CRandomDefBase base;
    base.SetFreqRange(sc::ConvFmaxToCode(setup.dFmaxHz));
    base.SetNline(sc::ConvNlineToCode(setup.ui64Lines));
    base.SetObsFreq(setup.dFmaxHz);
    base.SetCtrlAveM(setup.ui32CtrlAveM);
    base.SetCtrlAveE(setup.ui32CtrlAveE);
    base.SetInfinite(true);
    base.SetFirstLevel(0.0);
    base.SetIncLevel(1.0);
    base.SetShutdownTime(1.0);
    CRandomDefEquMode equ;
    (void)equ.SetEquMode(CRandomDefEquMode::EQU_MODE(setup.iEquMode));
    base.SetDefEquMode(equ);
    CRandomDefLoopCheck chk;
    (void)chk.SetLoopCheck(CRandomDefLoopCheck::CHECK_MODE(1));  // standard
    base.SetDefLoopCheck(chk);
    def.SetDefBase(base);

    // The drive reaches a few volts at the anti-resonance: no clipping below the board's range.
    CRandomDefExcSys exc;
    exc.SetIniDrv(setup.dIniDrvV);
    exc.SetClipVoltage(10.0);
    exc.SetClipAbortRat(1.5);
    def.SetDefExcSys(exc);

    j5_plus::com_random::CComRandomDefPsdBp bp;
    j5_plus::com_random::CComRandomDefPsdBpElm bpElm;
    bpElm.SetBpFreq(setup.dBandLo * setup.dFmaxHz);
    bpElm.SetBpLevel(LoopRigRefPsd(setup));
    bp.Add(bpElm);
    bpElm.SetBpFreq(setup.dBandHi * setup.dFmaxHz);
    bp.Add(bpElm);
    j5_plus::com_random::CComRandomDefPsd psd;
    psd.SetDefPsdBp(bp);
    // Aborts only far from the reference (±10 dB over a quarter of the band), so that the tests
    // judge the control themselves; scenario lines that break the loop still end the run.
    j5_plus::com_random::CComRandomDefTol tol;
    tol.SetLowerUsed(true);
    tol.SetAbortUpper(10.0);
    tol.SetAbortLower(0.1);
    tol.SetAbortWidth((setup.dBandHi - setup.dBandLo) * setup.dFmaxHz / 4.0);
    CRandomDefRef ref;
    ref.SetDefPsd(psd);
    ref.SetDefTol(tol);
    def.SetDefRef(ref);

    CRandomDefInpChList list;
    list.Add(ControlChannel(0));
    list.Add(ControlChannel(1));
    def.SetDefInpChList(list);
    def.SetCheckResult(true);
    return def;
}

bool random_loop_rig::BeginLoopRig(j5_plus::random_hw::CJ5RandomOpeCtrl& engine, const LoopRigSetup& setup,
                                   double dTimeoutS, std::string* pWhy)
{
    const auto fail = [&](const std::string& strWhy) {
        if (pWhy != nullptr)
            *pWhy = strWhy;
        return false;
    };
    if (!engine.SetEmulationMode(true))
        return fail("emulation mode refused");
    if (!engine.TestBegin(LoopRigModules(), LoopRigDefinition(setup), nullptr, nullptr, nullptr, true))
        return fail("test begin refused");
    constexpr int32_t kSettling = 6;
    constexpr int32_t kReady = 1;
    if (!PollUntil(
            [&] { return engine.IsSetupDone() && static_cast<int32_t>(engine.GetOpeStat()) != kSettling; },
            dTimeoutS))
        return fail("the set-up never ended");
    if (static_cast<int32_t>(engine.GetOpeStat()) != kReady)
        return fail("the set-up ended in state " + std::to_string(static_cast<int32_t>(engine.GetOpeStat())));
    j5_plus::test_record::CTestRecordTestInfo info;
    if (!engine.ExcStart(false, false, info))
        return fail("excitation start refused");
    return true;
}

bool random_loop_rig::ReadEngineSpectra(const j5_plus::random_hw::CJ5RandomOpeCtrl& engine,
                                        EngineSpectra* pOut)
{
    CRandomData data;
    if (!engine.GetOpeData(&data))
        return false;
    const auto& set = engine.GetRunSettings();
    pOut->ui64First = set.ui64ObsFirst;
    pOut->aCtrl = ObsLines(data.GetRespPsd(), set.ui64ObsFirst, set.nObsWidth);
    pOut->aRef = ObsLines(data.GetCtrlLevel(), set.ui64ObsFirst, set.nObsWidth);
    pOut->aDrive = ObsLines(data.GetDrivePsd(), set.ui64ObsFirst, set.nObsWidth);
    return true;
}

MeterSetup random_loop_rig::LoopRigMeterSetup(const j5_plus::random_hw::CRandomHwRunSettings& set)
{
    const size_t nOvs = j5_plus::common::CMatMrf::ConvCodeToOvsRat(set.eOvsRat);
    MeterSetup setup;
    setup.dBoardFs = set.dFs * static_cast<double>(nOvs);
    setup.nSegment = set.nNsamp * nOvs;
    setup.ui64FirstLine = set.ui64ObsFirst;
    setup.nLines = set.nObsWidth;
    setup.auInCh = {0, 1};
    setup.auOutCh = {0};
    return setup;
}

std::vector<double> random_loop_rig::ControlMean(const MeterPsd& psd)
{
    if (psd.aIn.empty())
        return {};
    std::vector<double> aOut(psd.aIn.front().size(), 0.0);
    for (const auto& a : psd.aIn)
        for (size_t k = 0; k < aOut.size() && k < a.size(); ++k)
            aOut[k] += a[k] / static_cast<double>(psd.aIn.size());
    return aOut;
}

size_t random_loop_rig::CountOutside(const std::vector<double>& aEst, const std::vector<double>& aRef,
                                     double dDb)
{
    size_t n = 0;
    for (const double dErr : DbErrors(aEst, aRef))
        n += std::fabs(dErr) > dDb ? 1 : 0;
    return n;
}

std::vector<double> random_loop_rig::DbErrors(const std::vector<double>& aEst,
                                              const std::vector<double>& aRef)
{
    std::vector<double> aOut;
    for (size_t i = 0; i < aEst.size() && i < aRef.size(); ++i) {
        if (!(aRef[i] > 0.0))
            continue;
        // A line the estimate has not reached reads as far outside, never as on the reference.
        aOut.push_back(aEst[i] > 0.0 ? 10.0 * std::log10(aEst[i] / aRef[i]) : -999.0);
    }
    return aOut;
}
