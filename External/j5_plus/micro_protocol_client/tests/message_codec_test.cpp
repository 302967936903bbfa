#include "micro_protocol_client/message_codec.h"
#include "support/alloc_watch.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::micro_protocol_client;
using namespace j5_plus::micro_protocol_client::messagecodec;
using namespace j5_plus::micro_protocol_client::messageconst;
using j5_test::HexBytes;
using j5_test::SameBytes;

CMessageData Str(const std::string& s)
{
    CMessageData v;
    v.SetStringData(s);
    return v;
}

CMessageData Int(int64_t i)
{
    CMessageData v;
    v.SetIntegerData(i);
    return v;
}

CMessageData Dbl(double d)
{
    CMessageData v;
    v.SetFloatingData(d);
    return v;
}

CMessageData Bool(bool b)
{
    CMessageData v;
    v.SetBooleanData(b);
    return v;
}

CMessageData Null()
{
    CMessageData v;
    v.SetNullData();
    return v;
}

CMessageData ObjectA1()
{
    CMessageData v;
    (void)v.AddIntegerEntry("a", 1);
    return v;
}

CMessageExpiry Expiry(EXPIRY_TYPE eType, bool bFlag, bool bLong, uint64_t ui64Value)
{
    CMessageExpiry e;
    (void)e.SetExpiry(eType, bFlag, bLong, ui64Value);
    return e;
}

// Every request and value form, written by hand from the broker's byte layout.
struct WireCase {
    const char* name;
    std::function<bool(Bytes*)> build;
    const char* hex;
};

class BrokerWireForm : public ::testing::TestWithParam<WireCase> {};

TEST_P(BrokerWireForm, BuildsExactBytes)
{
    Bytes out;
    ASSERT_TRUE(GetParam().build(&out));
    EXPECT_TRUE(SameBytes(HexBytes(GetParam().hex), out));
}

