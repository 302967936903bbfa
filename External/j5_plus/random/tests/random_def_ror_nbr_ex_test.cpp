#include "common/tests/serial_form_check.h"
#include "random/random_def_ror_nbr_ex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace j5_plus::random;
using j5_plus::com_def::CComDefDataTol;
using j5_plus::com_random::CComRandomDefPsdBp;
using j5_plus::com_random::CComRandomDefPsdBpElm;
using j5_plus::common::CDataArrayBool;
using j5_test::DataFile;
using Arr = j5_plus::common::CDataArrayFloatT<double>;
using Idx = j5_plus::common::CDataArrayIntegerT<int64_t>;
using SWEEP_MODE = CRandomDefRorNbrExElm::SWEEP_MODE;
using SWDIRECT_MODE = CRandomDefRorNbrExElm::SWDIRECT_MODE;
using SWEEP_SPEED_MODE = CRandomDefRorNbrExElm::SWEEP_SPEED_MODE;
using TESTTIME_MODE = CRandomDefRorNbrExElm::TESTTIME_MODE;

// 200 Hz over 200 lines: a 1 Hz grid whose tables run from 0 Hz to 200 Hz.
const auto kFmax200 = j5_plus::com_def::comdefsystemconst::FMAX(18);
const auto kNline200 = j5_plus::com_def::comdefsystemconst::NLINE(8);

CComRandomDefPsdBp Profile(double dF0, double dL0, double dF1, double dL1)
{
    CComRandomDefPsdBp prof;
    CComRandomDefPsdBpElm bp;
    bp.SetBpFreq(dF0);
    bp.SetBpLevel(dL0);
    prof.Add(bp);
    bp.SetBpFreq(dF1);
    bp.SetBpLevel(dL1);
    prof.Add(bp);
    return prof;
}

CRandomDefRorNbrExElm Band(int32_t i32SweepMode, double dBandWidth, const CComRandomDefPsdBp& prof)
{
    CRandomDefRorNbrExElm elm;
    elm.SetSweepMode(SWEEP_MODE(i32SweepMode));
    elm.SetBandWidth(dBandWidth);
    EXPECT_TRUE(elm.SetDefPsdBp(kFmax200, kNline200, prof));
    return elm;
}

TEST(RandomDefRorNbrExForm, TwoBandsMatchFixture)
{
    const j5_test::Bytes bytes = DataFile("ror_nbr_ex_two_bands.hex");
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    CRandomDefRorNbrEx set;
    ASSERT_TRUE(set.Serialize(&in));
    EXPECT_EQ(in.GetRemainSize(), 0u);

    EXPECT_EQ(set.GetNbrLevelMode(), CRandomDefRorNbrEx::NBR_LEVEL_MODE_ADD);
    EXPECT_TRUE(set.GetNbrFreqMinLimitEnable());
    EXPECT_EQ(set.GetNbrFreqMinLimit(), 5.0);
    EXPECT_FALSE(set.GetNbrFreqMaxLimitEnable());
    EXPECT_TRUE(set.GetAlarmUsed());
    EXPECT_TRUE(set.GetLowerUsed());
    ASSERT_EQ(set.GetElmNum(), 2u);
    const CRandomDefRorNbrExElm& b0 = set[0];
    EXPECT_EQ(b0.GetDirectMode(), 17);
    EXPECT_EQ(b0.GetSwSpeedMode(), 2);
    EXPECT_EQ(b0.GetTestTime(), 4u);
    EXPECT_EQ(b0.GetTurnInterval(), 3u);
    EXPECT_EQ(b0.GetBeginFreq(), 30.0);
    EXPECT_EQ(b0.GetAbortWidth(), 3.0);
    EXPECT_EQ(b0.GetDefPsdBp(), Profile(20.0, 0.01, 40.0, 0.04));
    ASSERT_EQ(b0.GetLevelTbl().size(), 3u);
    EXPECT_EQ(b0.GetLevelTbl()[1], 0.5);
    EXPECT_EQ(b0.GetFreqTbl()[2], 2.0);
    const CRandomDefRorNbrExElm& b1 = set[1];
    EXPECT_EQ(b1.GetSweepMode(), 3);
    EXPECT_EQ(b1.GetTestTime(), 600u);
    EXPECT_FALSE(b1.GetBeginFreqEnable());
    EXPECT_FALSE(b1.GetDefPsdBpEnable());
    EXPECT_TRUE(b1.GetLevelTbl().empty());

    j5_test::ExpectSerialForm(set, bytes);
}

