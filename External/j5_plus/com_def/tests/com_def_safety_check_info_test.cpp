#include "com_def/com_def_safety_check_info.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace {

using j5_plus::com_def::CComDefSafetyCheckInfo;

CComDefSafetyCheckInfo FullInfo()
{
    CComDefSafetyCheckInfo info;
    info.SetName("ab");
    info.SetFreqRange(true);
    info.SetMaxFreq(2000.0);
    info.SetMinFreq(5.0);
    info.SetCheckForce(true);
    info.SetTestItemMass(12.5);
    info.SetTableMass(30.0);
    info.SetJigMass(7.25);
    info.SetOtherMass(0.5);
    return info;
}

TEST(ComDefSafetyCheckInfoForm, DefaultAndPopulated)
{
    j5_test::ExpectSerialForm(CComDefSafetyCheckInfo(), j5_test::DataFile("safety_check_default.hex"));
    j5_test::ExpectSerialForm(FullInfo(), j5_test::DataFile("safety_check_full.hex"));
    CComDefSafetyCheckInfo info;
    EXPECT_FALSE(info.Serialize(nullptr));
}

TEST(ComDefSafetyCheckInfo, EqualityComparesEveryField)
{
    const CComDefSafetyCheckInfo full = FullInfo();
    const auto differs = [&](auto change) {
        CComDefSafetyCheckInfo other = full;
        change(other);
        return other != full;
    };
    EXPECT_EQ(full, FullInfo());
    EXPECT_TRUE(differs([](auto& o) { o.SetName("aB"); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetFreqRange(false); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetMaxFreq(2000.5); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetMinFreq(4.0); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetCheckForce(false); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetTestItemMass(12.0); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetTableMass(31.0); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetJigMass(7.0); }));
    EXPECT_TRUE(differs([](auto& o) { o.SetOtherMass(std::numeric_limits<double>::quiet_NaN()); }));
}

TEST(ComDefSafetyCheckInfo, MovesLeaveTheSourceDefault)
{
    CComDefSafetyCheckInfo src = FullInfo();
    CComDefSafetyCheckInfo moved(std::move(src));
    EXPECT_EQ(moved, FullInfo());
    EXPECT_EQ(src, CComDefSafetyCheckInfo());
    CComDefSafetyCheckInfo target;
    target = std::move(moved);
    EXPECT_EQ(target, FullInfo());
    EXPECT_EQ(moved, CComDefSafetyCheckInfo());
    CComDefSafetyCheckInfo copy;
    copy = target;
    copy = *&copy;
    EXPECT_EQ(copy, FullInfo());
    copy.Clear();
    EXPECT_EQ(copy, CComDefSafetyCheckInfo());
}

}  // namespace
