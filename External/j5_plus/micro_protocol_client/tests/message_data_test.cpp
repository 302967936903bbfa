#include "micro_protocol_client/message_data.h"
#include "micro_protocol_client/message_expiry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace j5_plus::micro_protocol_client;
using namespace j5_plus::micro_protocol_client::messageconst;

CMessageData Str(const std::string& s)
{
    CMessageData v;
    v.SetStringData(s);
    return v;
}

TEST(MessageData, AddingAnElementTurnsAnyOtherValueIntoAnArray)
{
    CMessageData v = Str("text");
    ASSERT_TRUE(v.AddInteger(7));
    EXPECT_EQ(v.GetMessageType(), MESSAGE_TYPE_ARRAY);
    EXPECT_EQ(v.GetNum(), 1u);
    EXPECT_EQ(v.GetStringData(), "") << "the old content is discarded";
    CMessageData elm;
    ASSERT_TRUE(v.GetMessageData(0, &elm));
    int64_t i = 0;
    EXPECT_TRUE(elm.GetIntegerData(&i));
    EXPECT_EQ(i, 7);

    // An entry turns the array into an object in the same way.
    ASSERT_TRUE(v.AddBooleanEntry("k", true));
    EXPECT_EQ(v.GetMessageType(), MESSAGE_TYPE_OBJECT);
    EXPECT_EQ(v.GetEntryNum(), 1u);
    EXPECT_EQ(v.GetNum(), 0u);
}

TEST(MessageData, RefusedAdditionsLeaveTheValueAlone)
{
    CMessageData v = Str("text");
    const CMessageData none;
    EXPECT_FALSE(v.AddArrayElm(none));
    EXPECT_FALSE(v.AddEntry("k", none));
    EXPECT_FALSE(v.AddBinary(nullptr, 3));
    const uint8_t b = 1;
    EXPECT_FALSE(v.AddBinary(&b, 0));
    EXPECT_FALSE(v.AddBinaryEntry("k", nullptr, 1));
    EXPECT_TRUE(v == Str("text"));
}

TEST(MessageData, TypedReadsCheckTheType)
{
    CMessageData three;
    three.SetIntegerData(3);
    double d = 0.0;
    EXPECT_TRUE(three.GetFloatingData(&d));
    EXPECT_EQ(d, 3.0);
    EXPECT_FALSE(three.GetFloatingData(nullptr));

    CMessageData floating;
    floating.SetFloatingData(3.0);
    int64_t i = 42;
    EXPECT_FALSE(floating.GetIntegerData(&i));
    EXPECT_EQ(i, 42);
    std::string s = "kept";
    EXPECT_FALSE(floating.GetStringData(&s));
    EXPECT_EQ(s, "kept");
    bool b = true;
    EXPECT_FALSE(floating.GetBooleanData(&b));
    EXPECT_TRUE(b);
}

TEST(MessageData, EntriesByIndexAndByKey)
{
    CMessageData v;
    (void)v.AddIntegerEntry("code", 1);
    (void)v.AddStringEntry("error", "x");
    (void)v.AddIntegerEntry("code", 2);
    ASSERT_EQ(v.GetEntryNum(), 3u);

    CMessageData value;
    uint64_t idx = 99;
    ASSERT_TRUE(v.GetEntry("code", &value, &idx));
    EXPECT_EQ(idx, 0u) << "the first entry of a repeated key";
    EXPECT_EQ(value.GetIntegerData(), 1);
    EXPECT_FALSE(v.GetEntry("missing", &value, &idx));

    std::string key;
    ASSERT_TRUE(v.GetEntry(2, &key, &value));
    EXPECT_EQ(key, "code");
    EXPECT_EQ(value.GetIntegerData(), 2);
    EXPECT_FALSE(v.GetEntry(3, &key, &value));
    EXPECT_TRUE(v.GetEntry(1, nullptr, nullptr));
    EXPECT_FALSE(Str("x").GetEntry(0, &key, &value));
}

