#pragma once

// Sine-on-random definitions and a loopback rig for the tone tests: the rig runs the tone set
// frame by frame as the output path does, feeds the tone sum back as the response of the
// used channels (a gain and seeded noise), and hands the response blocks to the measurement,
// all on the test's thread.

#include "com_sine/com_sine_def_prof.h"
#include "random/random_def.h"
#include "random_hw/random_hw_sor_tones.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace j5_plus::random_hw::test {

struct ToneSpec {
    double dRatio = 1.0;
    double dLevelRat = 1.0;  // tones that do not sweep
    double dIniPhase = 0.0;
    // The tone's profile over its own frequency: flat at `dLevel` from `dLow` to `dHigh` (Hz),
    // times `dRatio`.
    double dLevel = 1.0;
    double dAlarmUpper = 0.0, dAlarmLower = 0.0, dAbortUpper = 0.0, dAbortLower = 0.0;
};

struct SorSpec {
    int32_t iSweepMode = 1;  // 1 linear, 2 logarithmic, 3 fixed
    int32_t iDirectMode = 17;
    int32_t iSpeedMode = 1;  // 1 s per sweep, 2 rate
    double dSpeed = 36.0;
    int32_t iTestTimeMode = 1;
    uint32_t ui32TestTime = 0;
    uint32_t ui32TurnInterval = 0;
    double dLow = 20.0;  // base frequency range, Hz
    double dHigh = 200.0;
    double dBaseFreq = 100.0;  // fixed tones
    double dBaseLevel = 1.0;
    bool bBeginFreq = false;
    double dBeginFreq = 0.0;
    std::vector<ToneSpec> aTone = {ToneSpec{}};
    bool bAlarmUsed = false;
    bool bLowerUsed = false;
    double dFreqMinLimit = 0.0;  // 0: not enabled
    double dFreqMaxLimit = 0.0;
    // Tone level control: dB per cycle, dB/s, dB/s; sharpness; correction bounds as ratios.
    double dLvlChgSpeed = 10.0, dMaxLvlSpeed = 150.0, dMinLvlSpeed = 20.0;
    double dSharpness = 0.05;
    double dMaxCtrlLvl = std::pow(10.0, 0.3 / 20.0), dMinCtrlLvl = std::pow(10.0, 0.3 / 20.0);
    int32_t iSmoothMode = 0;
    double dShutdownCycle = 20.0, dShutdownMax = 2.0, dShutdownMin = 0.2;
    bool bInitEq = false;
    double dEqIniLvl = -12.0, dEqMaxLvl = 6.0;  // dB
    // Used channels: the control channels first (with their weights and control types), then
    // monitor channels.
    std::vector<double> aCtrlWeight = {1.0};
    std::vector<int32_t> aCtrlType = {1};
    size_t nMonitor = 0;
};

inline com_sine::CComSineDefProf FlatProfile(double dLow, double dHigh, double dLevel)
{
    com_sine::CComSineDefProf prof;
    prof.SetProfType(com_sine::CComSineDefProf::PROF_TYPE_BP);
    prof.SetLogLinType(com_sine::CComSineDefProf::LOGLIN_TYPE_LOG_LOG);
    for (double f : {dLow, dHigh}) {
        com_sine::CComSineDefProfBp bp;
        bp.SetBpFreq(f);
        bp.SetBpLevel(dLevel);
        bp.SetSelAVD(common::CUnitCtrl::DIM_CODE_ACC);
        prof.Add(bp);
    }
    prof[1].SetEndBp(true);
    return prof;
}

