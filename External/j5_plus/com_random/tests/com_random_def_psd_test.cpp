#include "com_random/com_random_def_inp_ch_psd.h"
#include "com_random/com_random_def_psd.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

using namespace j5_plus::com_random;
using j5_plus::com_def::comdefconst::SLOPE_UNIT;
using j5_plus::com_def::comdefsystemconst::FMAX;
using j5_plus::com_def::comdefsystemconst::NLINE;
using j5_plus::common::CSerialData;
using j5_plus::common::CSpecEditParamFilter;
using j5_plus::data_edit_log::CDataEditLog;
namespace cst = j5_plus::com_random::comrandom_def_const;
using Arr = j5_plus::common::CDataArrayFloatT<double>;
using U32Arr = j5_plus::common::CDataArrayIntegerT<uint32_t>;

constexpr FMAX kFmax200 = FMAX(18);  // with 400 lines: Δf 0.5 Hz
constexpr NLINE kNline400 = NLINE(7);
constexpr FMAX kFmax2000 = FMAX(11);  // with 800 lines: Δf 2.5 Hz
constexpr NLINE kNline800 = NLINE(6);

Arr MakeArr(std::initializer_list<double> values)
{
    Arr a;
    for (double v : values)
        a.push_back(v);
    return a;
}

CDataEditLog OneEdit()
{
    CSpecEditParamFilter filter;
    filter.SetFc(5.0);
    filter.SetSlope(true, 12.0);
    CDataEditLog log;
    EXPECT_TRUE(log.AddEditLogPsdFilter(true, 1, filter, -1));
    return log;
}

// The reference of meas_psd_full.hex.
CComRandomDefPsdMeasPsd MeasPsd()
{
    CComRandomDefPsdMeasPsd meas;
    meas.SetFreqTbl(MakeArr({10.0, 100.0}));
    meas.SetLevelTbl(MakeArr({0.01, 0.1}));
    meas.SetMeasPsdPath("a.psd");
    meas.SetDataEditLog(OneEdit());
    return meas;
}

// The reference of meas_wave_full.hex.
CComRandomDefPsdMeasWave MeasWave()
{
    CComRandomDefPsdMeasWave meas;
    meas.SetFreqTbl(MakeArr({10.0, 100.0}));
    meas.SetLevelTbl(MakeArr({0.01, 0.1}));
    meas.SetWaveFsamp(1024.0);
    meas.SetUnitWave(CComRandomDefPsdMeasWave::UNIT_CODE(0x10004));
    meas.SetWaveKurtosis(3.0);
    meas.SetWaveSkewness(0.5);
    meas.SetWaveData(MakeArr({1.0, -1.0}));
    meas.SetMeasWavePath("w");
    U32Arr idx;
    idx.push_back(3);
    idx.push_back(7);
    meas.SetPsdLogIndex(idx);
    return meas;
}

// The profile of psd_bp_two.hex.
CComRandomDefPsdBp TwoPoints()
{
    CComRandomDefPsdBp bp;
    bp.SetSlopeUnit(SLOPE_UNIT(1));
    CComRandomDefPsdBpElm a, b;
    a.SetBpFreq(20.0);
    a.SetBpLevel(0.001);
    b.SetBpFreq(80.0);
    b.SetSlope(true);
    b.SetBpLevel(3.0);
    bp.Add(a);
    bp.Add(b);
    return bp;
}

CComRandomDefPsd BpHolder()
{
    CComRandomDefPsd psd;
    psd.SetDefPsdBp(TwoPoints());
    return psd;
}

CComRandomDefTol LowerOnlyTol()
{
    CComRandomDefTol tol;
    tol.SetLowerUsed(true);
    tol.SetLowerDisable(true);
    tol.SetAbortUpper(4.0);
    tol.SetAbortLower(0.25);
    tol.SetAbortWidth(6.0);
    return tol;
}

CComRandomDefInpChPsd FullChannel()
{
    CComRandomDefInpChPsd ch;
    ch.SetLimit(true);
    ch.SetDefPsd(BpHolder());
    ch.SetDefTol(LowerOnlyTol());
    ch.SetMultiplyLevel(true);
    return ch;
}

