#include "com_system/com_env_exc_sys.h"
#include "com_system/com_env_out_ch_info.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def.h"
#include "random_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using j5_plus::com_random::CComRandomDefPsd;
using j5_plus::com_random::CComRandomDefPsdBp;
using j5_plus::com_random::CComRandomDefPsdBpElm;
using j5_plus::com_system::CComEnvExcGrp;
using j5_plus::com_system::CComEnvExcSys;
using j5_plus::com_system::CComEnvOutChInfo;
using namespace j5_plus::random;
using Kind = CRandomDefTestKind::TEST_KIND;
using FMAX = CRandomDefBase::FMAX;
using NLINE = CRandomDefBase::NLINE;

constexpr FMAX kFmax2000 = FMAX(11);
constexpr NLINE kNline800 = NLINE(6);  // Δf 2.5 Hz

j5_test::Bytes Written(const CRandomDef& def)
{
    CRandomDef writer(def);
    j5_plus::common::CSerialData out;
    EXPECT_TRUE(writer.Serialize(&out));
    return j5_test::Content(out);
}

CRandomDefTestKind TestKind(int32_t kind)
{
    CRandomDefTestKind part;
    part.SetTestKind(Kind(kind));
    return part;
}

CRandomDefBase Base(bool bObsFromRef, double dObsFreq = 1000.0)
{
    CRandomDefBase base;
    base.SetFreqRange(kFmax2000);
    base.SetNline(kNline800);
    base.SetObsFreq(dObsFreq);
    base.SetObsFreqRefRange(bObsFromRef);
    base.SetCtrlAveE(1);
    return base;
}

// A breakpoint profile from `dLow` to `dHigh` Hz (two points, possibly at one frequency).
CRandomDefRef Ref(double dLow, double dHigh)
{
    CComRandomDefPsdBp bp;
    CComRandomDefPsdBpElm elm;
    elm.SetBpLevel(0.01);
    elm.SetBpFreq(dLow);
    bp.Add(elm);
    elm.SetBpFreq(dHigh);
    bp.Add(elm);
    CComRandomDefPsd psd;
    psd.SetDefPsdBp(bp);
    CRandomDefRef ref;
    ref.SetDefPsd(psd);
    return ref;
}

// A definition with every part present and the three settings off their defaults.
CRandomDef Populated()
{
    CRandomDef def;
    def.SetDefTestKind(TestKind(1));
    def.SetDefBase(Base(true));
    CRandomDefExcSys exc;
    exc.SetIniDrv(0.1);
    def.SetDefExcSys(exc);
    CRandomDefRef ref = Ref(20, 100);
    ref.SetDefTol(random_test::AbortTol(2.0));
    def.SetDefRef(ref);
    CRandomDefInpChList inp;
    CRandomDefInpChElm ch;
    ch.SetInpChMode(CRandomDefInpChElm::INPCH_MODE_CONTROL);
    inp.Add(ch);
    def.SetDefInpChList(inp);
    def.SetDefSaveData(CRandomDefSaveData());
    CRandomDefProbabilityDensity pd;
    pd.InitializeAnalysisTime();
    def.SetDefProbabilityDensity(pd);
    def.SetDefRorNbr(CRandomDefRorNbr());
    def.SetDefRorNbrEx(CRandomDefRorNbrEx());
    def.SetDefSorTones(CRandomDefSorTones());
    def.SetContData(true);
    def.SetCheckResult(true);
    def.SetPseudoResp(CRandomDef::PSEUDO_RESP(2));
    CRandomDefSafetyCheckInfo safety;
    def.SetDefSafetyCheckInfo(safety);
    CRandomDefAux aux;
    aux.Add(CRandomDefAuxElm());
    def.SetDefAux(aux);
    CRandomDefData data;
    j5_plus::common::CDataArrayFloatT<double> freq;
    freq.push_back(0.0);
    freq.push_back(2.5);
    data.SetFreq(freq);
    def.SetDefData(data);
    return def;
}

TEST(RandomDef, DefaultIsTwentySevenBytes)
{
    // Version, ten absent parts, continuation flag, check result, mode 0 (8 bytes), three
    // absent parts.
    j5_test::ExpectSerialForm(CRandomDef(), j5_test::HexBytes("01 00 00 00"
                                                              "00 00 00 00 00  00 00 00 00 00"
                                                              "00 00  00 00 00 00 00 00 00 00"
                                                              "00 00 00"));
}

TEST(RandomDef, PopulatedRoundTripAndEveryCut)
{
    const CRandomDef def = Populated();
    j5_test::ExpectSerialForm(def, Written(def));
}

// A part read from its own hand-written fixture.
template <typename T>
T FromFixture(const char* pszName)
{
    j5_plus::common::CSerialData in = j5_test::Received(j5_test::DataFile(pszName));
    T part;
    EXPECT_TRUE(part.Serialize(&in)) << pszName;
    return part;
}

