// Run-time status, control data and measured data built from a definition.

#include "common/tests/serial_form_check.h"
#include "random/random_ctrl_data.h"
#include "random/random_data.h"
#include "random/random_def.h"
#include "random/random_ope_stat.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using namespace j5_plus::random;
using j5_plus::com_random::CComRandomDefInpChPsd;
using j5_plus::com_random::CComRandomDefPsd;
using j5_plus::com_random::CComRandomDefPsdBp;
using j5_plus::com_random::CComRandomDefPsdBpElm;
using j5_plus::com_random::CComRandomDefTol;
using j5_plus::com_random::CComRandomDefTolExt;
namespace rdc = j5_plus::com_random::comrandom_def_const;
using Arr = j5_plus::common::CDataArrayFloatT<double>;

constexpr double kNoValue = Arr::kNoValue;

CComRandomDefPsd FlatPsd(double dLevel, double dFreqLow = 20.0, double dFreqHigh = 100.0)
{
    CComRandomDefPsdBp bp;
    CComRandomDefPsdBpElm elm;
    elm.SetBpFreq(dFreqLow);
    elm.SetBpLevel(dLevel);
    bp.Add(elm);
    elm.SetBpFreq(dFreqHigh);
    bp.Add(elm);
    CComRandomDefPsd psd;
    psd.SetDefPsdBp(bp);
    return psd;
}

CComRandomDefTol TolWithBands(size_t nBands)
{
    CComRandomDefTol tol;
    tol.SetAbortUpper(2.0);
    for (size_t i = 0; i < nBands; ++i) {
        CComRandomDefTolExt band;
        band.SetFreqMin(30.0 + 10.0 * static_cast<double>(i));
        band.SetFreqMax(35.0 + 10.0 * static_cast<double>(i));
        band.SetAbortUpper(4.0);
        tol.Add(band);
    }
    return tol;
}

CRandomDefInpChElm Channel(int32_t i32Mode)
{
    CRandomDefInpChElm elm;
    elm.SetInpChMode(CRandomDefInpChElm::INPCH_MODE(i32Mode));
    return elm;
}

// A definition of the given kind on 400 lines up to 200 Hz, a flat reference of 0.01 from
// 20 Hz to 100 Hz with two extended tolerance bands, and channels of the given modes.
CRandomDef Definition(int32_t i32Kind, std::initializer_list<int32_t> aModes)
{
    CRandomDef def;
    CRandomDefTestKind kind;
    kind.SetTestKind(rdc::TEST_KIND(i32Kind));
    def.SetDefTestKind(kind);
    CRandomDefBase base;
    base.SetFreqRange(j5_plus::com_def::comdefsystemconst::FMAX(18));  // 200 Hz
    base.SetNline(j5_plus::com_def::comdefsystemconst::NLINE(7));      // 400 lines
    def.SetDefBase(base);
    def.SetDefExcSys(CRandomDefExcSys());
    CRandomDefRef ref;
    ref.SetDefPsd(FlatPsd(0.01));
    ref.SetDefTol(TolWithBands(2));
    def.SetDefRef(ref);
    CRandomDefInpChList list;
    for (int32_t i32Mode : aModes)
        list.Add(Channel(i32Mode));
    def.SetDefInpChList(list);
    return def;
}

CRandomDefSorTones FixedTones(size_t nTones)
{
    CRandomDefSorTones tones;
    tones.SetSweepMode(CRandomDefSorTones::SWEEP_MODE(3));
    tones.SetBaseFreq(50.0);
    tones.SetBaseLevel(1.0);
    for (size_t i = 0; i < nTones; ++i) {
        CRandomDefSorToneElm tone;
        tone.SetFreqRat(1.0 + static_cast<double>(i));
        tone.SetLevelRat(1.0);
        tones.Add(tone);
    }
    return tones;
}

// ---- Run-time status ----