bool Packed(const CMessageData& v, Bytes* pOut)
{
    return AppendPackedValue(v, pOut);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokerWireForm,
    ::testing::Values(
        WireCase{"Int32Max", [](Bytes* p) { return Packed(Int(2147483647), p); }, "17 7F FF FF FF"},
        WireCase{"Int32MaxPlusOne", [](Bytes* p) { return Packed(Int(2147483648LL), p); },
                 "18 00 00 00 00 80 00 00 00"},
        WireCase{"Int32Min", [](Bytes* p) { return Packed(Int(-2147483648LL), p); }, "17 80 00 00 00"},
        WireCase{"MinusOne", [](Bytes* p) { return Packed(Int(-1), p); }, "17 FF FF FF FF"},
        WireCase{"FloatingOne", [](Bytes* p) { return Packed(Dbl(1.0), p); }, "19 3F F0 00 00 00 00 00 00"},
        WireCase{"True", [](Bytes* p) { return Packed(Bool(true), p); }, "1D"},
        WireCase{"False", [](Bytes* p) { return Packed(Bool(false), p); }, "1C"},
        WireCase{"Null", [](Bytes* p) { return Packed(Null(), p); }, "0A"},
        WireCase{"StringIdle", [](Bytes* p) { return Packed(Str("IDLE"), p); }, "15 00 00 00 04 49 44 4C 45"},
        WireCase{"Binary",
                 [](Bytes* p) {
                     const uint8_t ab[] = {0xAB, 0x00, 0xCD};
                     CMessageData v;
                     v.SetBinaryData(ab, sizeof(ab));
                     return Packed(v, p);
                 },
                 "16 00 00 00 03 AB 00 CD"},
        WireCase{"ObjectA1", [](Bytes* p) { return Packed(ObjectA1(), p); },
                 "1E 00 00 00 01  15 00 00 00 01 61  17 00 00 00 01"},
        WireCase{"ObjectKeepsOrderAndRepeats",
                 [](Bytes* p) {
                     CMessageData v;
                     (void)v.AddBooleanEntry("b", true);
                     (void)v.AddBooleanEntry("a", false);
                     (void)v.AddBooleanEntry("b", false);
                     return Packed(v, p);
                 },
                 "1E 00 00 00 03  15 00 00 00 01 62 1D  15 00 00 00 01 61 1C  15 00 00 00 01 62 1C"},
        WireCase{"ArrayOfIntAndString",
                 [](Bytes* p) {
                     CMessageData v;
                     (void)v.AddInteger(1);
                     (void)v.AddString("x");
                     return Packed(v, p);
                 },
                 "28 00 00 00 02  17 00 00 00 01  15 00 00 00 01 78"},
        WireCase{"NestedArrayInObject",
                 [](Bytes* p) {
                     CMessageData arr;
                     (void)arr.AddInteger(5);
                     (void)arr.AddInteger(250);
                     CMessageData v;
                     (void)v.AddEntry("start_time", arr);
                     return Packed(v, p);
                 },
                 "1E 00 00 00 01  15 00 00 00 0A 73 74 61 72 74 5F 74 69 6D 65"
                 "  28 00 00 00 02  17 00 00 00 05  17 00 00 00 FA"},
        WireCase{"Hello", [](Bytes* p) { return *p = BuildHelloRequest(), true; }, "15"},
        WireCase{"Setup300000", [](Bytes* p) { return *p = BuildSetupRequest(300000), true; },
                 "78 00 04 93 E0"},
        WireCase{"Goodbye", [](Bytes* p) { return *p = BuildGoodbyeRequest(), true; }, "7F"},
        WireCase{"PublishTrueOnA", [](Bytes* p) { return BuildPublishRequest(":a", Bool(true), p); },
                 "65 00 00 00 02 3A 61 1D"},
        WireCase{"PutWithoutExpiry", [](Bytes* p) { return BuildPutRequest(":a", Bool(true), nullptr, p); },
                 "66 00 00 00 02 3A 61 20 1D"},
        WireCase{"PutExpiryKind0",
                 [](Bytes* p) {
                     const CMessageExpiry e = Expiry(EXPIRY_TYPE_0, true, true, 9);
                     return BuildPutRequest(":a", Bool(true), &e, p);
                 },
                 "66 00 00 00 02 3A 61 1F 1D"},
        WireCase{"PutExpiryKind3Flag32Bit30",
                 [](Bytes* p) {
                     const CMessageExpiry e = Expiry(EXPIRY_TYPE_3, true, false, 30);
                     return BuildPutRequest(":a", Bool(true), &e, p);
                 },
                 "66 00 00 00 02 3A 61  22 19 1B 00 00 00 1E  1D"},
        WireCase{"PutExpiryKind3KeepsLow32Bits",
                 [](Bytes* p) {
                     const CMessageExpiry e = Expiry(EXPIRY_TYPE_3, true, false, 0x100000001ULL);
                     return BuildPutRequest(":a", Bool(true), &e, p);
                 },
                 "66 00 00 00 02 3A 61  22 19 1B 00 00 00 01  1D"},
        WireCase{"PutExpiryKind2Clear64Bit",
                 [](Bytes* p) {
                     const CMessageExpiry e = Expiry(EXPIRY_TYPE_2, false, true, 0x0102030405060708ULL);
                     return BuildPutRequest(":a", Null(), &e, p);
                 },
                 "66 00 00 00 02 3A 61  21 1A 1C 01 02 03 04 05 06 07 08  0A"},
        WireCase{"DeleteA", [](Bytes* p) { return BuildDeleteRequest(":a", p); }, "67 00 00 00 02 3A 61"},
        WireCase{"SubscribeAId2",
                 [](Bytes* p) {
                     return BuildSubscribeRequest(":a", 2, {false, true, true, true, true}, p);
                 },
                 "6E 00 00 00 02 00 01 01 01 01 00 00 00 02 3A 61"},
        WireCase{"GetNamesAndValuesUnderA",
                 [](Bytes* p) { return BuildGetEntriesRequest(":a", true, true, false, false, p); },
                 "68 01 01 00 00 00 00 00 02 3A 61"},
        WireCase{"GetEverythingUnderA",
                 [](Bytes* p) { return BuildGetEntriesRequest(":a", true, true, true, true, p); },
                 "68 01 01 01 01 00 00 00 02 3A 61"}),
    [](const auto& info) { return std::string(info.param.name); });