TEST(ComRandomDefPsdForm, MeasuredKinds)
{
    j5_test::ExpectSerialForm(CComRandomDefPsdMeasPsd(), j5_test::DataFile("meas_psd_default.hex"));
    j5_test::ExpectSerialForm(MeasPsd(), j5_test::DataFile("meas_psd_full.hex"));
    j5_test::ExpectSerialForm(CComRandomDefPsdMeasWave(), j5_test::DataFile("meas_wave_default.hex"));
    j5_test::ExpectSerialForm(MeasWave(), j5_test::DataFile("meas_wave_full.hex"));
}

TEST(ComRandomDefPsdForm, HolderWritesAllThreeKinds)
{
    j5_test::ExpectSerialForm(CComRandomDefPsd(), j5_test::DataFile("psd_default.hex"));
    j5_test::ExpectSerialForm(BpHolder(), j5_test::DataFile("psd_bp.hex"));
}

TEST(ComRandomDefPsdForm, ChannelRecord)
{
    j5_test::ExpectSerialForm(CComRandomDefInpChPsd(), j5_test::DataFile("inp_ch_default.hex"));
    j5_test::ExpectSerialForm(FullChannel(), j5_test::DataFile("inp_ch_full.hex"));
}

TEST(ComRandomDefPsdForm, VersionOneChannelHasNoMultiplyLevel)
{
    CSerialData in = j5_test::Received(j5_test::DataFile("inp_ch_v1.hex"));
    CComRandomDefInpChPsd ch = FullChannel();
    ASSERT_TRUE(ch.Serialize(&in));
    EXPECT_EQ(in.GetRemainSize(), 0u);
    CComRandomDefInpChPsd expected;
    expected.SetLimit(true);
    EXPECT_EQ(ch, expected);
    EXPECT_FALSE(ch.GetMultiplyLevel());
    EXPECT_FALSE(ch.Serialize(nullptr));
}

TEST(ComRandomDefPsdForm, DisabledReferenceIsNotWritten)
{
    CComRandomDefInpChPsd ch = FullChannel();
    ch.ReleaseDefPsd();
    ch.ReleaseDefTol();
    ch.SetLimit(false);
    ch.SetMultiplyLevel(false);
    CSerialData out;
    ASSERT_TRUE(ch.Serialize(&out));
    EXPECT_TRUE(j5_test::SameBytes(j5_test::DataFile("inp_ch_default.hex"), j5_test::Content(out)));
    CSerialData in = j5_test::Received(j5_test::Content(out));
    CComRandomDefInpChPsd back = FullChannel();
    ASSERT_TRUE(back.Serialize(&in));
    EXPECT_EQ(back.GetDefPsd(), CComRandomDefPsd());
    EXPECT_EQ(back, ch);
}

TEST(ComRandomDefPsd, MeasuredPsdIsInterpolatedOnLogLogAxes)
{
    CComRandomDefPsd psd;
    psd.SetDefPsdMeasPsd(MeasPsd());
    Arr freq, level;
    ASSERT_TRUE(psd.GetDataArray(kFmax200, kNline400, &freq, &level));
    ASSERT_EQ(level.size(), 401u);
    for (uint64_t i = 0; i <= 400; ++i) {
        const double f = 0.5 * double(i);
        EXPECT_EQ(freq[i], f);
        // A decade from 0.01 to 0.1: the level is proportional to the frequency.
        if (f < 10.0 || f > 100.0)
            EXPECT_EQ(level[i], 0.0) << i;
        else
            EXPECT_NEAR(level[i], 0.01 * f / 10.0, 1e-15) << i;
    }
    uint64_t beg = 0, end = 0;
    ASSERT_TRUE(psd.GetDataBegAndEndIndex(kFmax200, kNline400, &beg, &end));
    EXPECT_EQ(beg, 20u);
    EXPECT_EQ(end, 200u);
    double dLo = 0, dHi = 0;
    ASSERT_TRUE(psd.GetFreqRange(&dLo, &dHi));
    EXPECT_EQ(dLo, 10.0);
    EXPECT_EQ(dHi, 100.0);

    CComRandomDefPsd wave;
    wave.SetDefPsdMeasWave(MeasWave());
    Arr waveLevel;
    ASSERT_TRUE(wave.GetDataArray(kFmax200, kNline400, nullptr, &waveLevel));
    EXPECT_EQ(waveLevel, level);
}