TEST(RandomDefRorNbrExElm, ProfileTablesFollowTheGridAndARefusedProfileKeepsTheOld)
{
    CRandomDefRorNbrExElm elm = Band(1, 4.0, Profile(20.0, 0.01, 40.0, 0.04));
    ASSERT_EQ(elm.GetLevelTbl().size(), 201u);
    // Log-log between the breakpoints: 0.01 × (f / 20)^2.
    EXPECT_NEAR(elm.GetPsdLevel(30.0, 1.0), 0.0225, 1e-15);
    EXPECT_NEAR(elm.GetPsdLevel(30.4, 1.0), 0.0225, 1e-15);  // nearest line
    EXPECT_EQ(elm.GetFreqByDeltaF(30.0, 1.0), 30.0);
    EXPECT_EQ(elm.GetPsdLevel(10.0, 1.0), 0.0);  // outside the profile
    // Outside the table, or without a usable frequency or spacing: no level.
    EXPECT_EQ(elm.GetPsdLevel(1000.0, 1.0), 0.0);
    EXPECT_EQ(elm.GetPsdLevel(30.0, 0.0), 0.0);
    EXPECT_EQ(elm.GetPsdLevel(-30.0, 1.0), 0.0);

    const CRandomDefRorNbrExElm before = elm;
    CComRandomDefPsdBp one;
    one.Add(CComRandomDefPsdBpElm());
    EXPECT_FALSE(elm.SetDefPsdBp(kFmax200, kNline200, one));
    EXPECT_EQ(elm, before);
    elm.ReleaseDefPsdBp();
    EXPECT_FALSE(elm.GetDefPsdBpEnable());
    EXPECT_TRUE(elm.GetFreqTbl().empty());
    EXPECT_EQ(elm.GetDefPsdBp(), CComRandomDefPsdBp());

    CRandomDefRorNbrExElm moved(std::move(elm));
    EXPECT_EQ(elm, CRandomDefRorNbrExElm());
    EXPECT_TRUE(elm.SetBeginFreq(false, 50.0));
    EXPECT_EQ(elm.GetBeginFreq(), 0.0);
    EXPECT_FALSE(elm.SetBeginFreq(true, 0.0));
}

TEST(RandomDefRorNbrExElm, BeginFrequencyByDirection)
{
    CRandomDefRorNbrExElm elm = Band(1, 4.0, Profile(20.0, 0.01, 40.0, 0.04));
    elm.SetDirectMode(SWDIRECT_MODE(18));
    EXPECT_EQ(elm.GetBegFreq(), 40.0);
    elm.SetDirectMode(SWDIRECT_MODE(33));
    EXPECT_EQ(elm.GetBegFreq(), 20.0);
    elm.SetDirectMode(SWDIRECT_MODE(5));
    EXPECT_EQ(elm.GetBegFreq(), 0.0);
    ASSERT_TRUE(elm.SetBeginFreq(true, 25.0));
    elm.SetDirectMode(SWDIRECT_MODE(18));
    EXPECT_EQ(elm.GetBegFreq(), 25.0);
}

// A band's spectrum on a 201-line grid of 1 Hz from 0 Hz: the runs of lines that carry a level.
TEST(RandomDefRorNbrExElm, FixedBandLaysItsProfileOnItsOwnLines)
{
    const CRandomDefRorNbrExElm elm = Band(3, 0.0, Profile(20.0, 0.01, 40.0, 0.04));
    Arr spec;
    spec.SetSize(201, 9.0);
    ASSERT_TRUE(elm.GenerateNbrSpec(&spec, 123.0, 1.0, 0.0, 201, false, 0.0, false, 0.0));
    for (size_t i = 0; i < spec.size(); ++i)
        EXPECT_EQ(spec[i], i >= 20 && i <= 40 ? elm.GetLevelTbl()[i] : 0.0) << "line " << i;
    EXPECT_NEAR(spec[30], 0.0225, 1e-15);

    ASSERT_TRUE(elm.GenerateNbrSpec(&spec, 123.0, 1.0, 0.0, 201, true, 30.0, false, 0.0));
    for (size_t i = 0; i < spec.size(); ++i)
        EXPECT_EQ(spec[i], i >= 30 && i <= 40 ? elm.GetLevelTbl()[i] : 0.0) << "line " << i;
}