// What cannot be sent fails before anything is built.
TEST(BrokerWireForm, RefusesWhatCannotBeSent)
{
    CMessageData none;
    CMessageData withEmptyString;
    (void)withEmptyString.AddStringEntry("a", "");
    CMessageData withEmptyKey;
    (void)withEmptyKey.AddIntegerEntry("", 1);
    CMessageData binaryWithoutData;
    binaryWithoutData.SetBinaryData(nullptr, 4);
    CMessageData arrayWithEmptyString;
    (void)arrayWithEmptyString.AddInteger(1);
    (void)arrayWithEmptyString.AddString("");
    const CMessageExpiry badKind = Expiry(static_cast<EXPIRY_TYPE>(4), false, false, 0);

    Bytes out{0x55};
    EXPECT_FALSE(BuildPublishRequest("", Bool(true), &out));
    EXPECT_FALSE(BuildPutRequest(":a", none, nullptr, &out));
    EXPECT_FALSE(BuildPutRequest(":a", withEmptyString, nullptr, &out));
    EXPECT_FALSE(BuildPutRequest(":a", withEmptyKey, nullptr, &out));
    EXPECT_FALSE(BuildPutRequest(":a", binaryWithoutData, nullptr, &out));
    EXPECT_FALSE(BuildPutRequest(":a", arrayWithEmptyString, nullptr, &out));
    EXPECT_FALSE(BuildPutRequest(":a", Bool(true), &badKind, &out));
    EXPECT_FALSE(BuildDeleteRequest("", &out));
    EXPECT_FALSE(BuildSubscribeRequest("", 1, {}, &out));
    EXPECT_FALSE(BuildGetEntriesRequest("", true, true, true, true, &out));
    EXPECT_FALSE(AppendPackedValue(withEmptyString, &out));
    EXPECT_TRUE(SameBytes(Bytes{0x55}, out)) << "a failed encoding must leave the output as it was";
}

// Packed values from the broker: every form read back, and what is refused.
struct PackedReadCase {
    const char* name;
    const char* hex;
    bool ok;
    CMessageData value;
};

class PackedValueRead : public ::testing::TestWithParam<PackedReadCase> {};

TEST_P(PackedValueRead, DecodesOrRefuses)
{
    const Bytes bytes = HexBytes(GetParam().hex);
    CMessageData out = Str("unchanged");
    ASSERT_EQ(DecodePackedValue(bytes.data(), bytes.size(), &out), GetParam().ok);
    if (GetParam().ok)
        EXPECT_TRUE(out == GetParam().value);
    else
        EXPECT_TRUE(out == Str("unchanged"));
}

CMessageData Nested(int iArrays)
{
    CMessageData v = Null();
    for (int i = 0; i < iArrays; ++i) {
        CMessageData outer;
        (void)outer.AddArrayElm(v);
        v = outer;
    }
    return v;
}

