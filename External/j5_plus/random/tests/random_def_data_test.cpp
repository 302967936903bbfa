#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def_data.h"

#include <gtest/gtest.h>

namespace {

using j5_plus::com_def::CComDefDataProfTol;
using j5_plus::random::CRandomDefData;
using j5_plus::random::CRandomDefDataRorNbrEx;
using j5_plus::random::CRandomDefDataSorTones;
using Arr = j5_plus::common::CDataArrayFloatT<double>;

CComDefDataProfTol Entry(double dObserve)
{
    Arr a;
    a.push_back(dObserve);
    CComDefDataProfTol entry;
    entry.SetAbortUpper(a);
    entry.SetObserve(a);
    return entry;
}

TEST(RandomDefData, ByteForms)
{
    // Version, an empty frequency array (version, count 0), no entry, both parts absent.
    j5_test::ExpectSerialForm(CRandomDefData(), j5_test::HexBytes("01 00 00 00  01 00 00 00"
                                                                  "00 00 00 00 00 00 00 00"
                                                                  "00 00 00 00 00 00 00 00  00 00"));
    // Two lines, no entry: the frequency array in its own form, then two zero bytes after the
    // count 0.
    CRandomDefData data;
    Arr freq;
    freq.push_back(0.0);
    freq.push_back(2.5);
    data.SetFreq(freq);
    EXPECT_EQ(data.GetTblNum(), 2u);
    j5_test::ExpectSerialForm(data, j5_test::HexBytes("01 00 00 00  01 00 00 00  02 00 00 00 00 00 00 00"
                                                      "00 00 00 00 00 00 00 00  00 00 00 00 00 00 04 40"
                                                      "00 00 00 00 00 00 00 00  00 00"));
}

TEST(RandomDefData, PopulatedRoundTripAndCuts)
{
    CRandomDefData data;
    Arr freq;
    freq.push_back(0.0);
    data.SetFreq(freq);
    data.AddInpCh(Entry(1.0));
    data.AddInpCh(Entry(2.0));
    data.SetDefDataRorNbrEx(CRandomDefDataRorNbrEx());
    CRandomDefDataSorTones tones;
    tones.SetFreq(freq);
    data.SetDefDataSorTones(tones);
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(CRandomDefData(data).Serialize(&out));
    j5_test::ExpectSerialForm(data, j5_test::Content(out));

    CRandomDefData moved(std::move(data));
    EXPECT_EQ(moved.GetInpChNum(), 2u);
    EXPECT_TRUE(data == CRandomDefData());  // NOLINT(bugprone-use-after-move): moves leave it cleared
}

TEST(RandomDefData, EntryListRefusesIndexesOutsideIt)
{
    CRandomDefData data;
    EXPECT_FALSE(data.InsertInpCh(0, Entry(1.0)));
    EXPECT_FALSE(data.ChangeInpCh(0, Entry(1.0)));
    data.AddInpCh(Entry(1.0));
    data.AddInpCh(Entry(3.0));
    ASSERT_TRUE(data.InsertInpCh(1, Entry(2.0)));
    ASSERT_TRUE(data.ChangeInpCh(0, Entry(0.5)));
    ASSERT_EQ(data.GetInpChNum(), 3u);
    EXPECT_EQ(data[0].GetObserve()[0], 0.5);
    EXPECT_EQ(data.GetInpChByIndex(1).GetObserve()[0], 2.0);
    EXPECT_TRUE(data.GetInpChByIndex(3) == CComDefDataProfTol());
    data[4].SetObserve(Entry(9.0).GetObserve());
    EXPECT_TRUE(data[4] == CComDefDataProfTol());
    data.DeleteInpChByIndex(3);
    data.DeleteInpChByIndex(0);
    EXPECT_EQ(data[0].GetObserve()[0], 2.0);
    data.DeleteInpChList();
    EXPECT_EQ(data.GetInpChNum(), 0u);
    data.SetDefDataSorTones(CRandomDefDataSorTones());
    EXPECT_TRUE(data.GetDefDataSorTonesEnable());
    data.ReleaseDefDataSorTones();
    EXPECT_FALSE(data.GetDefDataSorTonesEnable());
}

}  // namespace
