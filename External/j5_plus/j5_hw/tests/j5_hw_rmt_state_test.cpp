#include "common/serial_data.h"
#include "common/tests/reader_fuzz_check.h"
#include "common/tests/serial_form_check.h"
#include "j5_hw/j5_hw_rmt_state.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using j5_plus::common::CSerialData;
using j5_plus::j5_hw::CJ5HwRmtStateIn;
using j5_plus::j5_hw::CJ5HwRmtStateOut;
using RMT_IN = CJ5HwRmtStateIn::RMT_IN;
using RMT_OUT = CJ5HwRmtStateOut::RMT_OUT;

constexpr RMT_IN In(int32_t i)
{
    return static_cast<RMT_IN>(i);
}
constexpr RMT_OUT Out(int32_t i)
{
    return static_cast<RMT_OUT>(i);
}

// The states of rmt_state_in_populated.hex.
CJ5HwRmtStateIn PopulatedIn()
{
    CJ5HwRmtStateIn st;
    EXPECT_TRUE(st.SetState(In(2), CJ5HwRmtStateIn::STATE_FALL));
    EXPECT_TRUE(st.SetState(In(3), CJ5HwRmtStateIn::STATE_RISE));
    EXPECT_TRUE(st.SetState(In(116), CJ5HwRmtStateIn::STATE_ACTIVE));
    EXPECT_TRUE(st.SetState(In(120), CJ5HwRmtStateIn::STATE_RISE));
    return st;
}

CJ5HwRmtStateOut PopulatedOut()
{
    CJ5HwRmtStateOut st;
    for (int32_t i : {4, 11, 105})
        EXPECT_TRUE(st.SetState(Out(i), true));
    return st;
}

TEST(J5HwRmtState, SerialForms)
{
    j5_test::ExpectSerialForm(CJ5HwRmtStateIn(), j5_test::DataFile("rmt_state_in_default.hex"));
    j5_test::ExpectSerialForm(PopulatedIn(), j5_test::DataFile("rmt_state_in_populated.hex"));
    j5_test::ExpectSerialForm(CJ5HwRmtStateOut(), j5_test::DataFile("rmt_state_out_default.hex"));
    j5_test::ExpectSerialForm(PopulatedOut(), j5_test::DataFile("rmt_state_out_populated.hex"));
    EXPECT_EQ(j5_test::DataFile("rmt_state_out_default.hex").size(), 4u + 8u + 31u * (4u + sizeof(bool)));
}

TEST(J5HwRmtState, InputDefaultsEdgesAndClear)
{
    CJ5HwRmtStateIn st;
    EXPECT_EQ(st.GetNum(), 30u);
    EXPECT_TRUE(st.IsActive(In(1)));
    EXPECT_TRUE(st.IsActive(In(2)));
    EXPECT_FALSE(st.IsActive(In(3)));
    EXPECT_FALSE(st.IsActive(In(116)));

    ASSERT_TRUE(st.SetState(In(3), CJ5HwRmtStateIn::STATE_RISE));
    EXPECT_TRUE(st.IsActive(In(3)));
    EXPECT_TRUE(st.IsRisen(In(3)));
    EXPECT_FALSE(st.IsFallen(In(3)));
    ASSERT_TRUE(st.SetState(In(1), CJ5HwRmtStateIn::STATE_FALL));
    EXPECT_FALSE(st.IsActive(In(1)));
    EXPECT_TRUE(st.IsFallen(In(1)));

    st.ClearAll();
    EXPECT_EQ(st, CJ5HwRmtStateIn());
    EXPECT_EQ(st.GetState(In(3)), CJ5HwRmtStateIn::STATE_INACTIVE);
    EXPECT_EQ(st.GetState(In(1)), CJ5HwRmtStateIn::STATE_ACTIVE);
}

TEST(J5HwRmtState, CodeZeroIsRefusedAndInactive)
{
    CJ5HwRmtStateIn in;
    EXPECT_FALSE(in.SetState(In(0), CJ5HwRmtStateIn::STATE_ACTIVE));
    EXPECT_EQ(in, CJ5HwRmtStateIn());
    EXPECT_FALSE(in.IsActive(In(0)));
    EXPECT_FALSE(in.IsRisen(In(0)));
    EXPECT_EQ(in.GetState(In(0)), CJ5HwRmtStateIn::STATE_INACTIVE);

    CJ5HwRmtStateOut out;
    EXPECT_FALSE(out.SetState(Out(0), true));
    EXPECT_EQ(out, CJ5HwRmtStateOut());
    EXPECT_FALSE(out.IsActive(Out(0)));
}