std::string NestedHex(int iArrays)
{
    std::string hex;
    for (int i = 0; i < iArrays; ++i)
        hex += "28 00 00 00 01 ";
    return hex + "0A";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackedValueRead,
    ::testing::Values(PackedReadCase{"Int32SignExtended", "17 FF FF FF FE", true, Int(-2)},
                      PackedReadCase{"Int64", "18 00 00 00 00 80 00 00 00", true, Int(2147483648LL)},
                      PackedReadCase{"FloatingOne", "19 3F F0 00 00 00 00 00 00", true, Dbl(1.0)},
                      PackedReadCase{"ObjectA1", "1E 00 00 00 01 15 00 00 00 01 61 17 00 00 00 01", true,
                                     ObjectA1()},
                      PackedReadCase{"StringEndsAtZero", "15 00 00 00 03 41 00 42", true, Str("A")},
                      PackedReadCase{"EmptyStringReadsEmpty", "15 00 00 00 00", true, Str("")},
                      PackedReadCase{"TrailingBytesIgnored", "1D 0A 0A", true, Bool(true)},
                      PackedReadCase{"Empty", "", false, {}}, PackedReadCase{"UnknownTag", "11", false, {}},
                      PackedReadCase{"EmptyObject", "1E 00 00 00 00", false, {}},
                      PackedReadCase{"EmptyArray", "28 00 00 00 00", false, {}},
                      PackedReadCase{"KeyNotString", "1E 00 00 00 01 17 00 00 00 01 0A", false, {}},
                      PackedReadCase{"StringPastEnd", "15 00 00 00 05 41 42", false, {}},
                      PackedReadCase{"Int32Short", "17 00 00 01", false, {}},
                      PackedReadCase{"FloatingShort", "19 3F F0 00", false, {}},
                      PackedReadCase{"ObjectCountPastEnd", "1E FF FF FF FF 15 00 00 00 01 61 0A", false, {}},
                      PackedReadCase{"ArrayCountPastEnd", "28 00 00 00 03 0A 0A", false, {}},
                      PackedReadCase{"MemberFails", "28 00 00 00 02 0A 11", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two nesting cases are built here: too long to write out by hand.
TEST(PackedValueRead, NestingCapIsExact)
{
    const Bytes ok = HexBytes(NestedHex(32));
    const Bytes deep = HexBytes(NestedHex(33));
    CMessageData out;
    ASSERT_TRUE(DecodePackedValue(ok.data(), ok.size(), &out));
    EXPECT_TRUE(out == Nested(32));
    EXPECT_FALSE(DecodePackedValue(deep.data(), deep.size(), &out));
}

TEST(PackedValueRead, HugeCountsAllocateNothingLarge)
{
    const Bytes bytes = HexBytes("28 FF FF FF FF 0A 0A 0A 0A");
    j5_test::CAllocWatch watch;
    CMessageData out;
    EXPECT_FALSE(DecodePackedValue(bytes.data(), bytes.size(), &out));
    EXPECT_LT(watch.Largest(), 4096u);
}

// Deliveries, after their marker byte 3E.
TEST(DeliveryRead, StringIdleOnTopicA)
{
    const Bytes bytes =
        HexBytes("3E 00 00 00 01 34 00 00 00 02 3A 61 00 00 00 09 15 00 00 00 04 49 44 4C 45");
    ASSERT_EQ(bytes[0], kItemDelivery);
    CMemorySource src(bytes.data() + 1, bytes.size() - 1);
    DELIVERY d;
    ASSERT_EQ(ReadDelivery(src, &d), DeliveryResult::Delivered);
    EXPECT_EQ(d.ui32Id, 1u);
    EXPECT_EQ(d.eEvent, RECIEVE_EVENT_2);
    EXPECT_EQ(d.strTopic, ":a");
    EXPECT_TRUE(d.value == Str("IDLE"));
    EXPECT_EQ(src.Remaining(), 0u);
}

TEST(DeliveryRead, EventWithoutValueEndsAfterTopic)
{
    const Bytes bytes = HexBytes("00 00 00 01 36 00 00 00 02 3A 61  3D 14");
    CMemorySource src(bytes);
    DELIVERY d;
    d.value = Str("old");
    ASSERT_EQ(ReadDelivery(src, &d), DeliveryResult::Delivered);
    EXPECT_EQ(d.eEvent, RECIEVE_EVENT_4);
    EXPECT_EQ(d.value.GetMessageType(), MESSAGE_TYPE_NONE);
    EXPECT_EQ(src.Remaining(), 2u) << "the next item must stay unread";
}

struct DeliveryCase {
    const char* name;
    const char* hex;
    DeliveryResult result;
};

class DeliveryReadCases : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(DeliveryReadCases, DropsWhatDoesNotDecode)
{
    const Bytes bytes = HexBytes(GetParam().hex);
    CMemorySource src(bytes);
    DELIVERY d;
    EXPECT_EQ(ReadDelivery(src, &d), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeliveryReadCases,
    ::testing::Values(
        DeliveryCase{"FirstEvent", "00 00 00 07 33 00 00 00 01 78 00 00 00 01 0A", DeliveryResult::Delivered},
        DeliveryCase{"UnknownEventByte", "00 00 00 01 37 00 00 00 02 3A 61 00 00 00 01 0A",
                     DeliveryResult::Dropped},
        DeliveryCase{"EventBelowRange", "00 00 00 01 32 00 00 00 02 3A 61", DeliveryResult::Dropped},
        DeliveryCase{"EmptyObjectValue", "00 00 00 01 34 00 00 00 02 3A 61 00 00 00 05 1E 00 00 00 00",
                     DeliveryResult::Dropped},
        DeliveryCase{"EmptyArrayValue", "00 00 00 01 34 00 00 00 02 3A 61 00 00 00 05 28 00 00 00 00",
                     DeliveryResult::Dropped},
        DeliveryCase{"ValueOfLengthZero", "00 00 00 01 34 00 00 00 02 3A 61 00 00 00 00",
                     DeliveryResult::Dropped},
        DeliveryCase{"ValueLongerThanItsLength", "00 00 00 01 34 00 00 00 02 3A 61 00 00 00 02 15 00",
                     DeliveryResult::Dropped},
        DeliveryCase{"ValueCut", "00 00 00 01 34 00 00 00 02 3A 61 00 00 00 09 15 00 00 00 04 49",
                     DeliveryResult::Broken},
        DeliveryCase{"TopicCut", "00 00 00 01 34 00 00 00 09 3A 61", DeliveryResult::Broken},
        DeliveryCase{"HeaderCut", "00 00 00", DeliveryResult::Broken}),
    [](const auto& info) { return std::string(info.param.name); });

// A part above its cap is read past, so the item after it is still found; nothing is allocated
// from the announced length.
TEST(DeliveryRead, OversizedPartsAreSkippedInStep)
{
    Bytes bytes = HexBytes("00 00 00 01 34 00 10 00 01");  // topic of 1 MiB + 1
    bytes.resize(bytes.size() + 0x100001, 0x41);
    const Bytes tail = HexBytes("00 00 00 01 0A  3D 14");
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    CMemorySource src(bytes);
    DELIVERY d;
    {
        j5_test::CAllocWatch watch;
        EXPECT_EQ(ReadDelivery(src, &d), DeliveryResult::Dropped);
        EXPECT_LT(watch.Largest(), 8192u);
    }
    EXPECT_TRUE(ReadAck(src));

    Bytes value = HexBytes("00 00 00 01 34 00 00 00 02 3A 61 00 10 00 01");  // value of 1 MiB + 1
    value.resize(value.size() + 0x100001, 0x0A);
    value.push_back(0x3D);
    value.push_back(0x14);
    CMemorySource src2(value);
    EXPECT_EQ(ReadDelivery(src2, &d), DeliveryResult::Dropped);
    EXPECT_TRUE(ReadAck(src2));
}

TEST(DeliveryRead, AnnouncedValueLengthIsNotAllocatedUpFront)
{
    const Bytes bytes = HexBytes("00 00 00 01 34 00 00 00 02 3A 61 00 0F FF FF 15 00 00 00");
    CMemorySource src(bytes);
    DELIVERY d;
    j5_test::CAllocWatch watch;
    EXPECT_EQ(ReadDelivery(src, &d), DeliveryResult::Broken);
    EXPECT_LT(watch.Largest(), 8192u);
}

struct ItemCase {
    const char* name;
    const char* hex;
    bool ok;
};

class AckRead : public ::testing::TestWithParam<ItemCase> {};

TEST_P(AckRead, OnlyByteItem20)
{
    const Bytes bytes = HexBytes(GetParam().hex);
    CMemorySource src(bytes);
    EXPECT_EQ(ReadAck(src), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(Cases, AckRead,
                         ::testing::Values(ItemCase{"Ack", "3D 14", true},
                                           ItemCase{"Refusal", "3D 15", false},
                                           ItemCase{"Block", "3C 01 14", false},
                                           ItemCase{"Nothing", "", false},
                                           ItemCase{"MarkerOnly", "3D", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetupReplyRead, TextWithinItsBlock)
{
    std::string text = "old";
    const Bytes reply = HexBytes("3C 0A 00 00 00 04 6F 6B 3A 31 FF FF");
    CMemorySource src(reply);
    ASSERT_TRUE(ReadSetupReply(src, &text));
    EXPECT_EQ(text, "ok:1");

    for (const char* hex : {"3C 05 00 00 00 02 6F 6B", "3C 03 00 00 00", "3D 0A", "3C 06 00 00 00"}) {
        const Bytes bad = HexBytes(hex);
        CMemorySource badSrc(bad);
        std::string kept = "kept";
        EXPECT_FALSE(ReadSetupReply(badSrc, &kept)) << hex;
        EXPECT_EQ(kept, "kept") << hex;
    }
}

// The entry reply of the broker's own example, then one with every part.
TEST(EntryReplyRead, NamesAndValues)
{
    const Bytes bytes =
        HexBytes("3C 04 00 00 00 01  3C 06 00 00 00 02 3A 61  3D 15 3C 04 00 00 00 02 3D 4F 3D 4B");
    CMemorySource src(bytes);
    std::vector<std::string> names;
    std::vector<CMessageData> values;
    ASSERT_TRUE(ReadEntryReply(src, &names, &values, nullptr, nullptr));
    ASSERT_EQ(names, std::vector<std::string>{":a"});
    ASSERT_EQ(values.size(), 1u);
    EXPECT_TRUE(values[0] == Str("OK"));
    EXPECT_EQ(src.Remaining(), 0u);
}

const char* const kFullEntryReply =
    "3C 04 00 00 00 02"                        // two entries
    "  3C 07 00 00 00 03 3A 61 31"             // name ":a1"
    "  3D 1E 3C 04 00 00 00 02"                // object of two entries
    "    3D 15 3C 04 00 00 00 01 3D 6B"        //   key "k"
    "    3D 17 3C 04 FF FF FF FE"              //   -2
    "    3D 15 3C 04 00 00 00 01 3D 66"        //   key "f"
    "    3D 19 3C 08 3F F0 00 00 00 00 00 00"  //   1.0
    "  3D 22 3D 19 3D 1B 3C 04 00 00 27 10"    // expiry kind 3, flag set, 32-bit 10000
    "  3C 08 00 00 00 00 00 00 00 07"          // number 7
    "  3C 07 00 00 00 03 3A 61 32"             // name ":a2"
    "  3D 28 3C 04 00 00 00 00"                // empty array: type none
    "  3D 20"                                  // expiry kind 1
    "  3C 08 00 00 00 00 00 00 00 08";         // number 8

TEST(EntryReplyRead, EveryPart)
{
    const Bytes bytes = HexBytes(kFullEntryReply);
    CMemorySource src(bytes);
    std::vector<std::string> names;
    std::vector<CMessageData> values;
    std::vector<CMessageExpiry> expiries;
    std::vector<uint64_t> numbers;
    ASSERT_TRUE(ReadEntryReply(src, &names, &values, &expiries, &numbers));
    EXPECT_EQ(names, (std::vector<std::string>{":a1", ":a2"}));
    CMessageData obj;
    (void)obj.AddIntegerEntry("k", -2);
    (void)obj.AddDoubleEntry("f", 1.0);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(values[0] == obj);
    EXPECT_EQ(values[1].GetMessageType(), MESSAGE_TYPE_NONE);
    EXPECT_EQ(expiries, (std::vector<CMessageExpiry>{Expiry(EXPIRY_TYPE_3, true, false, 10000),
                                                     Expiry(EXPIRY_TYPE_1, false, false, 0)}));
    EXPECT_EQ(numbers, (std::vector<uint64_t>{7, 8}));
    EXPECT_EQ(src.Remaining(), 0u);
}

// Every cut of a reply fails and leaves the caller's lists as they were.
TEST(EntryReplyRead, EveryTruncationFailsAndKeepsTheLists)
{
    const Bytes bytes = HexBytes(kFullEntryReply);
    j5_test::ForEachTruncation(bytes, [](const Bytes& cut, size_t n) {
        CMemorySource src(cut);
        std::vector<std::string> names{"keep"};
        std::vector<CMessageData> values{Int(5)};
        std::vector<CMessageExpiry> expiries;
        std::vector<uint64_t> numbers{9};
        EXPECT_FALSE(ReadEntryReply(src, &names, &values, &expiries, &numbers)) << n;
        EXPECT_EQ(names, std::vector<std::string>{"keep"}) << n;
        EXPECT_EQ(numbers, std::vector<uint64_t>{9}) << n;
        ASSERT_EQ(values.size(), 1u);
        EXPECT_TRUE(values[0] == Int(5));
    });
}

class EntryReplyRefused : public ::testing::TestWithParam<ItemCase> {};

TEST_P(EntryReplyRefused, Refuses)
{
    const Bytes bytes = HexBytes(GetParam().hex);
    CMemorySource src(bytes);
    std::vector<std::string> names;
    std::vector<CMessageData> values;
    j5_test::CAllocWatch watch;
    EXPECT_EQ(ReadEntryReply(src, &names, &values, nullptr, nullptr), GetParam().ok);
    EXPECT_LT(watch.Largest(), 8192u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryReplyRefused,
    ::testing::Values(
        ItemCase{"NoEntries", "3C 04 00 00 00 00", true},
        ItemCase{"CountBlockOfWrongSize", "3C 05 00 00 00 00 01", false},
        ItemCase{"CountAsByteItem", "3D 00", false}, ItemCase{"CountAboveCap", "3C 04 00 01 00 01", false},
        ItemCase{"NameLengthPastBlock", "3C 04 00 00 00 01  3C 05 00 00 00 02 3A  3D 0A", false},
        ItemCase{"NameBlockTooShort", "3C 04 00 00 00 01  3C 03 00 00 00  3D 0A", false},
        ItemCase{"UnknownTag", "3C 04 00 00 00 01  3C 06 00 00 00 02 3A 61  3D 11", false},
        ItemCase{"Int32InWrongBlock",
                 "3C 04 00 00 00 01  3C 06 00 00 00 02 3A 61  3D 17 3C 08 00 00 00 00 00 00 00 01", false},
        ItemCase{"StringLengthAboveCap",
                 "3C 04 00 00 00 01  3C 06 00 00 00 02 3A 61  3D 15 3C 04 7F FF FF FF 3D 41", false},
        ItemCase{"StringByteNotAnItem",
                 "3C 04 00 00 00 01  3C 06 00 00 00 02 3A 61  3D 15 3C 04 00 00 00 01 41", false},
        ItemCase{"ObjectKeyNotString",
                 "3C 04 00 00 00 01  3C 06 00 00 00 02 3A 61  3D 1E 3C 04 00 00 00 01 3D 0A 3D 0A", false},
        ItemCase{"ArrayCountAboveCap", "3C 04 00 00 00 01  3C 06 00 00 00 02 3A 61  3D 28 3C 04 FF FF FF FF",
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EntryReplyRead, ExpiryFormsRefused)
{
    for (const char* hex :
         {"3D 23", "3D 22 3D 1B", "3D 22 3D 19 3D 1D", "3D 22 3D 19 3D 1B 3C 08 00 00 00 00 00 00 00 01",
          "3D 21 3D 19 3D 1C 3C 04 00 00 00 01"}) {
        const Bytes bytes = HexBytes(std::string("3C 04 00 00 00 01 ") + hex);
        CMemorySource src(bytes);
        std::vector<CMessageExpiry> expiries;
        EXPECT_FALSE(ReadEntryReply(src, nullptr, nullptr, &expiries, nullptr)) << hex;
    }
}

// Deeply nested marked values stop at the depth cap instead of exhausting the stack.
TEST(EntryReplyRead, NestingCap)
{
    std::string hex = "3C 04 00 00 00 01 ";
    for (int i = 0; i < 33; ++i)
        hex += "3D 28 3C 04 00 00 00 01 ";
    hex += "3D 0A";
    const Bytes bytes = HexBytes(hex);
    CMemorySource src(bytes);
    std::vector<CMessageData> values;
    EXPECT_FALSE(ReadEntryReply(src, nullptr, &values, nullptr, nullptr));
}

}  // namespace