TEST(RandomOpeStatCreate, OneEntryPerUsedChannelAtItsPosition)
{
    CRandomOpeStat stat;
    ASSERT_TRUE(stat.CreateOpeStat(Definition(1, {0, 1, 2, 1})));
    ASSERT_EQ(stat.GetElmNum(), 3u);
    EXPECT_EQ(stat[0].GetChIndex(), 1u);
    EXPECT_EQ(stat[1].GetChIndex(), 2u);
    EXPECT_EQ(stat[2].GetChIndex(), 3u);
    EXPECT_EQ(stat.GetOpeStatResp().GetElmNum(), 2u);  // one state per extended tolerance band
    EXPECT_EQ(stat.GetOpeStatSorTones().GetElmNum(), 0u);
}

TEST(RandomOpeStatCreate, RefusesAReferenceOrChannelPsdWithoutTolerance)
{
    CRandomDef def = Definition(1, {2});
    CRandomOpeStat stat;
    def.ReleaseDefRef();
    EXPECT_FALSE(stat.CreateOpeStat(def));

    CRandomDefRef ref;
    ref.SetDefPsd(FlatPsd(0.01));
    def.SetDefRef(ref);
    EXPECT_FALSE(stat.CreateOpeStat(def));

    def = Definition(1, {2, 1});
    CRandomDefInpChList list = def.GetDefInpChList();
    CComRandomDefInpChPsd psd;
    psd.SetDefPsd(FlatPsd(0.01));
    list[1].SetDefInpChPsd(psd);
    def.SetDefInpChList(list);
    EXPECT_FALSE(stat.CreateOpeStat(def));
    EXPECT_EQ(stat.GetElmNum(), 1u);  // what was built before the failure stays

    psd.SetDefTol(TolWithBands(3));
    list[1].SetDefInpChPsd(psd);
    def.SetDefInpChList(list);
    ASSERT_TRUE(stat.CreateOpeStat(def));
    EXPECT_EQ(stat[1].GetElmNum(), 3u);
}

// A status built for a plain random test after one for a sine-on-random test keeps no tones of
// the earlier one, nor any band state.
TEST(RandomOpeStatCreate, RebuildingForAnotherKindLeavesNoElementsOfTheOldParts)
{
    CRandomDef sor = Definition(2, {2});
    sor.SetDefSorTones(FixedTones(4));
    CRandomDefRorNbr bands;
    bands.Add(CRandomDefRorNbrElm());
    sor.SetDefRorNbr(bands);
    CRandomOpeStat stat;
    ASSERT_TRUE(stat.CreateOpeStat(sor));
    ASSERT_EQ(stat.GetOpeStatSorTones().GetElmNum(), 4u);
    ASSERT_EQ(stat.GetOpeStatRorNbr().GetElmNum(), 1u);

    ASSERT_TRUE(stat.CreateOpeStat(Definition(1, {2})));
    EXPECT_EQ(stat.GetOpeStatSorTones().GetElmNum(), 0u);
    EXPECT_EQ(stat.GetOpeStatRorNbr().GetElmNum(), 0u);
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(stat.Serialize(&out));
    EXPECT_EQ(out.GetDataSize(), 442u + 74u + 2 * 22u);  // one channel, two response states
}

TEST(RandomOpeStatCreate, SweepPartsFollowTheDefinition)
{
    CRandomDef def = Definition(4, {1});
    CRandomDefRorNbrEx ex;
    ex.Add(CRandomDefRorNbrExElm());
    ex.Add(CRandomDefRorNbrExElm());
    def.SetDefRorNbrEx(ex);
    CRandomOpeStatRorNbrEx part;
    ASSERT_TRUE(part.CreateOpeStat(def));
    EXPECT_EQ(part.GetElmNum(), 2u);
    CRandomOpeStatSorTones tones;
    tones.Add(CRandomOpeStatSorToneElm());
    EXPECT_FALSE(tones.CreateOpeStat(def));
    EXPECT_EQ(tones.GetElmNum(), 0u);
    EXPECT_EQ(tones.GetUnitCode(), j5_plus::common::CUnitCtrl::UNIT_CODE_NONE);
    CRandomOpeStatRorNbr nbr;
    EXPECT_FALSE(nbr.CreateOpeStat(def));
}