inline random::CRandomDef MakeSorDef(const SorSpec& s)
{
    using namespace random;
    CRandomDef def;
    CRandomDefTestKind kind;
    kind.SetTestKind(CRandomDefTestKind::TEST_KIND(2));
    def.SetDefTestKind(kind);

    CRandomDefBase base;
    com_def::CComDefCtrlUnitInfo unit;
    unit.SetCtrlUnitType(common::CUnitCtrl::DIM_CODE_ACC);
    base.SetCtrlUnitInfo(unit);
    CRandomDefEqModeSor eq;
    (void)eq.SetEquMode(CRandomDefEqModeSor::EQU_MODE_SPECIFY);
    eq.SetLvlChgSpeed(s.dLvlChgSpeed);
    eq.SetMaxLvlSpeed(s.dMaxLvlSpeed);
    eq.SetMinLvlSpeed(s.dMinLvlSpeed);
    eq.SetCtrlSharpness(s.dSharpness);
    eq.SetMaxCtrlLvl(s.dMaxCtrlLvl);
    eq.SetMinCtrlLvl(s.dMinCtrlLvl);
    eq.SetSmoothMode(CRandomDefEqModeSor::SMOOTH_MODE(s.iSmoothMode));
    (void)eq.SetShutdownMode(CRandomDefEqModeSor::SPEED_MODE_SPECIFY);
    eq.SetShutdownCycle(s.dShutdownCycle);
    eq.SetShutdownMaxTime(s.dShutdownMax);
    eq.SetShutdownMinTime(s.dShutdownMin);
    base.SetDefEqModeSor(eq);
    if (s.bInitEq) {
        CRandomDefInitEqSor ini;
        ini.SetSwEqIniLvl(s.dEqIniLvl);
        ini.SetEqMaxLvl(s.dEqMaxLvl);
        base.SetDefInitEqSor(ini);
    }
    def.SetDefBase(base);

    CRandomDefInpChList chList;
    for (size_t c = 0; c < s.aCtrlWeight.size(); ++c) {
        CRandomDefInpChElm ch;
        ch.SetInpChMode(CRandomDefInpChElm::INPCH_MODE_CONTROL);
        ch.SetAveWeight(s.aCtrlWeight[c]);
        ch.SetCtrlType(CRandomDefInpChElm::CTRL_TYPE(s.aCtrlType[c]));
        chList.Add(ch);
    }
    for (size_t c = 0; c < s.nMonitor; ++c) {
        CRandomDefInpChElm ch;
        ch.SetInpChMode(CRandomDefInpChElm::INPCH_MODE_MONITOR);
        chList.Add(ch);
    }
    def.SetDefInpChList(chList);

    CRandomDefSorTones tones;
    tones.SetSweepMode(CRandomDefSorTones::SWEEP_MODE(s.iSweepMode));
    tones.SetDirectMode(CRandomDefSorTones::SWDIRECT_MODE(s.iDirectMode));
    tones.SetSwSpeedMode(CRandomDefSorTones::SWEEP_SPEED_MODE(s.iSpeedMode));
    tones.SetSweepSpeed(s.dSpeed);
    tones.SetTestTimeMode(CRandomDefSorTones::TESTTIME_MODE(s.iTestTimeMode));
    tones.SetTestTime(s.ui32TestTime);
    tones.SetTurnInterval(s.ui32TurnInterval);
    tones.SetBaseFreq(s.dBaseFreq);
    tones.SetBaseLevel(s.dBaseLevel);
    tones.SetAlarmUsed(s.bAlarmUsed);
    tones.SetLowerUsed(s.bLowerUsed);
    if (s.bBeginFreq)
        (void)tones.SetBeginFreq(true, s.dBeginFreq);
    if (s.dFreqMinLimit > 0.0)
        (void)tones.SetToneFreqMinLimit(true, s.dFreqMinLimit);
    if (s.dFreqMaxLimit > 0.0)
        (void)tones.SetToneFreqMaxLimit(true, s.dFreqMaxLimit);
    tones.SetDefProf(FlatProfile(s.dLow, s.dHigh, 1.0));
    for (const ToneSpec& t : s.aTone) {
        CRandomDefSorToneElm elm;
        elm.SetFreqRat(t.dRatio);
        elm.SetLevelRat(t.dLevelRat);
        elm.SetIniPhase(t.dIniPhase);
        elm.SetAlarmUpper(t.dAlarmUpper);
        elm.SetAlarmLower(t.dAlarmLower);
        elm.SetAbortUpper(t.dAbortUpper);
        elm.SetAbortLower(t.dAbortLower);
        elm.SetDefProf(FlatProfile(s.dLow * t.dRatio, s.dHigh * t.dRatio, t.dLevel));
        tones.Add(elm);
    }
    def.SetDefSorTones(tones);
    return def;
}