TEST(RandomDefRorNbrExElm, SweepingBandCarriesTheLevelAtItsCentre)
{
    const CRandomDefRorNbrExElm elm = Band(1, 4.0, Profile(20.0, 0.01, 200.0, 1.0));
    Arr spec;
    spec.SetSize(201, 9.0);
    ASSERT_TRUE(elm.GenerateNbrSpec(&spec, 100.0, 1.0, 0.0, 201, false, 0.0, false, 0.0));
    for (size_t i = 0; i < spec.size(); ++i)
        EXPECT_EQ(spec[i], i >= 98 && i <= 102 ? elm.GetLevelTbl()[100] : 0.0) << "line " << i;

    // Outside the window nothing is written; an empty window or a short output is no fault of the band.
    ASSERT_TRUE(elm.GenerateNbrSpec(&spec, 100.0, 1.0, 0.0, 201, true, 150.0, false, 0.0));
    for (double v : spec)
        EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(elm.GenerateNbrSpec(&spec, 100.0, 1.0, 0.0, 201, true, 150.0, true, 120.0));
    EXPECT_FALSE(elm.GenerateNbrSpec(nullptr, 100.0, 1.0, 0.0, 201, false, 0.0, false, 0.0));
    Arr shortSpec;
    shortSpec.SetSize(100, 0.0);
    EXPECT_TRUE(elm.GenerateNbrSpec(&shortSpec, 100.0, 1.0, 0.0, 201, false, 0.0, false, 0.0));
    EXPECT_EQ(shortSpec.size(), 100u);
    EXPECT_EQ(shortSpec[99], elm.GetLevelTbl()[100]);
}

// Two sweeping bands with flat profiles of 0.5 and 0.25 centred at 40 Hz over a base of 0.1.
struct MergeFixture {
    CRandomDefRorNbrEx set;
    Arr base;
    Arr centre;
    MergeFixture()
    {
        set.Add(Band(1, 2.0, Profile(10.0, 0.5, 100.0, 0.5)));
        set.Add(Band(1, 2.0, Profile(10.0, 0.25, 100.0, 0.25)));
        base.SetSize(201, 0.1);
        centre.SetSize(2, 40.0);
    }
    bool Merge(int32_t i32Mode, bool bActive0, Arr* pMarge, Idx* pIndex)
    {
        set.SetNbrLevelMode(CRandomDefRorNbrEx::NBR_LEVEL_MODE(i32Mode));
        CDataArrayBool active(2, true);
        bool aActive[2] = {bActive0, true};
        active.SetSize(2, aActive);
        return set.MakeMargeNbrSpec(pMarge, pIndex, base, centre, active, 1.0, 0.0);
    }
};

TEST(RandomDefRorNbrExMerge, AddedOrLargerPerLine)
{
    MergeFixture f;
    Arr marge;
    Idx index;
    ASSERT_TRUE(f.Merge(2, true, &marge, &index));
    EXPECT_NEAR(marge[40], 0.85, 1e-12);
    EXPECT_EQ(index[40], 0);
    EXPECT_EQ(marge[100], 0.1);
    EXPECT_EQ(index[100], -1);

    ASSERT_TRUE(f.Merge(1, true, &marge, &index));
    EXPECT_NEAR(marge[40], 0.5, 1e-12);
    EXPECT_EQ(index[40], 0);
    EXPECT_EQ(marge[100], 0.1);
    EXPECT_EQ(index[100], -1);

    // An inactive band adds nothing and owns no line.
    ASSERT_TRUE(f.Merge(2, false, &marge, &index));
    EXPECT_NEAR(marge[40], 0.35, 1e-12);
    EXPECT_EQ(index[40], 1);
    ASSERT_TRUE(f.Merge(1, false, &marge, &index));
    EXPECT_NEAR(marge[40], 0.25, 1e-12);
    EXPECT_EQ(index[40], 1);
}

TEST(RandomDefRorNbrExMerge, CountsThatDoNotMatchTheBandsAreRefused)
{
    MergeFixture f;
    Arr marge;
    Idx index;
    CDataArrayBool active(2, true);
    Arr oneCentre;
    oneCentre.SetSize(1, 40.0);
    EXPECT_FALSE(f.set.MakeMargeNbrSpec(&marge, &index, f.base, oneCentre, active, 1.0, 0.0));
    EXPECT_FALSE(f.set.MakeMargeNbrSpec(&marge, &index, f.base, f.centre, CDataArrayBool(3, true), 1.0, 0.0));
    EXPECT_FALSE(f.set.MakeMargeNbrSpec(nullptr, &index, f.base, f.centre, active, 1.0, 0.0));
    EXPECT_FALSE(f.set.MakeMargeNbrSpec(&marge, &index, f.base, f.centre, active, 0.0, 0.0));

    // Without bands the reference is the merge.
    CRandomDefRorNbrEx none;
    ASSERT_TRUE(none.MakeMargeNbrSpec(&marge, &index, f.base, Arr(), CDataArrayBool(), 1.0, 0.0));
    EXPECT_EQ(marge, f.base);
    EXPECT_EQ(index.size(), 201u);
}