TEST(ComRandomDefPsd, TablesOfDifferentLengthsAreRefused)
{
    CComRandomDefPsdMeasPsd meas = MeasPsd();
    meas.SetLevelTbl(MakeArr({0.01}));
    Arr level = MakeArr({42.0});
    EXPECT_FALSE(meas.GetDataArray(kFmax200, kNline400, nullptr, &level));
    EXPECT_EQ(level, MakeArr({42.0}));
    meas.SetLevelTbl(MakeArr({0.01, 0.1, 1.0}));
    EXPECT_FALSE(meas.GetDataArray(kFmax200, kNline400, nullptr, &level));
    CComRandomDefPsdMeasWave wave = MeasWave();
    wave.SetFreqTbl(MakeArr({10.0}));
    EXPECT_FALSE(wave.GetDataArray(kFmax200, kNline400, nullptr, &level));
    double dLo = -1;
    EXPECT_TRUE(wave.GetFreqRange(&dLo, nullptr));
    EXPECT_EQ(dLo, 10.0);
    EXPECT_FALSE(CComRandomDefPsdMeasWave().GetFreqRange(&dLo, nullptr));
}

TEST(ComRandomDefPsd, NoReferenceGivesNothing)
{
    for (int32_t type : {0, 4, -1}) {
        CComRandomDefPsd psd = BpHolder();
        CSerialData out;
        ASSERT_TRUE(psd.Serialize(&out));
        j5_test::Bytes bytes = j5_test::Content(out);
        bytes[4] = static_cast<uint8_t>(type);
        for (size_t k = 5; k < 12; ++k)
            bytes[k] = type < 0 ? 0xFF : 0x00;
        CSerialData in = j5_test::Received(bytes);
        ASSERT_TRUE(psd.Serialize(&in));
        EXPECT_EQ(psd.GetPsdType(), type);
        Arr level;
        double dLo = -1, dVel = -1;
        uint64_t beg = 7, end = 7;
        EXPECT_FALSE(psd.GetDataArray(kFmax2000, kNline800, nullptr, &level)) << type;
        EXPECT_FALSE(psd.GetFreqRange(&dLo, nullptr)) << type;
        EXPECT_FALSE(psd.GetDataBegAndEndIndex(kFmax2000, kNline800, &beg, &end)) << type;
        EXPECT_EQ(psd.GetRms(kFmax2000, kNline800, cst::HPF_TYPE_NONE, 0, true, &dVel, nullptr), 0.0) << type;
        EXPECT_EQ(dLo, -1);
        EXPECT_EQ(beg, 7u);
        EXPECT_EQ(dVel, -1);
    }
}

TEST(ComRandomDefPsd, BegAndEndNeedALevelAndBothOutputs)
{
    const CComRandomDefPsd psd = BpHolder();
    uint64_t beg = 0, end = 0;
    EXPECT_FALSE(psd.GetDataBegAndEndIndex(kFmax2000, kNline800, &beg, nullptr));
    EXPECT_FALSE(psd.GetDataBegAndEndIndex(kFmax2000, kNline800, nullptr, &end));
    ASSERT_TRUE(psd.GetDataBegAndEndIndex(kFmax2000, kNline800, &beg, &end));
    EXPECT_EQ(beg, 8u);   // 20 Hz
    EXPECT_EQ(end, 32u);  // 80 Hz
    // A profile wholly above the analysis range has no line with a level.
    CComRandomDefPsdMeasPsd high;
    high.SetFreqTbl(MakeArr({3000.0, 4000.0}));
    high.SetLevelTbl(MakeArr({0.01, 0.01}));
    CComRandomDefPsd above;
    above.SetDefPsdMeasPsd(high);
    EXPECT_FALSE(above.GetDataBegAndEndIndex(kFmax2000, kNline800, &beg, &end));
    EXPECT_EQ(beg, 8u);
}