// The analysis frame of the rig: 2560 samples/s, 5 Hz lines 1 … 200, blocks of 512 samples.
constexpr double kFs = 2560.0;
constexpr double kDf = 5.0;
constexpr uint64_t kFirstLine = 1;
constexpr uint64_t kLines = 200;
constexpr size_t kBlock = 512;

// Runs a tone set in a loopback: every used channel sees `dGain` × the tone sum plus Gaussian
// noise of rms `dNoise`; the control point's transfer magnitude is `dGain` on every line.
class CSorRig {
public:
    CSorRig(const random::CRandomDef& def, size_t nFrame, double dGain = 1.0, double dNoise = 0.0,
            uint32_t ui32Seed = 1)
        : m_nFrame(nFrame), m_dGain(dGain), m_dNoise(dNoise), m_gen(ui32Seed)
    {
        m_bSetup = m_tones.Setup(def, kFs, kDf, kFirstLine, kLines);
        m_nTone = m_tones.GetToneNum();
        m_nCh = m_tones.GetChNum();
        m_nRing = 4 * kBlock;
        for (auto* p : {&m_ringFreq, &m_ringLevel, &m_ringDrive, &m_ringEnv, &m_frFreq, &m_frLevel,
                        &m_frDrive, &m_frEnv}) {
            const size_t n =
                (p == &m_frFreq || p == &m_frLevel || p == &m_frDrive || p == &m_frEnv) ? nFrame : m_nRing;
            p->assign(m_nTone, std::vector<double>(n, 0.0));
        }
        m_ringResp.assign(m_nCh, std::vector<double>(m_nRing, 0.0));
        m_ringTag.assign(m_nRing, 0);
        m_frSum.assign(nFrame, 0.0);
        m_frTag.assign(nFrame, 0);
        m_out.assign(m_nCh, std::vector<double>(kBlock, 0.0));
        m_mask.assign(kLines, 0);
        SetGain(dGain);
    }

    bool IsSetup() const { return m_bSetup; }
    // The plant alone, the tones keep the magnitude they were given.
    void SetPlantGain(double dGain) { m_dPlantGain = dGain; }
    random_hw::CRandomHwSorTones& Tones() { return m_tones; }

    // The control point's magnitude handed to the tones and the plant's gain together.
    void SetGain(double dGain)
    {
        m_dGain = dGain;
        m_dPlantGain = dGain;
        const std::vector<double> ctrl(kLines, dGain);
        const std::vector<double> re(m_nCh * kLines, dGain);
        const std::vector<double> im(m_nCh * kLines, 0.0);
        (void)m_tones.SetDriveResponse(ctrl, re, im);
    }

    // One drive frame; a block is measured whenever a whole block has come back.
    bool Frame(bool bHold = false)
    {
        std::vector<double*> f, l, d, e;
        for (size_t i = 0; i < m_nTone; ++i) {
            f.push_back(m_frFreq[i].data());
            l.push_back(m_frLevel[i].data());
            d.push_back(m_frDrive[i].data());
            e.push_back(m_frEnv[i].data());
        }
        random_hw::CRandomHwSorFrame frame;
        frame.nLen = m_nFrame;
        frame.aFreq = f;
        frame.aLevel = l;
        frame.aDriveAmp = d;
        frame.aEnvelope = e;
        frame.pToneSum = m_frSum.data();
        frame.pLevelTag = m_frTag.data();
        bool bOver = false;
        if (!m_tones.OutputFrame(frame, bHold, &bOver, {}, {}))
            return false;
        m_bTestOver = bOver;
        m_ui32LastTag = m_frTag[m_nFrame - 1];
        std::normal_distribution<double> noise(0.0, m_dNoise > 0.0 ? m_dNoise : 1.0);
        for (size_t j = 0; j < m_nFrame; ++j) {
            const size_t w = (m_nWrite + j) % m_nRing;
            for (size_t i = 0; i < m_nTone; ++i) {
                m_ringFreq[i][w] = m_frFreq[i][j];
                m_ringLevel[i][w] = m_frLevel[i][j];
                m_ringDrive[i][w] = m_frDrive[i][j];
                m_ringEnv[i][w] = m_frEnv[i][j];
            }
            for (size_t c = 0; c < m_nCh; ++c)
                m_ringResp[c][w] = m_dPlantGain * m_frSum[j] + (m_dNoise > 0.0 ? noise(m_gen) : 0.0);
            m_ringTag[w] = m_frTag[j];
            m_aSum.push_back(m_frSum[j]);
            if (m_nTone > 0) {
                m_aFreq0.push_back(m_frFreq[0][j]);
                m_aEnv0.push_back(m_frEnv[0][j]);
            }
        }
        m_nWrite = (m_nWrite + m_nFrame) % m_nRing;
        m_nPending += m_nFrame;
        while (m_nPending >= kBlock) {
            const size_t nStart = (m_nWrite + m_nRing - m_nPending) % m_nRing;
            m_nPending -= kBlock;
            Block(nStart);
        }
        return true;
    }