TEST(RandomDefRorNbrExTol, BandFactorsOnTheMergedLines)
{
    MergeFixture f;
    CRandomDefRorNbrExElm elm = f.set[0];
    elm.SetAbortUpper(2.0);
    ASSERT_TRUE(f.set.Change(0, elm));
    Arr marge;
    Idx index;
    ASSERT_TRUE(f.Merge(1, true, &marge, &index));
    CComDefDataTol tol;
    Arr ref;
    ref.SetSize(201, 0.2);
    tol.SetAbortUpper(ref);
    ASSERT_TRUE(f.set.GetNbrTolData(marge, index, &tol));
    EXPECT_NEAR(tol.GetAbortUpper()[40], 1.0, 1e-12);
    EXPECT_NEAR(tol.GetAbortUpper()[38], 1.0, 1e-12);  // bridged from line 39
    EXPECT_EQ(tol.GetAbortUpper()[37], 0.2);
}

TEST(RandomDefRorNbrEx, StartFrequenciesAndRangeOfTheBands)
{
    CRandomDefRorNbrEx set;
    Arr beg;
    EXPECT_FALSE(set.GetBegFreq(&beg));
    CRandomDefRorNbrExElm a = Band(1, 4.0, Profile(20.0, 0.01, 40.0, 0.04));
    a.SetDirectMode(SWDIRECT_MODE(17));
    CRandomDefRorNbrExElm b = Band(1, 10.0, Profile(50.0, 0.01, 150.0, 0.04));
    b.SetDirectMode(SWDIRECT_MODE(34));
    set.Add(a);
    set.Add(b);
    set.Add(CRandomDefRorNbrExElm());  // no profile: no range
    ASSERT_TRUE(set.GetBegFreq(&beg));
    ASSERT_EQ(beg.size(), 3u);
    EXPECT_EQ(beg[0], 20.0);
    EXPECT_EQ(beg[1], 150.0);
    EXPECT_FALSE(set.GetBegFreq(nullptr));

    double dLow = 0.0;
    double dHigh = 0.0;
    set.GetFreqRange(&dLow, &dHigh, -1);
    EXPECT_EQ(dLow, 18.0);
    EXPECT_EQ(dHigh, 155.0);
    set.GetFreqRange(&dLow, &dHigh, 1);
    EXPECT_EQ(dLow, 45.0);
    EXPECT_EQ(dHigh, 155.0);
    set.GetFreqRange(&dLow, &dHigh, 9);
    EXPECT_EQ(dLow, 0.0);
    EXPECT_EQ(dHigh, 0.0);
    ASSERT_TRUE(set.SetNbrFreqMaxLimit(true, 100.0));
    set.GetFreqRange(&dLow, &dHigh, -1);
    EXPECT_EQ(dHigh, 100.0);
}

TEST(RandomDefRorNbrExElm, TestTimeOverTheProfileRange)
{
    CRandomDefRorNbrExElm elm = Band(1, 10.0, Profile(20.0, 0.01, 200.0, 0.04));
    elm.SetSwSpeedMode(SWEEP_SPEED_MODE(2));
    elm.SetSweepSpeed(2.0);  // 180 Hz at 2 Hz/s, the band width not counted
    elm.SetTestTimeMode(TESTTIME_MODE(2));
    elm.SetTestTime(2);
    uint32_t ui32Total = 0;
    uint32_t ui32Sweep = 0;
    ASSERT_TRUE(elm.GetTestTimeSec(&ui32Total, false, &ui32Sweep));
    EXPECT_EQ(ui32Total, 180u);
    EXPECT_EQ(ui32Sweep, 90u);
}

TEST(RandomDefDataRorNbrExForm, RoundTripWithElements)
{
    CRandomDefDataRorNbrEx data;
    Arr ref;
    ref.SetSize(3, 0.5);
    data.SetMargeNbrRef(ref);
    CComDefDataTol tol;
    tol.SetAbortUpper(ref);
    tol.SetAlarmLower(ref);
    data.SetDefDataMargeTol(tol);
    CRandomDefDataRorNbrExElm elm;
    elm.SetNbrRef(ref);
    elm.SetDefDataTol(tol);
    data.Add(elm);
    data.Add(CRandomDefDataRorNbrExElm());
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(data.Serialize(&out));
    j5_test::ExpectSerialForm(data, j5_test::Content(out));
    EXPECT_FALSE(data.Insert(2, elm));
    EXPECT_EQ(data.GetElmByIndex(5), CRandomDefDataRorNbrExElm());
}

}  // namespace