TEST(ComRandomDefPsd, RmsUsesTheLowestFrequencyOfItsKind)
{
    // Breakpoints from 10 Hz: with Δf 2.5 Hz that is below five lines, so the automatic
    // cut-off is 10 + 1.25 Hz. A measured kind passes 0 Hz, giving 1.25 Hz.
    CComRandomDefPsdBp low;
    CComRandomDefPsdBpElm a, b;
    a.SetBpFreq(10.0);
    a.SetBpLevel(0.001);
    b.SetBpFreq(80.0);
    b.SetBpLevel(0.001);
    low.Add(a);
    low.Add(b);
    CComRandomDefPsd bp;
    bp.SetDefPsdBp(low);
    double dVelAuto = 0, dVelFixed = 0, dVelOther = 0;
    const double dAcc = bp.GetRms(kFmax2000, kNline800, cst::HPF_TYPE_AUTO, 0, true, &dVelAuto, nullptr);
    EXPECT_EQ(bp.GetRms(kFmax2000, kNline800, cst::HPF_TYPE_FIXED, 11.25, true, &dVelFixed, nullptr), dAcc);
    EXPECT_EQ(dVelAuto, dVelFixed);
    bp.GetRms(kFmax2000, kNline800, cst::HPF_TYPE_FIXED, 1.25, true, &dVelOther, nullptr);
    EXPECT_NE(dVelAuto, dVelOther);
    // From 20 Hz the profile starts above five lines: no automatic filter.
    BpHolder().GetRms(kFmax2000, kNline800, cst::HPF_TYPE_AUTO, 0, true, &dVelAuto, nullptr);
    BpHolder().GetRms(kFmax2000, kNline800, cst::HPF_TYPE_NONE, 0, true, &dVelFixed, nullptr);
    EXPECT_EQ(dVelAuto, dVelFixed);
    EXPECT_GT(dAcc, 0.0);

    CComRandomDefPsdMeasPsd meas;
    meas.SetFreqTbl(MakeArr({20.0, 80.0}));
    meas.SetLevelTbl(MakeArr({0.001, 0.001}));
    CComRandomDefPsd measured;
    measured.SetDefPsdMeasPsd(meas);
    measured.GetRms(kFmax2000, kNline800, cst::HPF_TYPE_AUTO, 0, true, &dVelAuto, nullptr);
    measured.GetRms(kFmax2000, kNline800, cst::HPF_TYPE_FIXED, 1.25, true, &dVelFixed, nullptr);
    EXPECT_EQ(dVelAuto, dVelFixed);
    // Flat 0.001 from 20 Hz to 80 Hz: 25 lines of 2.5 Hz.
    EXPECT_NEAR(measured.GetRms(kFmax2000, kNline800, cst::HPF_TYPE_NONE, 0, true, nullptr, nullptr),
                std::sqrt(25 * 2.5 * 0.001), 1e-12);
    // One breakpoint has no frequency range: no rms.
    CComRandomDefPsdBp one;
    one.Add(CComRandomDefPsdBpElm());
    CComRandomDefPsd single;
    single.SetDefPsdBp(one);
    EXPECT_EQ(single.GetRms(kFmax2000, kNline800, cst::HPF_TYPE_NONE, 0, false, nullptr, nullptr), 0.0);
}

TEST(ComRandomDefPsd, SettersKeepOnlyTheSelectedKind)
{
    CComRandomDefPsd psd = BpHolder();
    EXPECT_EQ(psd.GetPsdType(), CComRandomDefPsd::PSD_TYPE_BP);
    psd.SetDefPsdMeasPsd(MeasPsd());
    EXPECT_EQ(psd.GetPsdType(), CComRandomDefPsd::PSD_TYPE_MEAS_PSD);
    EXPECT_EQ(psd.GetDefPsdBp(), CComRandomDefPsdBp());
    EXPECT_EQ(psd.GetDefPsdMeasPsd(), MeasPsd());
    psd.SetDefPsdMeasWave(MeasWave());
    EXPECT_EQ(psd.GetPsdType(), CComRandomDefPsd::PSD_TYPE_MEAS_WAVE);
    EXPECT_EQ(psd.GetDefPsdMeasPsd(), CComRandomDefPsdMeasPsd());
    // A kind of the holder itself may be set again.
    psd.SetDefPsdMeasWave(psd.GetDefPsdMeasWave());
    EXPECT_EQ(psd.GetDefPsdMeasWave(), MeasWave());
    psd.SetDefPsdBp(psd.GetDefPsdBp());
    EXPECT_EQ(psd.GetPsdType(), CComRandomDefPsd::PSD_TYPE_BP);
    EXPECT_EQ(psd.GetDefPsdMeasWave(), CComRandomDefPsdMeasWave());
}