TEST(J5HwRmtState, UnknownCodeRaisesOutOfRange)
{
    const CJ5HwRmtStateIn in;
    EXPECT_THROW((void)in.IsActive(In(15)), std::out_of_range);
    const CJ5HwRmtStateOut out;
    EXPECT_THROW((void)out.IsActive(Out(16)), std::out_of_range);
    CJ5HwRmtStateOut added;
    ASSERT_TRUE(added.SetState(Out(200), true));
    EXPECT_TRUE(added.IsActive(Out(200)));
    EXPECT_EQ(added.GetNum(), 32u);
}

TEST(J5HwRmtState, OneStateMakesTheDifference)
{
    CJ5HwRmtStateIn a;
    CJ5HwRmtStateIn b;
    ASSERT_TRUE(b.SetState(In(5), CJ5HwRmtStateIn::STATE_ACTIVE));
    EXPECT_NE(a, b);
    CJ5HwRmtStateOut c;
    CJ5HwRmtStateOut d;
    ASSERT_TRUE(d.SetState(Out(5), true));
    EXPECT_NE(c, d);
    d.ClearAll();
    EXPECT_EQ(c, d);
}

TEST(J5HwRmtState, ReadKeepsTheFirstOfARepeatedCode)
{
    // version, two entries: code 3 rising, code 3 active.
    const j5_test::Bytes bytes = j5_test::HexBytes(
        "01 00 00 00  02 00 00 00 00 00 00 00  03 00 00 00 01 00 00 00  03 00 00 00 02 00 00 00");
    CSerialData in = j5_test::Received(bytes);
    CJ5HwRmtStateIn st;
    ASSERT_TRUE(st.Serialize(&in));
    EXPECT_EQ(st.GetNum(), 1u) << "a read replaces the whole map";
    EXPECT_EQ(st.GetState(In(3)), CJ5HwRmtStateIn::STATE_RISE);
}

TEST(J5HwRmtState, CountBeyondTheBytesLeftFailsToTheDefaults)
{
    // version, a count of 2^62 and one entry.
    const j5_test::Bytes bytes = j5_test::HexBytes("01 00 00 00  00 00 00 00 00 00 00 40  03 00 00 00 01");
    CSerialData in = j5_test::Received(bytes);
    CJ5HwRmtStateOut st = PopulatedOut();
    EXPECT_FALSE(st.Serialize(&in));
    EXPECT_EQ(st, CJ5HwRmtStateOut());
    EXPECT_FALSE(CJ5HwRmtStateOut().Serialize(nullptr));
}

// The map takes one small node per entry read: nothing grows with a count alone.
::testing::AssertionResult ReadStateIn(const uint8_t* p, size_t n)
{
    return j5_test::ReadAs<CJ5HwRmtStateIn>(p, n, 1);
}
::testing::AssertionResult ReadStateOut(const uint8_t* p, size_t n)
{
    return j5_test::ReadAs<CJ5HwRmtStateOut>(p, n, 1);
}

const j5_test::FuzzReader kReaders[] = {{"RmtStateIn", &ReadStateIn, "rmt_state_in_populated.hex"},
                                        {"RmtStateOut", &ReadStateOut, "rmt_state_out_populated.hex"}};

int RmtStateReaderFuzz(const uint8_t* pData, size_t nSize)
{
    return j5_test::RunReaders(kReaders, pData, nSize);
}

}  // namespace

J5_FUZZ_ENTRY(RmtStateReaderFuzz)

namespace {

TEST(J5HwRmtStateFuzz, RandomAndMutatedBuffersAreReadSafely)
{
    j5_test::ReplayReader(kReaders[0], 0x4D540001u, &RmtStateReaderFuzz);
    j5_test::ReplayReader(kReaders[1], 0x4D540002u, &RmtStateReaderFuzz);
}

}  // namespace