TEST(MessageData, EqualityRules)
{
    CMessageData noData1;
    CMessageData noData2;
    noData1.SetBinaryData(nullptr, 0);
    noData2.SetBinaryData(nullptr, 5);
    EXPECT_FALSE(noData1 == noData2) << "binaries without data are never equal";
    EXPECT_FALSE(noData1 == noData1);

    const uint8_t ab[] = {1, 2};
    CMessageData bin1;
    CMessageData bin2;
    bin1.SetBinaryData(ab, 2);
    bin2.SetBinaryData(ab, 2);
    EXPECT_TRUE(bin1 == bin2);
    bin2.SetBinaryData(ab, 1);
    EXPECT_TRUE(bin1 != bin2);

    CMessageData nan;
    nan.SetFloatingData(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(nan == nan);

    CMessageData nullValue;
    nullValue.SetNullData();
    EXPECT_TRUE(nullValue == nullValue);
    EXPECT_TRUE(CMessageData() == CMessageData());
    EXPECT_FALSE(nullValue == CMessageData());

    CMessageData o1;
    CMessageData o2;
    (void)o1.AddIntegerEntry("a", 1);
    (void)o2.AddIntegerEntry("b", 1);
    EXPECT_FALSE(o1 == o2) << "keys are compared";
    CMessageData i1;
    i1.SetIntegerData(1);
    CMessageData f1;
    f1.SetFloatingData(1.0);
    EXPECT_FALSE(i1 == f1) << "types are compared";
}

TEST(MessageData, CopiesAreDeepAndMovesLeaveTheSourceCleared)
{
    const uint8_t ab[] = {9, 8, 7};
    CMessageData inner;
    inner.SetBinaryData(ab, sizeof(ab));
    CMessageData v;
    (void)v.AddEntry("bin", inner);
    (void)v.AddStringEntry("s", "t");

    CMessageData copy(v);
    EXPECT_TRUE(copy == v);
    EXPECT_NE(copy.GetObjectValueList()[0].GetBinaryData(), v.GetObjectValueList()[0].GetBinaryData());

    CMessageData moved(std::move(copy));
    EXPECT_TRUE(moved == v);
    EXPECT_TRUE(copy ==
                CMessageData());  // NOLINT(bugprone-use-after-move): the cleared state is the contract
    EXPECT_TRUE(copy.GetKeyNameList().empty());

    CMessageData target = Str("old");
    target = std::move(moved);
    EXPECT_TRUE(target == v);
    EXPECT_TRUE(moved == CMessageData());  // NOLINT(bugprone-use-after-move)

    // A value may take one of its own members.
    target = target.GetObjectValueList()[1];
    EXPECT_TRUE(target == Str("t"));
    CMessageData self;
    (void)self.AddInteger(1);
    ASSERT_TRUE(self.AddArrayElm(self));
    EXPECT_EQ(self.GetNum(), 2u);
    EXPECT_EQ(self.GetArrayDataList()[1].GetNum(), 1u);
}

TEST(MessageData, BinaryCopyIsHandedToTheCaller)
{
    const uint8_t ab[] = {1, 2, 3};
    CMessageData v;
    v.SetBinaryData(ab, sizeof(ab));
    uint8_t* pRaw = nullptr;
    uint64_t n = 0;
    ASSERT_TRUE(v.GetBinaryData(&pRaw, &n));
    const std::unique_ptr<uint8_t[]> pCopy(pRaw);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(pCopy[2], 3);
    EXPECT_NE(pCopy.get(), v.GetBinaryData());

    CMessageData empty;
    empty.SetBinaryData(nullptr, 0);
    EXPECT_FALSE(empty.GetBinaryData(&pRaw, &n));
    EXPECT_FALSE(v.GetBinaryData(nullptr, &n));
}

TEST(MessageData, ClearEmptiesEveryField)
{
    CMessageData v;
    (void)v.AddStringEntry("k", "v");
    v.Clear();
    EXPECT_EQ(v.GetMessageType(), MESSAGE_TYPE_NONE);
    EXPECT_TRUE(v.GetKeyNameList().empty());
    EXPECT_TRUE(v.GetObjectValueList().empty());
    v.SetIntegerData(5);
    v.SetBooleanData(true);
    EXPECT_EQ(v.GetIntegerData(), 0) << "each setter clears the value first";
    EXPECT_TRUE(v.GetBooleanData());
}

struct ExpiryFields {
    EXPIRY_TYPE eType = EXPIRY_TYPE_0;
    bool bFlag = false;
    bool bLong = false;
    uint64_t ui64Value = 0;
};

ExpiryFields Fields(const CMessageExpiry& e)
{
    ExpiryFields f;
    EXPECT_TRUE(e.GetExpiry(&f.eType, &f.bFlag, &f.bLong, &f.ui64Value));
    return f;
}

TEST(MessageExpiry, KindsAndTheirValues)
{
    CMessageExpiry e;
    EXPECT_TRUE(e.SetExpiry(EXPIRY_TYPE_3, true, true, 10000));
    const ExpiryFields f = Fields(e);
    EXPECT_EQ(f.eType, EXPIRY_TYPE_3);
    EXPECT_TRUE(f.bFlag);
    EXPECT_TRUE(f.bLong);
    EXPECT_EQ(f.ui64Value, 10000u);

    // The kinds 0 and 1 keep flag, width and value cleared whatever they are given.
    CMessageExpiry kind1;
    (void)kind1.SetExpiry(EXPIRY_TYPE_1, false, false, 0);
    EXPECT_TRUE(e.SetExpiry(EXPIRY_TYPE_1, true, true, 5));
    EXPECT_TRUE(e == kind1);

    // A kind outside 0 to 3 is stored, refused and cannot be read back.
    EXPECT_FALSE(e.SetExpiry(static_cast<EXPIRY_TYPE>(4), true, false, 1));
    EXPIRY_TYPE eType = EXPIRY_TYPE_0;
    EXPECT_FALSE(e.GetExpiry(&eType, nullptr, nullptr, nullptr));
    EXPECT_EQ(eType, EXPIRY_TYPE_0);
    EXPECT_FALSE(e == kind1);
    EXPECT_FALSE(e.SetExpiry(static_cast<EXPIRY_TYPE>(-1), false, false, 0));
    EXPECT_FALSE(e.GetExpiry(nullptr, nullptr, nullptr, nullptr));
}

TEST(MessageExpiry, GetFillsOnlyTheOutputsGiven)
{
    CMessageExpiry e;
    (void)e.SetExpiry(EXPIRY_TYPE_2, true, false, 30);
    EXPIRY_TYPE eType = EXPIRY_TYPE_0;
    bool bFlag = false;
    uint64_t ui64Value = 0;
    ASSERT_TRUE(e.GetExpiry(&eType, &bFlag, nullptr, &ui64Value));
    EXPECT_EQ(eType, EXPIRY_TYPE_2);
    EXPECT_TRUE(bFlag);
    EXPECT_EQ(ui64Value, 30u);

    (void)e.SetExpiry(EXPIRY_TYPE_0, false, false, 0);
    bFlag = true;
    ui64Value = 77;
    ASSERT_TRUE(e.GetExpiry(&eType, &bFlag, nullptr, &ui64Value));
    EXPECT_EQ(eType, EXPIRY_TYPE_0);
    EXPECT_TRUE(bFlag) << "kind 0 has no flag to give";
    EXPECT_EQ(ui64Value, 77u);
}

TEST(MessageExpiry, CopyAndMove)
{
    CMessageExpiry e;
    (void)e.SetExpiry(EXPIRY_TYPE_3, true, false, 10000);
    CMessageExpiry copy(e);
    EXPECT_TRUE(copy == e);
    CMessageExpiry moved(std::move(copy));
    EXPECT_TRUE(moved == e);
    EXPECT_TRUE(copy == CMessageExpiry());  // NOLINT(bugprone-use-after-move)
    CMessageExpiry target;
    target = std::move(moved);
    EXPECT_TRUE(target == e);
    EXPECT_TRUE(moved == CMessageExpiry());  // NOLINT(bugprone-use-after-move)
    target.Clear();
    EXPECT_TRUE(target == CMessageExpiry());
}

}  // namespace