TEST(RandomDef, ByteFormOfASmallDefinition)
{
    CRandomDef def;
    def.SetDefTestKind(TestKind(1));
    def.SetDefRef(FromFixture<CRandomDefRef>("ref_limits.hex"));
    def.SetDefInpChList(FromFixture<CRandomDefInpChList>("inp_ch_list_one.hex"));
    def.SetDefSaveData(FromFixture<CRandomDefSaveData>("save_data.hex"));
    def.SetCheckResult(true);
    def.SetPseudoResp(CRandomDef::PSEUDO_RESP(1));
    def.SetDefAux(FromFixture<CRandomDefAux>("aux_two.hex"));
    j5_test::ExpectSerialForm(def, j5_test::DataFile("def_small.hex"));
}

TEST(RandomDef, SettingsSitBetweenTheTonesAndTheSafetyCheck)
{
    CRandomDef def;
    def.SetContData(true);
    def.SetPseudoResp(CRandomDef::PSEUDO_RESP(-2));
    j5_test::ExpectSerialForm(def, j5_test::HexBytes("01 00 00 00  00 00 00 00 00 00 00 00 00 00"
                                                     "01 00  FE FF FF FF FF FF FF FF  00 00 00"));
}

TEST(RandomDef, VersionsAreReadAlikeAndAnyNonZeroPresenceByteCounts)
{
    CRandomDef def;
    CRandomDefExcSys exc;
    exc.SetIniDrv(0.5);
    def.SetDefExcSys(exc);
    j5_test::Bytes bytes = Written(def);
    bytes[0] = 7;
    bytes[6] = 2;  // the excitation system's presence byte
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    CRandomDef back;
    ASSERT_TRUE(back.Serialize(&in));
    EXPECT_TRUE(back.GetDefExcSysEnable());
    EXPECT_TRUE(back == def);
}

TEST(RandomDef, PartAccessorsClearAndMoves)
{
    CRandomDef def = Populated();
    const CRandomDefAux aux = def.GetDefAux();
    def.ReleaseDefAux();
    EXPECT_FALSE(def.GetDefAuxEnable());
    EXPECT_TRUE(def.GetDefAux() == CRandomDefAux());
    def.SetDefAux(aux);
    EXPECT_TRUE(def.GetDefAuxEnable());
    EXPECT_TRUE(def.GetDefAux() == aux);
    EXPECT_TRUE(def == Populated());

    CRandomDef released = Populated();
    released.ReleaseDefSaveData();
    EXPECT_TRUE(released != Populated());

    CRandomDef moved(std::move(def));
    EXPECT_TRUE(moved == Populated());
    EXPECT_TRUE(def == CRandomDef());  // NOLINT(bugprone-use-after-move): moves leave it cleared
    CRandomDef assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(assigned == Populated());
    EXPECT_TRUE(moved == CRandomDef());  // NOLINT(bugprone-use-after-move)
    assigned.Clear();
    EXPECT_TRUE(assigned == CRandomDef());
}

struct RootObsCase {
    const char* name;
    int32_t kind;
    double refLow, refHigh;
    bool ok;
    uint64_t beg, end;
};

class RandomDefObsRange : public ::testing::TestWithParam<RootObsCase> {};

