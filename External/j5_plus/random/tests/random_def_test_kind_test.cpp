#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def_test_kind.h"

#include <gtest/gtest.h>

namespace {

using j5_plus::com_system::CComEnvExcGrp;
using j5_plus::com_system::CComEnvExcSys;
using j5_plus::com_system::CComEnvInpChInfo;
using j5_plus::com_system::CComEnvInpInfo;
using j5_plus::com_system::CComEnvRmtCtrl;
using j5_plus::random::CRandomDefTestKind;
using Kind = CRandomDefTestKind::TEST_KIND;

CComEnvInpInfo Inp(const char* pszName)
{
    CComEnvInpInfo inp;
    inp.SetName(pszName);
    return inp;
}

TEST(RandomDefTestKind, ByteForms)
{
    // Default: version, kind 0, an empty excitation system, both presence bytes 0.
    j5_test::ExpectSerialForm(CRandomDefTestKind(),
                              j5_test::HexBytes("01 00 00 00  00 00 00 00 00 00 00 00"
                                                "01 00 00 00  00 00 00 00  00 00 00 00 00 00 00 00"
                                                "00 00"));
    CRandomDefTestKind kind;
    kind.SetTestKind(Kind(2));
    kind.SetEnvInpInfo(Inp("Inp"));
    j5_test::ExpectSerialForm(kind, j5_test::DataFile("test_kind_inp.hex"));
}

TEST(RandomDefTestKind, PopulatedRoundTrip)
{
    CRandomDefTestKind kind;
    kind.SetTestKind(Kind(4));
    CComEnvExcSys sys;
    sys.SetName("Shaker");
    CComEnvExcGrp grp;
    grp.SetName("G");
    sys.Add(grp);
    kind.SetEnvExcSys(sys);
    CComEnvInpInfo inp = Inp("Inputs");
    CComEnvInpChInfo ch;
    ch.SetModuleID(3);
    ch.SetChNo(1);
    inp.Add(ch);
    kind.SetEnvInpInfo(inp);
    kind.SetEnvRmtCtrl(CComEnvRmtCtrl());
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(CRandomDefTestKind(kind).Serialize(&out));
    j5_test::ExpectSerialForm(kind, j5_test::Content(out));
}

TEST(RandomDefTestKind, AbsentPartsAreNeitherComparedNorCopied)
{
    CRandomDefTestKind a;
    a.SetEnvInpInfo(Inp("A"));
    a.ReleaseEnvInpInfo();
    CRandomDefTestKind b;
    b.SetEnvInpInfo(Inp("B"));
    EXPECT_TRUE(a != b);
    b.ReleaseEnvInpInfo();
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(b.GetEnvInpInfo() == CComEnvInpInfo());

    CRandomDefTestKind target;
    target.SetEnvRmtCtrl(CComEnvRmtCtrl());
    target.SetEnvInpInfo(Inp("Old"));
    CRandomDefTestKind src;
    src.SetTestKind(Kind(1));
    target = src;
    EXPECT_FALSE(target.GetUseInpInfo());
    EXPECT_FALSE(target.GetUseRmtCtrl());
    EXPECT_TRUE(target.GetEnvInpInfo() == CComEnvInpInfo()) << "assignment clears the target first";
    EXPECT_EQ(target.GetTestKind(), Kind(1));
}

TEST(RandomDefTestKind, MovesLeaveTheSourceCleared)
{
    CRandomDefTestKind a;
    a.SetTestKind(Kind(3));
    a.SetEnvInpInfo(Inp("X"));
    const CRandomDefTestKind copy(a);
    CRandomDefTestKind moved(std::move(a));
    EXPECT_TRUE(moved == copy);
    EXPECT_TRUE(a == CRandomDefTestKind());  // NOLINT(bugprone-use-after-move): moves leave it cleared
    CRandomDefTestKind assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(assigned == copy);
    EXPECT_EQ(moved.GetTestKind(), Kind(0));  // NOLINT(bugprone-use-after-move)
    EXPECT_FALSE(moved.GetUseInpInfo());
}

}  // namespace
