#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def_probability_density.h"
#include "random/random_def_safety_check_info.h"

#include <gtest/gtest.h>

namespace {

using j5_plus::com_def::CComDefSafetyCheckInfo;
using j5_plus::random::CRandomDefProbabilityDensity;
using j5_plus::random::CRandomDefSafetyCheckInfo;

TEST(RandomDefProbabilityDensity, ByteForms)
{
    CRandomDefProbabilityDensity pd;
    EXPECT_EQ(pd.GetAnalysisTime(), 0u);
    pd.InitializeAnalysisTime();
    EXPECT_EQ(pd.GetAnalysisTime(), 120u);
    // With no channel: version, time, array version, count 0: 20 bytes.
    j5_test::ExpectSerialForm(
        pd, j5_test::HexBytes("01 00 00 00  78 00 00 00  01 00 00 00  00 00 00 00 00 00 00 00"));

    CRandomDefProbabilityDensity::IndexList idx;
    idx.push_back(0);
    idx.push_back(3);
    pd.SetAnalysisChElmIndex(&idx);
    j5_test::ExpectSerialForm(pd, j5_test::HexBytes("01 00 00 00  78 00 00 00  01 00 00 00"
                                                    "02 00 00 00 00 00 00 00  00 00 00 00  03 00 00 00"));
}

TEST(RandomDefProbabilityDensity, CountsBeyondTheBytesAndNullArrays)
{
    j5_plus::common::CSerialData in = j5_test::Received(
        j5_test::HexBytes("01 00 00 00  78 00 00 00  01 00 00 00  00 00 00 00 00 00 00 40  00 00 00 00"));
    CRandomDefProbabilityDensity pd;
    pd.SetAnalysisTime(5);
    EXPECT_FALSE(pd.Serialize(&in));
    EXPECT_TRUE(pd == CRandomDefProbabilityDensity());

    CRandomDefProbabilityDensity::IndexList idx;
    idx.push_back(7);
    pd.SetAnalysisChElmIndex(&idx);
    CRandomDefProbabilityDensity other(pd);
    EXPECT_TRUE(other == pd);
    pd.SetAnalysisChElmIndex(nullptr);
    EXPECT_EQ(pd.GetAnalysisChElmIndex().size(), 0u);
    EXPECT_TRUE(other != pd);

    CRandomDefProbabilityDensity moved(std::move(other));
    EXPECT_EQ(moved.GetAnalysisChElmIndex().size(), 1u);
    EXPECT_EQ(other.GetAnalysisChElmIndex().size(), 0u);  // NOLINT(bugprone-use-after-move)
}

TEST(RandomDefSafetyCheckInfo, WrapsTheSharedRecord)
{
    CComDefSafetyCheckInfo info;
    info.SetName("S");
    info.SetCheckForce(true);
    info.SetTableMass(12.5);
    CRandomDefSafetyCheckInfo wrap;
    wrap.SetSafetyCheckInfo(info);

    // The wrapper's version, then the shared record in its own form.
    j5_plus::common::CSerialData inner;
    ASSERT_TRUE(CComDefSafetyCheckInfo(info).Serialize(&inner));
    j5_test::Bytes bytes = j5_test::HexBytes("01 00 00 00");
    const j5_test::Bytes tail = j5_test::Content(inner);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    j5_test::ExpectSerialForm(wrap, bytes);

    // Moving copies: the source keeps its record.
    CRandomDefSafetyCheckInfo moved(std::move(wrap));
    EXPECT_TRUE(moved == wrap);  // NOLINT(bugprone-use-after-move): this move copies
    EXPECT_EQ(wrap.GetSafetyCheckInfo().GetName(), "S");
}

}  // namespace