// ---- Control data ----

TEST(RandomCtrlDataCreate, OneBandStatePerIndependentBand)
{
    CRandomDef def = Definition(4, {1});
    CRandomCtrlData data;
    EXPECT_FALSE(data.CreateData(def));  // kind 4 without its bands
    EXPECT_EQ(data, CRandomCtrlData());

    CRandomDefRorNbrEx ex;
    for (int i = 0; i < 3; ++i)
        ex.Add(CRandomDefRorNbrExElm());
    def.SetDefRorNbrEx(ex);
    data.SetManopLevel(-6.0);
    ASSERT_TRUE(data.CreateData(def));
    EXPECT_EQ(data.GetCtrlDataRorNbrEx().GetElmNum(), 3u);
    EXPECT_EQ(data.GetManopLevel(), 0.0);
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(data.Serialize(&out));
    EXPECT_EQ(out.GetDataSize(), 293u);

    ASSERT_TRUE(data.CreateData(Definition(1, {1})));
    EXPECT_EQ(data.GetCtrlDataRorNbrEx().GetElmNum(), 0u);
    def.ReleaseDefTestKind();
    EXPECT_FALSE(data.CreateData(def));
}

// ---- Measured data ----

TEST(RandomDataCreate, SizedFromLinesAndUsedChannelsAndMarkedAsNotMeasured)
{
    CRandomData data;
    ASSERT_TRUE(data.CreateData(Definition(1, {0, 1, 2})));
    ASSERT_EQ(data.GetRefPsd().size(), 401u);
    EXPECT_NEAR(data.GetRefPsd()[100], 0.01, 1e-15);  // line 100 is 50 Hz on the 0.5 Hz grid
    EXPECT_EQ(data.GetRefPsd()[10], 0.0);
    EXPECT_EQ(data.GetDefDataTol().GetAbortUpper().size(), 401u);
    for (const Arr* p :
         {&data.GetRespPsd(), &data.GetCtrlRat(), &data.GetLimitRat(), &data.GetCtrlLevel(),
          &data.GetRespTran(), &data.GetDrivePsd(), &data.GetDriveWave(), &data.GetMonitGxx()}) {
        ASSERT_EQ(p->size(), 401u);
        EXPECT_EQ((*p)[0], kNoValue);
        EXPECT_EQ((*p)[400], kNoValue);
    }
    EXPECT_EQ(data.GetMonitGxy().GetRow(), 1u);
    EXPECT_EQ(data.GetMonitGxy().GetCol(), 2u);
    EXPECT_EQ(data.GetMonitGyy().GetRow(), 2u);
    EXPECT_EQ(data.GetMonitGyy().GetCol(), 2u);
    EXPECT_EQ(data.GetMonitPsd().GetRow(), 2u);
    EXPECT_EQ(data.GetMonitPsd().GetCol(), 1u);
    EXPECT_EQ(data.GetMonitTrans().GetRow(), 2u);
    EXPECT_EQ(data.GetMonitGyy().GetReal(1, 1)[200], kNoValue);
    EXPECT_EQ(data.GetMonitGyy().GetImag(1, 1)[200], 0.0);
    EXPECT_EQ(data.GetMonitWave().GetElm(1, 0)[7], kNoValue);
    EXPECT_EQ(data.GetDataAmpProbability(), CRandomDataAmpProbability());  // no probability part
    EXPECT_EQ(data.GetDataSor(), CRandomDataSor());
}