    // Frames until `pred` holds, at most `nMax`; true when it held.
    template <typename Pred>
    bool RunUntil(Pred pred, size_t nMax)
    {
        for (size_t n = 0; n < nMax; ++n) {
            if (pred())
                return true;
            if (!Frame())
                return false;
        }
        return pred();
    }

    // Starts the tones as the run loop does.
    void Start() { (void)m_tones.SetSweepEnable(false, true); }

    size_t m_nBlocks = 0;
    size_t m_nBlocksRefused = 0;
    bool m_bTestOver = false;
    uint32_t m_ui32LastTag = 0;              // level tag of the last frame
    std::vector<double> m_aSum;              // every tone-sum sample so far
    std::vector<double> m_aFreq0;            // the first tone's frequency per sample
    std::vector<double> m_aEnv0;             // and its envelope
    std::vector<std::vector<double>> m_out;  // the last block with the tones taken out
    std::vector<uint8_t> m_mask;

private:
    void Block(size_t nStart)
    {
        std::vector<const double*> resp, f, l, d, e;
        for (size_t c = 0; c < m_nCh; ++c)
            resp.push_back(m_ringResp[c].data());
        for (size_t i = 0; i < m_nTone; ++i) {
            f.push_back(m_ringFreq[i].data());
            l.push_back(m_ringLevel[i].data());
            d.push_back(m_ringDrive[i].data());
            e.push_back(m_ringEnv[i].data());
        }
        random_hw::CRandomHwSorRing ring;
        ring.nRingLen = m_nRing;
        ring.aResp = resp;
        ring.aFreq = f;
        ring.aLevel = l;
        ring.aDriveAmp = d;
        ring.aEnvelope = e;
        ring.pLevelTag = m_ringTag.data();
        std::vector<double*> out;
        for (auto& row : m_out)
            out.push_back(row.data());
        if (m_tones.MeasureFrame(out, m_mask, ring, nStart, kBlock, true)) {
            ++m_nBlocks;
            m_tones.SetMeasureRequest(true);
        } else {
            ++m_nBlocksRefused;
        }
    }

    random_hw::CRandomHwSorTones m_tones;
    bool m_bSetup = false;
    size_t m_nFrame;
    double m_dGain;
    double m_dPlantGain = 1.0;
    double m_dNoise;
    std::mt19937 m_gen;
    size_t m_nTone = 0;
    size_t m_nCh = 0;
    size_t m_nRing = 0;
    size_t m_nWrite = 0;
    size_t m_nPending = 0;
    std::vector<std::vector<double>> m_ringFreq, m_ringLevel, m_ringDrive, m_ringEnv, m_ringResp;
    std::vector<std::vector<double>> m_frFreq, m_frLevel, m_frDrive, m_frEnv;
    std::vector<uint32_t> m_ringTag;
    std::vector<double> m_frSum;
    std::vector<uint32_t> m_frTag;
};

}  // namespace j5_plus::random_hw::test
