#include "com_sine/com_sine_def_inp_ch_prof.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "common/unit_ctrl.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using j5_plus::com_sine::CComSineDefInpChProf;
using j5_plus::com_sine::CComSineDefProf;
using j5_plus::com_sine::CComSineDefProfBp;
using j5_plus::com_sine::CComSineDefTol;
using j5_plus::common::CSerialData;
using j5_plus::common::CUnitCtrl;

// The profile of inp_ch_full.hex.
CComSineDefProf ChannelProf()
{
    CComSineDefProfBp bp;
    bp.SetEndBp(true);
    bp.SetBpFreq(20.0);
    bp.SetSelAVD(CUnitCtrl::DIM_CODE_ACC);
    bp.SetBpLevel(9.8);
    CComSineDefProf prof;
    prof.SetProfType(CComSineDefProf::PROF_TYPE_SIMPLE);
    prof.SetLogLinType(CComSineDefProf::LOGLIN_TYPE_LIN_LIN);
    prof.Add(bp);
    return prof;
}

// The tolerance of inp_ch_full.hex.
CComSineDefTol ChannelTol()
{
    CComSineDefTol tol;
    tol.SetLowerUsed(true);
    tol.SetAbortUpper(1.5);
    tol.SetAbortLower(0.5);
    return tol;
}

CComSineDefInpChProf FullChannel()
{
    CComSineDefInpChProf ch;
    ch.SetLimit(true);
    ch.SetDefProf(ChannelProf());
    ch.SetDefTol(ChannelTol());
    return ch;
}

TEST(ComSineDefInpChProfSerial, PartsAreOnTheWireOnlyWhenPresent)
{
    j5_test::ExpectSerialForm(CComSineDefInpChProf(), j5_test::DataFile("inp_ch_default.hex"));
    j5_test::ExpectSerialForm(FullChannel(), j5_test::DataFile("inp_ch_full.hex"));
    CComSineDefInpChProf tolOnly;
    tolOnly.SetDefTol(CComSineDefTol());
    j5_test::ExpectSerialForm(tolOnly, j5_test::DataFile("inp_ch_tol_only.hex"));
    EXPECT_FALSE(tolOnly.Serialize(nullptr));
}

// A part whose flag is clear does not count, whatever its member holds.
TEST(ComSineDefInpChProf, AbsentPartsAreNeitherComparedNorCopied)
{
    CComSineDefInpChProf a = FullChannel();
    CComSineDefInpChProf b;
    b.SetLimit(true);
    a.ReleaseDefProf();
    a.ReleaseDefTol();
    EXPECT_EQ(a.GetDefProf(), CComSineDefProf());
    EXPECT_EQ(a.GetDefTol(), CComSineDefTol());
    EXPECT_EQ(a, b);

    CComSineDefInpChProf withProf;
    withProf.SetDefProf(ChannelProf());
    EXPECT_NE(withProf, b);
    b.SetLimit(false);
    b.SetDefProf(ChannelProf());
    EXPECT_EQ(withProf, b);
    b.SetDefTol(ChannelTol());
    EXPECT_NE(withProf, b);

    CComSineDefInpChProf assigned = FullChannel();
    assigned = withProf;
    EXPECT_EQ(assigned, withProf);
    EXPECT_FALSE(assigned.GetDefTolEnable());
    EXPECT_EQ(assigned.GetDefTol(), CComSineDefTol());  // the target's own tolerance is gone
    EXPECT_FALSE(assigned.GetLimit());
}

TEST(ComSineDefInpChProf, MoveLeavesTheSourceEmpty)
{
    CComSineDefInpChProf src = FullChannel();
    CComSineDefInpChProf dst(std::move(src));
    EXPECT_EQ(dst, FullChannel());
    EXPECT_FALSE(src.GetLimit() || src.GetDefProfEnable() ||
                 src.GetDefTolEnable());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(src.GetDefProf(), CComSineDefProf());
    CComSineDefInpChProf again;
    again = std::move(dst);
    EXPECT_EQ(again, FullChannel());
    EXPECT_EQ(dst, CComSineDefInpChProf());  // NOLINT(bugprone-use-after-move)
}

TEST(ComSineDefInpChProf, FrequencySpanComesFromTheProfile)
{
    CComSineDefInpChProf ch = FullChannel();
    double dLow = 0.0;
    double dHigh = 0.0;
    ch.GetMaxMinFreq(&dLow, &dHigh);
    EXPECT_EQ(dLow, 20.0);
    EXPECT_EQ(dHigh, 20.0);
}

}  // namespace