TEST(RandomDataCreate, RefusesADefinitionWithoutUsedChannels)
{
    CRandomData data;
    EXPECT_FALSE(data.CreateData(Definition(1, {0, 0})));
    CRandomDef def = Definition(1, {1});
    def.ReleaseDefInpChList();
    EXPECT_FALSE(data.CreateData(def));
    // A sine-on-random definition needs its tones.
    EXPECT_FALSE(data.CreateData(Definition(2, {1})));
}

TEST(RandomDataCreate, AmplitudeProbabilityAxesFromTheReferenceRms)
{
    CRandomDef def = Definition(1, {1, 2});
    CRandomDefProbabilityDensity pd;
    CRandomDefProbabilityDensity::IndexList index;
    index.SetSize(2, 0u);
    index[1] = 1;
    pd.SetAnalysisChElmIndex(&index);
    def.SetDefProbabilityDensity(pd);
    CRandomData data;
    ASSERT_TRUE(data.CreateData(def));
    CRandomDataAmpProbability* pAmp = data.GetDataAmpProbabilityPtr();
    EXPECT_EQ(pAmp->GetMinSigma(), -6.0);
    EXPECT_EQ(pAmp->GetIntervalSigma(), 0.2);
    EXPECT_GT(pAmp->GetMaxAmp(), 0.0);
    EXPECT_DOUBLE_EQ(pAmp->GetMinAmp(), -pAmp->GetMaxAmp());
    EXPECT_DOUBLE_EQ(pAmp->GetIntervalAmp() * 30.0, pAmp->GetMaxAmp());
    EXPECT_EQ(pAmp->GetChNum(), 2u);
    ASSERT_EQ(pAmp->GetGaussianSigma().size(), 61u);
    ASSERT_TRUE(pAmp->SetDataGaussianSigma(1.0));
    EXPECT_NEAR(pAmp->GetGaussianSigma()[30], 0.3989422804014327, 1e-15);

    // A reference wholly above the analysis range has no rms to scale the amplitude axis by.
    CRandomDefRef ref = def.GetDefRef();
    ref.SetDefPsd(FlatPsd(0.01, 300.0, 400.0));
    def.SetDefRef(ref);
    EXPECT_FALSE(pAmp->CreateData(def));
    EXPECT_EQ(*pAmp, CRandomDataAmpProbability());
    EXPECT_FALSE(data.CreateData(def));
}

TEST(RandomDataCreate, SineOnRandomTonesThatDoNotSweepHaveOneValuePerTone)
{
    CRandomDef def = Definition(2, {1, 2});
    def.SetDefSorTones(FixedTones(3));
    CRandomDataSor sor;
    EXPECT_FALSE(sor.CreateData(def));  // without the derived data
    def.SetDefData(CRandomDefData());
    CRandomData data;
    ASSERT_TRUE(data.CreateData(def));
    const CRandomDataSor& part = data.GetDataSor();
    EXPECT_EQ(part.GetToneNum(), 3u);
    EXPECT_EQ(part.GetSorResp().GetRow(), 1u);
    EXPECT_EQ(part.GetSorResp().GetNum(), 1u);
    EXPECT_EQ(part.GetMonitChNum(), 2u);
    EXPECT_EQ(part.GetSorMonit().GetElm(1, 2)[0], kNoValue);

    CRandomDefSorTones sweeping = FixedTones(1);
    sweeping.SetSweepMode(CRandomDefSorTones::SWEEP_MODE(2));
    def.SetDefSorTones(sweeping);
    ASSERT_TRUE(sor.CreateData(def));
    EXPECT_EQ(sor.GetSorDrive().GetNum(), 400u);  // a value per analysis line
    sweeping.SetSweepMode(CRandomDefSorTones::SWEEP_MODE(7));
    def.SetDefSorTones(sweeping);
    EXPECT_FALSE(sor.CreateData(def));
    EXPECT_EQ(sor, CRandomDataSor());
}

}  // namespace