TEST_P(RandomDefObsRange, LinesOfTheReferenceRange)
{
    const RootObsCase& c = GetParam();
    CRandomDef def;
    def.SetDefTestKind(TestKind(c.kind));
    def.SetDefBase(Base(true));
    def.SetDefRef(Ref(c.refLow, c.refHigh));
    uint64_t beg = 777, end = 777;
    ASSERT_EQ(def.GetObsFreqRange(&beg, &end), c.ok);
    EXPECT_EQ(beg, c.ok ? c.beg : 777u);
    EXPECT_EQ(end, c.ok ? c.end : 777u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomDefObsRange,
    ::testing::Values(RootObsCase{"Band", 1, 20, 100, true, 8, 40},
                      RootObsCase{"SinglePointIsWidenedByALine", 1, 100, 100, true, 39, 41},
                      RootObsCase{"ZeroHzStartsAtLineOne", 2, 0, 0, true, 1, 1},
                      RootObsCase{"ReversedEdgesAreSwapped", 1, 100, 20, true, 8, 40},
                      RootObsCase{"BeyondTheRangeIsCapped", 1, 1000, 5000, true, 400, 800},
                      // Both edges between two lines: the range would end before it begins.
                      RootObsCase{"InsideOneLineGapIsRefused", 1, 101, 102, false, 0, 0},
                      RootObsCase{"AboveTheLastLineIsRefused", 1, 2100, 2200, false, 0, 0},
                      RootObsCase{"NegativeRangeIsRefused", 1, -200, -100, false, 0, 0},
                      RootObsCase{"BandsWithoutTheirPartKeepTheReference", 3, 20, 100, true, 8, 40},
                      RootObsCase{"UnknownTestKind", 5, 20, 100, false, 0, 0},
                      RootObsCase{"ClearedTestKind", 0, 20, 100, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDef, ObsRangeFromTheBaseOrRefused)
{
    CRandomDef def;
    def.SetDefTestKind(TestKind(1));
    def.SetDefBase(Base(false, 500.0));
    uint64_t beg = 0, end = 0;
    EXPECT_FALSE(def.GetObsFreqRange(&beg, &end)) << "no reference";
    def.SetDefRef(Ref(20, 100));
    ASSERT_TRUE(def.GetObsFreqRange(&beg, &end));
    EXPECT_EQ(beg, 1u);
    EXPECT_EQ(end, 200u);
    EXPECT_FALSE(def.GetObsFreqRange(nullptr, &end));

    // With the range taken from the reference, a reference without a profile has none.
    def.SetDefBase(Base(true));
    def.SetDefRef(CRandomDefRef());
    EXPECT_FALSE(def.GetObsFreqRange(&beg, &end));
    def.SetDefRef(Ref(20, 100));
    def.ReleaseDefTestKind();
    EXPECT_FALSE(def.GetObsFreqRange(&beg, &end));
}

TEST(RandomDef, ObsRangeWidensWithTheBands)
{
    CRandomDef def;
    def.SetDefTestKind(TestKind(3));
    def.SetDefBase(Base(true));
    def.SetDefRef(Ref(20, 100));
    // One band of 10 Hz at 1.5 times a base sweeping 40 … 100 Hz: 55 … 155 Hz.
    CRandomDefRorNbr nbr;
    nbr.SetBaseFreqMin(40.0);
    nbr.SetBaseFreqMax(100.0);
    CRandomDefRorNbrElm band;
    band.SetFreqRat(1.5);
    band.SetBandWidth(10.0);
    nbr.Add(band);
    def.SetDefRorNbr(nbr);
    uint64_t beg = 0, end = 0;
    ASSERT_TRUE(def.GetObsFreqRange(&beg, &end));
    EXPECT_EQ(beg, 8u);
    EXPECT_EQ(end, 62u);
}

TEST(RandomDef, MakeUseChExcSysKeepsOneNamedGroupAndAddsTheAuxOutputs)
{
    CComEnvExcSys sys;
    CComEnvExcGrp grp;
    CComEnvOutChInfo drive;
    drive.SetModuleID(1);
    grp.Add(drive);
    sys.Add(grp);
    grp.SetName("B");
    sys.Add(grp);
    grp.SetName("");
    sys.Add(grp);
    CRandomDefTestKind kind = TestKind(1);
    kind.SetEnvExcSys(sys);
    CRandomDef def;
    def.SetDefTestKind(kind);

    CComEnvExcSys use;
    ASSERT_TRUE(def.MakeUseChExcSys(&use));
    ASSERT_EQ(use.GetEnvExcGrpNum(), 1u);
    EXPECT_EQ(use[0].GetName(), "_DmyGrp0");
    EXPECT_EQ(use[0].GetOutChInfoNum(), 1u);

    CRandomDefAux aux;
    CRandomDefAuxElm out;
    out.SetModuleID(3);
    out.SetChNo(4);
    aux.Add(out);
    out.SetChNo(5);
    aux.Add(out);
    def.SetDefAux(aux);
    ASSERT_TRUE(def.MakeUseChExcSys(&use));
    ASSERT_EQ(use.GetEnvExcGrpNum(), 2u);
    const CComEnvExcGrp& auxGrp = use[1];
    EXPECT_EQ(auxGrp.GetName(), "_DmyGrp0_AUX1");
    ASSERT_EQ(auxGrp.GetOutChInfoNum(), 2u);
    for (uint64_t j = 0; j < 2; ++j) {
        const CComEnvOutChInfo& ch = auxGrp[j];
        EXPECT_EQ(ch.GetName(), "AUX" + std::to_string(j));
        EXPECT_EQ(ch.GetModuleID(), 3);
        EXPECT_EQ(ch.GetChNo(), static_cast<int32_t>(4 + j));
        EXPECT_TRUE(ch.GetPolarity());
        EXPECT_EQ(ch.GetOutChType(), CComEnvOutChInfo::OUTCH_TYPE_AUX);
    }
    EXPECT_FALSE(def.MakeUseChExcSys(nullptr));

    // Without any group the aux group still gets a name of its own.
    CRandomDef bare;
    bare.SetDefAux(aux);
    ASSERT_TRUE(bare.MakeUseChExcSys(&use));
    ASSERT_EQ(use.GetEnvExcGrpNum(), 1u);
    EXPECT_EQ(use[0].GetName(), "_AUX1");
}

}  // namespace