TEST(ComRandomDefPsd, HoldersCompareEveryKind)
{
    // Two holders that differ only in a kind their type does not select.
    CSerialData out;
    CComRandomDefPsd a = BpHolder();
    ASSERT_TRUE(a.Serialize(&out));
    j5_test::Bytes bytes = j5_test::Content(out);
    const j5_test::Bytes withPath = [&] {
        j5_test::Bytes b(bytes.begin(), bytes.begin() + 74 + 28);
        const uint8_t path[] = {1, 0, 0, 0, 'x'};
        b.insert(b.end(), std::begin(path), std::end(path));
        b.insert(b.end(), bytes.begin() + 74 + 32, bytes.end());
        return b;
    }();
    CSerialData in = j5_test::Received(withPath);
    CComRandomDefPsd b;
    ASSERT_TRUE(b.Serialize(&in));
    EXPECT_EQ(b.GetDefPsdMeasPsd().GetMeasPsdPath(), "x");
    EXPECT_NE(a, b);

    CComRandomDefPsdMeasPsd logged = MeasPsd();
    logged.SetDataEditLog(CDataEditLog());
    EXPECT_NE(logged, MeasPsd());
    CComRandomDefPsdMeasWave wave = MeasWave();
    wave.SetPsdLogIndex(U32Arr());
    EXPECT_NE(wave, MeasWave());
    wave = MeasWave();
    wave.SetUnitWave(CComRandomDefPsdMeasWave::UNIT_CODE(0x10001));
    EXPECT_NE(wave, MeasWave());
}

TEST(ComRandomDefPsd, MovesResetTheSource)
{
    CComRandomDefPsdMeasWave wave = MeasWave();
    CComRandomDefPsdMeasWave movedWave(std::move(wave));
    EXPECT_EQ(movedWave, MeasWave());
    EXPECT_EQ(wave, CComRandomDefPsdMeasWave());
    EXPECT_EQ(wave.GetUnitWave(), 1);
    CComRandomDefPsdMeasPsd meas = MeasPsd();
    CComRandomDefPsdMeasPsd movedMeas;
    movedMeas = std::move(meas);
    EXPECT_EQ(movedMeas, MeasPsd());
    EXPECT_EQ(meas, CComRandomDefPsdMeasPsd());
    CComRandomDefPsd psd = BpHolder();
    CComRandomDefPsd movedPsd(std::move(psd));
    EXPECT_EQ(psd, CComRandomDefPsd());
    EXPECT_EQ(movedPsd, BpHolder());
    CComRandomDefInpChPsd ch = FullChannel();
    CComRandomDefInpChPsd movedCh;
    movedCh = std::move(ch);
    EXPECT_EQ(movedCh, FullChannel());
    EXPECT_EQ(ch, CComRandomDefInpChPsd());
    EXPECT_FALSE(ch.GetLimit() || ch.GetDefPsdEnable() || ch.GetDefTolEnable() || ch.GetMultiplyLevel());
}

TEST(ComRandomDefInpChPsd, DisabledPartsAreNeitherComparedNorAssigned)
{
    // A part counts only while its flag is set: in equality, in assignment and on the wire.
    CComRandomDefInpChPsd a = FullChannel();
    CComRandomDefInpChPsd b = FullChannel();
    b.ReleaseDefTol();
    EXPECT_NE(a, b);
    a.ReleaseDefTol();
    EXPECT_EQ(a, b);

    CComRandomDefInpChPsd target = FullChannel();
    target = b;
    EXPECT_FALSE(target.GetDefTolEnable());
    EXPECT_EQ(target.GetDefTol(), CComRandomDefTol());
    EXPECT_EQ(target.GetDefPsd(), BpHolder());

    const CComRandomDefInpChPsd copy(FullChannel());
    EXPECT_EQ(copy.GetDefTol(), LowerOnlyTol());
    target.Clear();
    EXPECT_EQ(target, CComRandomDefInpChPsd());
}

}  // namespace
