// Fields that travel only under a flag or a mode: the written size with and without them, and
// what a reader holds for a field that did not travel.

#include "common/tests/serial_form_check.h"
#include "random/random_def_ror_nbr.h"
#include "random/random_def_ror_nbr_ex.h"
#include "random/random_def_sor_tones.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace j5_plus::random;
using j5_plus::com_sine::CComSineDefProf;
using j5_test::Bytes;

template <typename T>
Bytes Written(T obj)
{
    j5_plus::common::CSerialData out;
    EXPECT_TRUE(obj.Serialize(&out));
    return j5_test::Content(out);
}

template <typename T>
T ReadBack(const Bytes& bytes)
{
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    T obj;
    EXPECT_TRUE(obj.Serialize(&in));
    EXPECT_EQ(in.GetRemainSize(), 0u);
    return obj;
}

CRandomDefRorNbr BandSet(bool bBegin, bool bMin, bool bMax)
{
    CRandomDefRorNbr set;
    EXPECT_TRUE(set.SetBeginFreq(bBegin, 50.0));
    EXPECT_TRUE(set.SetNbrFreqMinLimit(bMin, 10.0));
    EXPECT_TRUE(set.SetNbrFreqMaxLimit(bMax, 500.0));
    set.Add(CRandomDefRorNbrElm());
    return set;
}

// A tone group whose sweep items are all set, so that a group that does not sweep shows what
// it leaves out.
CRandomDefSorTones Tones(int32_t i32SweepMode, bool bMaxLimit)
{
    CRandomDefSorTones tones;
    tones.SetSweepMode(CRandomDefSorTones::SWEEP_MODE(i32SweepMode));
    EXPECT_TRUE(tones.SetToneFreqMaxLimit(bMaxLimit, 900.0));
    tones.Add(CRandomDefSorToneElm());
    tones.SetDirectMode(CRandomDefSorTones::SWDIRECT_MODE(33));
    tones.SetSwSpeedMode(CRandomDefSorTones::SWEEP_SPEED_MODE(1));
    tones.SetSweepSpeed(100.0);
    EXPECT_TRUE(tones.SetBeginFreq(true, 40.0));
    tones.SetTurnInterval(5);
    tones.SetDefProf(CComSineDefProf());
    return tones;
}

CRandomDefRorNbrExElm ExBand(bool bBegin, bool bProfile)
{
    CRandomDefRorNbrExElm elm;
    EXPECT_TRUE(elm.SetBeginFreq(bBegin, 30.0));
    if (bProfile) {
        j5_plus::com_random::CComRandomDefPsdBp prof;
        j5_plus::com_random::CComRandomDefPsdBpElm bp;
        bp.SetBpFreq(20.0);
        bp.SetBpLevel(0.01);
        prof.Add(bp);
        bp.SetBpFreq(40.0);
        prof.Add(bp);
        // 200 Hz over 200 lines: tables of 201 values.
        EXPECT_TRUE(elm.SetDefPsdBp(j5_plus::com_def::comdefsystemconst::FMAX(18),
                                    j5_plus::com_def::comdefsystemconst::NLINE(8), prof));
    }
    return elm;
}

struct ConditionalCase {
    const char* name;
    Bytes (*write)();
    size_t nSize;
    // What the reader holds for the fields that did not travel.
    ::testing::AssertionResult (*check)(const Bytes&);
};

::testing::AssertionResult Nothing(const Bytes&)
{
    return ::testing::AssertionSuccess();
}

class RandomRecordConditional : public ::testing::TestWithParam<ConditionalCase> {};

TEST_P(RandomRecordConditional, FieldTravelsOnlyUnderItsFlag)
{
    const Bytes bytes = GetParam().write();
    EXPECT_EQ(bytes.size(), GetParam().nSize);
    EXPECT_TRUE(GetParam().check(bytes));
}

// One band (76 bytes) after a set of 106 bytes without its three optional frequencies.
INSTANTIATE_TEST_SUITE_P(
    Cases, RandomRecordConditional,
    ::testing::Values(
        ConditionalCase{"BandSetWithoutOptions", [] { return Written(BandSet(false, false, false)); },
                        106 + 76,
                        [](const Bytes& b) {
                            const CRandomDefRorNbr set = ReadBack<CRandomDefRorNbr>(b);
                            return set.GetBeginFreq() == 0.0 && set.GetNbrFreqMinLimit() == 0.0
                                       ? ::testing::AssertionSuccess()
                                       : ::testing::AssertionFailure() << "an absent frequency was read";
                        }},
        ConditionalCase{"BandSetBeginFreq", [] { return Written(BandSet(true, false, false)); }, 106 + 8 + 76,
                        &Nothing},
        ConditionalCase{"BandSetWindow", [] { return Written(BandSet(false, true, true)); }, 106 + 16 + 76,
                        &Nothing},
        // Tones that do not sweep: the header (63), one tone (61) and nothing of the sweep.
        ConditionalCase{"TonesWithoutSweep", [] { return Written(Tones(3, false)); }, 63 + 61,
                        [](const Bytes& b) {
                            const CRandomDefSorTones t = ReadBack<CRandomDefSorTones>(b);
                            const bool bCleared = t.GetDirectMode() == 0 && t.GetSwSpeedMode() == 0 &&
                                                  t.GetSweepSpeed() == 0.0 && !t.GetBeginFreqEnable() &&
                                                  t.GetBeginFreq() == 0.0 && t.GetTurnInterval() == 0 &&
                                                  !t.GetDefProfEnable();
                            return bCleared ? ::testing::AssertionSuccess()
                                            : ::testing::AssertionFailure() << "a sweep item was read";
                        }},
        // Sweeping: direction, speed mode, speed, begin flag and frequency, turn, profile flag
        // and the default profile (57).
        ConditionalCase{"TonesSweeping", [] { return Written(Tones(1, false)); }, 63 + 61 + 30 + 8 + 57,
                        &Nothing},
        ConditionalCase{"TonesUpperWindow", [] { return Written(Tones(3, true)); }, 63 + 8 + 61,
                        [](const Bytes& b) {
                            const CRandomDefSorTones t = ReadBack<CRandomDefSorTones>(b);
                            return t.GetToneFreqMaxLimit() == 900.0 && t.GetToneFreqMinLimit() == 0.0
                                       ? ::testing::AssertionSuccess()
                                       : ::testing::AssertionFailure() << "window limits read wrong";
                        }},
        ConditionalCase{"BandWithoutBeginOrProfile", [] { return Written(ExBand(false, false)); }, 110,
                        [](const Bytes& b) {
                            const CRandomDefRorNbrExElm e = ReadBack<CRandomDefRorNbrExElm>(b);
                            return !e.GetDefPsdBpEnable() && e.GetLevelTbl().empty() &&
                                           e.GetBeginFreq() == 0.0
                                       ? ::testing::AssertionSuccess()
                                       : ::testing::AssertionFailure() << "an absent part was read";
                        }},
        ConditionalCase{"BandBeginFreq", [] { return Written(ExBand(true, false)); }, 118, &Nothing},
        // The profile (62) and two tables of 201 values (12 + 1608 each).
        ConditionalCase{"BandProfileWithTables", [] { return Written(ExBand(false, true)); },
                        110 + 62 + 2 * (12 + 201 * 8), &Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
