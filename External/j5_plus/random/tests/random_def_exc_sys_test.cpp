#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def_exc_sys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using j5_plus::random::CRandomDefExcSys;
using Clip = CRandomDefExcSys::CLIPPING_TYPE;
using Soft = CRandomDefExcSys::SOFT_CLIP_MODE;
using Hpf = CRandomDefExcSys::HPF_TYPE;

// One record per clipping type, with the fields of the other types set beforehand so that a
// setter leaving them behind shows.
struct ClipCase {
    const char* name;
    int32_t type;
    const char* hex;  // the whole form
};

class RandomDefExcSysClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(RandomDefExcSysClip, SendsOnlyTheValuesOfItsType)
{
    const ClipCase& c = GetParam();
    CRandomDefExcSys exc;
    exc.SetIniDrv(0.5);
    ASSERT_TRUE(exc.SetClipSigma(Clip(2), Soft(3), 9.0));
    ASSERT_TRUE(exc.SetClipSigma(Clip(c.type), Soft(4), 3.0));
    exc.SetClipVoltage(2.0);
    exc.SetClipAbortRatSpecify(true);
    exc.SetClipAbortRat(1.5);
    ASSERT_TRUE(exc.SetHpfType(Hpf(2), 0.5));
    ASSERT_TRUE(exc.SetAveNum(true, 3));
    j5_test::ExpectSerialForm(exc, j5_test::HexBytes(c.hex));
}

INSTANTIATE_TEST_SUITE_P(
    Types, RandomDefExcSysClip,
    ::testing::Values(ClipCase{"None", 0,
                               "01 00 00 00  00 00 00 00 00 00 E0 3F"  // version, IniDrv 0.5
                               "00 00 00 00 00 00 00 00"               // ClippingType 0
                               "00 00 00 00 00 00 00 40  01"           // ClipVoltage 2.0, ClipAbortRatSpecify
                               "00 00 00 00 00 00 F8 3F"               // ClipAbortRat 1.5
                               "02 00 00 00 00 00 00 00"               // HpfType 2
                               "00 00 00 00 00 00 E0 3F"               // HpfCutoff 0.5
                               "01  03 00 00 00"},                     // AveNumEnable, AveNum 3
                      ClipCase{"Sigma", 1,
                               "01 00 00 00  00 00 00 00 00 00 E0 3F"
                               "01 00 00 00 00 00 00 00  00 00 00 00 00 00 08 40"  // type 1, ClipSigma 3.0
                               "00 00 00 00 00 00 00 40  01  00 00 00 00 00 00 F8 3F"
                               "02 00 00 00 00 00 00 00  00 00 00 00 00 00 E0 3F  01  03 00 00 00"},
                      ClipCase{
                          "Soft", 2,
                          "01 00 00 00  00 00 00 00 00 00 E0 3F"
                          "02 00 00 00 00 00 00 00"                           // type 2
                          "04 00 00 00 00 00 00 00  00 00 00 00 00 00 08 40"  // SoftClipMode 4, SoftCfIni 3.0
                          "00 00 00 00 00 00 00 40  01  00 00 00 00 00 00 F8 3F"
                          "02 00 00 00 00 00 00 00  00 00 00 00 00 00 E0 3F  01  03 00 00 00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefExcSys, DefaultFormAndDisabledAveragingIsNotSent)
{
    CRandomDefExcSys exc;
    EXPECT_EQ(exc.GetAveNum(), 0u);
    ASSERT_TRUE(exc.SetAveNum(false, 7));
    EXPECT_EQ(exc.GetAveNum(), 1u);
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(CRandomDefExcSys(exc).Serialize(&out));
    // Version, IniDrv, type 0, ClipVoltage, flag, ClipAbortRat, HpfType, HpfCutoff, AveNumEnable.
    EXPECT_EQ(j5_test::Content(out).size(), 4u + 8 + 8 + 8 + 1 + 8 + 8 + 8 + 1);
    j5_test::ExpectSerialForm(CRandomDefExcSys(), j5_test::Content(out));
}

TEST(RandomDefExcSys, AnUnknownClippingTypeIsNeitherWrittenNorRead)
{
    CRandomDefExcSys exc;
    exc.SetIniDrv(0.5);
    EXPECT_FALSE(exc.SetClipSigma(Clip(3), Soft(1), 2.0));
    EXPECT_EQ(exc.GetClippingType(), Clip(3));
    j5_plus::common::CSerialData out;
    EXPECT_FALSE(exc.Serialize(&out));
    EXPECT_EQ(out.GetDataSize(), 4u + 8 + 8) << "writing stops after the type";

    j5_plus::common::CSerialData in = j5_test::Received(j5_test::HexBytes(
        "01 00 00 00  00 00 00 00 00 00 E0 3F  FF FF FF FF FF FF FF FF  00 00 00 00 00 00 00 40"));
    CRandomDefExcSys back;
    back.SetIniDrv(9.0);
    EXPECT_FALSE(back.Serialize(&in));
    EXPECT_TRUE(back == CRandomDefExcSys());
}

TEST(RandomDefExcSys, HpfAndAveragingSetters)
{
    CRandomDefExcSys exc;
    ASSERT_TRUE(exc.SetHpfType(Hpf(2), 5.0));
    EXPECT_FALSE(exc.SetHpfType(Hpf(2), 0.0));
    EXPECT_EQ(exc.GetHpfType(), Hpf(2));
    EXPECT_EQ(exc.GetHpfCutoff(), 5.0);
    EXPECT_TRUE(exc.SetHpfType(Hpf(1), 0.0));
    EXPECT_EQ(exc.GetHpfCutoff(), 0.0);
    ASSERT_TRUE(exc.SetHpfType(Hpf(1), 3.0));
    ASSERT_TRUE(exc.SetHpfType(Hpf(0), 3.0));
    EXPECT_EQ(exc.GetHpfCutoff(), 0.0);
    EXPECT_FALSE(exc.SetHpfType(Hpf(5), 1.0));
    EXPECT_EQ(exc.GetHpfType(), Hpf(5));

    ASSERT_TRUE(exc.SetAveNum(true, 4));
    EXPECT_FALSE(exc.SetAveNum(true, 0));
    EXPECT_TRUE(exc.GetAveNumEnable());
    EXPECT_EQ(exc.GetAveNum(), 4u);
}

TEST(RandomDefExcSys, MovesLeaveTheSourceCleared)
{
    CRandomDefExcSys exc;
    ASSERT_TRUE(exc.SetClipSigma(Clip(1), Soft(0), 3.0));
    const CRandomDefExcSys copy(exc);
    CRandomDefExcSys moved(std::move(exc));
    EXPECT_TRUE(moved == copy);
    EXPECT_TRUE(exc == CRandomDefExcSys());  // NOLINT(bugprone-use-after-move): moves leave it cleared
}

}  // namespace
