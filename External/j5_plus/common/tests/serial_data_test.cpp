#include "common/serial_data.h"
#include "serial_form_check.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CSerialData;
using j5_test::Bytes;
using j5_test::Content;
using j5_test::HexBytes;
using j5_test::Received;
using j5_test::SameBytes;

Bytes ValuesFixture()
{
    return j5_test::DataFile("serial_values.hex");
}

// ---- Write: one value of each kind gives exactly its wire bytes -------------------------

struct WriteCase {
    const char* name;
    std::function<bool(CSerialData&)> write;
    const char* hex;
};

class SerialDataWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SerialDataWrite, GivesExactBytes)
{
    CSerialData buf;
    ASSERT_TRUE(GetParam().write(buf));
    EXPECT_TRUE(SameBytes(HexBytes(GetParam().hex), Content(buf)));
}

INSTANTIATE_TEST_SUITE_P(
    Values, SerialDataWrite,
    ::testing::Values(
        WriteCase{"BoolTrue", [](CSerialData& b) { return b.Write(true); }, "01"},
        WriteCase{"BoolFalse", [](CSerialData& b) { return b.Write(false); }, "00"},
        WriteCase{"Char", [](CSerialData& b) { return b.Write('a'); }, "61"},
        WriteCase{"SignedChar", [](CSerialData& b) { return b.Write(static_cast<signed char>(-1)); }, "FF"},
        WriteCase{"Short", [](CSerialData& b) { return b.Write(static_cast<short>(0x1234)); }, "34 12"},
        WriteCase{"UnsignedShortSameBytesAsShort",
                  [](CSerialData& b) { return b.Write(static_cast<unsigned short>(0x1234)); }, "34 12"},
        WriteCase{"Int", [](CSerialData& b) { return b.Write(-2); }, "FE FF FF FF"},
        WriteCase{"UnsignedInt", [](CSerialData& b) { return b.Write(0x01020304u); }, "04 03 02 01"},
        WriteCase{"Int64IsEightBytes", [](CSerialData& b) { return b.Write(static_cast<int64_t>(-2)); },
                  "FE FF FF FF FF FF FF FF"},
        WriteCase{"SizeTIsEightBytes", [](CSerialData& b) { return b.Write(static_cast<size_t>(5)); },
                  "05 00 00 00 00 00 00 00"},
        WriteCase{"LongLong", [](CSerialData& b) { return b.Write(0x1122334455667788LL); },
                  "88 77 66 55 44 33 22 11"},
        WriteCase{"UnsignedLongLong", [](CSerialData& b) { return b.Write(0x8000000000000001ULL); },
                  "01 00 00 00 00 00 00 80"},
        WriteCase{"Float", [](CSerialData& b) { return b.Write(1.5f); }, "00 00 C0 3F"},
        WriteCase{"Double", [](CSerialData& b) { return b.Write(-2.0); }, "00 00 00 00 00 00 00 C0"},
        WriteCase{"String", [](CSerialData& b) { return b.Write(std::string("abc")); },
                  "03 00 00 00 61 62 63"},
        WriteCase{"EmptyStringIsItsCountAlone", [](CSerialData& b) { return b.Write(std::string()); },
                  "00 00 00 00"},
        WriteCase{"StringWithZeroByte", [](CSerialData& b) { return b.Write(std::string("a\0b", 3)); },
                  "03 00 00 00 61 00 62"},
        WriteCase{"ByteBlockHasNoLength",
                  [](CSerialData& b) {
                      const uint8_t block[] = {0xDE, 0xAD};
                      return b.Write(block, sizeof(block));
                  },
                  "DE AD"},
        WriteCase{"NestedBufferIsItsContent",
                  [](CSerialData& b) {
                      CSerialData inner;
                      inner.Write(static_cast<short>(7));
                      return b.Write(1u) && b.Write(inner);
                  },
                  "01 00 00 00 07 00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the wire types can be written; anything else would convert to an unexpected width.
enum EUnscoped { kUnscopedValue = 1 };
template <typename T>
constexpr bool kWritable = requires(CSerialData b, T v)
{
    b.Write(v);
};
static_assert(!kWritable<EUnscoped>);
static_assert(!kWritable<const char*>);
static_assert(!kWritable<const int*>);
static_assert(!kWritable<char16_t>);
static_assert(!kWritable<long double>);
static_assert(kWritable<std::string> && kWritable<int64_t> && kWritable<size_t> && kWritable<uint8_t>);

// ---- The fixture of every value kind, in both directions ---------------------------------

bool WriteEveryKind(CSerialData& buf)
{
    const uint8_t block[] = {0xDE, 0xAD, 0xBE, 0xEF};
    return buf.Write(true) && buf.Write(static_cast<signed char>(-2)) &&
           buf.Write(static_cast<unsigned char>(0xAB)) && buf.Write(static_cast<short>(0x1234)) &&
           buf.Write(static_cast<unsigned short>(0xFFFE)) && buf.Write(-2) && buf.Write(0x01020304u) &&
           buf.Write(static_cast<int64_t>(-3)) && buf.Write(static_cast<uint64_t>(0x0102030405060708ULL)) &&
           buf.Write(0x1122334455667788LL) && buf.Write(1.5f) && buf.Write(-2.0) &&
           buf.Write(std::string("abc")) && buf.Write(std::string()) && buf.Write(std::string("a\0b", 3)) &&
           buf.Write(block, sizeof(block));
}

TEST(SerialDataFixture, WritingEveryKindGivesTheFixture)
{
    CSerialData buf;
    ASSERT_TRUE(WriteEveryKind(buf));
    EXPECT_TRUE(SameBytes(ValuesFixture(), Content(buf)));
}

// Reads the fixture's sequence; false at the first value that cannot be read.
bool ReadEveryKind(CSerialData& buf, bool bCheck)
{
    bool b = false;
    signed char sc = 0;
    unsigned char uc = 0;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    int64_t i64 = 0;
    uint64_t ui64 = 0;
    long long ll = 0;
    float f = 0;
    double d = 0;
    std::string s1, s2 = "kept", s3;
    uint8_t block[4] = {};
    if (!(buf.Read(&b) && buf.Read(&sc) && buf.Read(&uc) && buf.Read(&s) && buf.Read(&us) && buf.Read(&i) &&
          buf.Read(&ui) && buf.Read(&i64) && buf.Read(&ui64) && buf.Read(&ll) && buf.Read(&f) &&
          buf.Read(&d) && buf.Read(&s1) && buf.Read(&s2) && buf.Read(&s3) && buf.Read(block, sizeof(block))))
        return false;
    if (bCheck) {
        EXPECT_TRUE(b);
        EXPECT_EQ(sc, -2);
        EXPECT_EQ(uc, 0xAB);
        EXPECT_EQ(s, 0x1234);
        EXPECT_EQ(us, 0xFFFE);
        EXPECT_EQ(i, -2);
        EXPECT_EQ(ui, 0x01020304u);
        EXPECT_EQ(i64, -3);
        EXPECT_EQ(ui64, 0x0102030405060708ULL);
        EXPECT_EQ(ll, 0x1122334455667788LL);
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d, -2.0);
        EXPECT_EQ(s1, "abc");
        EXPECT_EQ(s2, "kept");  // a count of 0 leaves the target as it was
        EXPECT_EQ(s3, std::string("a\0b", 3));
        EXPECT_EQ(block[0], 0xDE);
        EXPECT_EQ(block[3], 0xEF);
    }
    return true;
}

TEST(SerialDataFixture, ReadingTheFixtureGivesEveryValue)
{
    CSerialData buf = Received(ValuesFixture());
    ASSERT_TRUE(ReadEveryKind(buf, true));
    EXPECT_EQ(buf.GetRemainSize(), 0u);
}

TEST(SerialDataFixture, EveryCutOfTheFixtureFailsToRead)
{
    j5_test::ForEachTruncation(ValuesFixture(), [](const Bytes& cut, size_t n) {
        CSerialData buf = Received(cut);
        EXPECT_FALSE(ReadEveryKind(buf, false)) << "cut at " << n;
    });
}

TEST(SerialDataFixture, ReadingFromBytesInPlaceNeverLooksBeyondThem)
{
    // `Read(CSerialData*)` and `ReadPtr` hand out what remains and nothing more.
    CSerialData buf = Received(ValuesFixture());
    ASSERT_NE(buf.ReadPtr(70), nullptr);
    EXPECT_EQ(buf.ReadPtr(4), nullptr);
    EXPECT_EQ(buf.GetReadPos(), 70u);
    const uint8_t* p = buf.ReadPtr(3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[2], 0xEF);
    EXPECT_EQ(buf.ReadPtr(1), nullptr);
}

TEST(SerialDataFixture, ByteBlockRoundTripsThroughAFile)
{
    j5_test::CTempDir dir;
    CSerialData buf;
    ASSERT_TRUE(WriteEveryKind(buf));
    const std::string path = (dir / "values.bin").string();
    ASSERT_TRUE(buf.SaveFile(path));
    std::ifstream file(path, std::ios::binary);
    const Bytes saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(SameBytes(ValuesFixture(), saved));

    CSerialData loaded;
    ASSERT_TRUE(loaded.LoadFile(path));
    EXPECT_TRUE(loaded.IsFinalize());
    EXPECT_EQ(loaded.GetCapacity(), 73u);
    EXPECT_TRUE(ReadEveryKind(loaded, true));
}

// ---- Growth of the storage --------------------------------------------------------------

TEST(SerialDataGrowth, CapacitiesFollowTheGrowthRule)
{
    CSerialData buf;
    std::vector<uint64_t> caps{buf.GetCapacity()};
    for (int i = 0; i < 2187; ++i) {
        ASSERT_TRUE(buf.Write(static_cast<unsigned char>(i)));
        if (buf.GetCapacity() != caps.back())
            caps.push_back(buf.GetCapacity());
    }
    EXPECT_EQ(caps, (std::vector<uint64_t>{64, 128, 192, 288, 432, 648, 972, 1458, 2187}));
    for (int i = 0; i < 2187; ++i)
        ASSERT_EQ(buf.GetDataPtr()[i], static_cast<uint8_t>(i)) << "byte " << i;
}

TEST(SerialDataGrowth, SixtyFifthByteMovesContentToTheHeap)
{
    CSerialData buf;
    for (int i = 0; i < 64; ++i)
        buf.Write(static_cast<unsigned char>(i + 1));
    EXPECT_EQ(buf.GetCapacity(), 64u);
    ASSERT_TRUE(buf.Write(static_cast<unsigned char>(0xFF)));
    EXPECT_EQ(buf.GetCapacity(), 128u);
    ASSERT_EQ(buf.GetDataSize(), 65u);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(buf.GetDataPtr()[i], i + 1);
    EXPECT_EQ(buf.GetDataPtr()[64], 0xFF);
}

TEST(SerialDataGrowth, AfterSetCapacityTheFirstStepIsThatCapacity)
{
    CSerialData buf;
    buf.Write(1);
    ASSERT_TRUE(buf.SetCapacity(100));
    EXPECT_EQ(buf.GetDataSize(), 0u);  // content discarded
    EXPECT_EQ(buf.GetCapacity(), 100u);
    const Bytes block(101, 0x5A);
    ASSERT_TRUE(buf.Write(block.data(), block.size()));
    EXPECT_EQ(buf.GetCapacity(), 200u);
    ASSERT_TRUE(buf.Write(block.data(), block.size()));
    EXPECT_EQ(buf.GetCapacity(), 300u);
    ASSERT_TRUE(buf.Write(block.data(), block.size()));
    EXPECT_EQ(buf.GetCapacity(), 450u);
}

TEST(SerialDataGrowth, SetCapacityRefusesInlineSizesAndReadingMode)
{
    CSerialData buf;
    buf.Write(1);
    EXPECT_FALSE(buf.SetCapacity(64));
    EXPECT_EQ(buf.GetDataSize(), 4u);  // nothing changed
    buf.Finalize();
    EXPECT_FALSE(buf.SetCapacity(100));
    EXPECT_TRUE(buf.IsFinalize());
}

TEST(SerialDataGrowth, GrowthThatWouldOverflowFailsAndKeepsTheContent)
{
    CSerialData buf;
    buf.Write(7);
    EXPECT_EQ(buf.GetWritablePtr(UINT64_MAX), nullptr);
    EXPECT_EQ(buf.GetWritablePtr(UINT64_MAX - 10), nullptr);  // growth mark would overflow
    EXPECT_EQ(buf.GetCapacity(), 64u);
    EXPECT_EQ(Content(buf), HexBytes("07 00 00 00"));
    EXPECT_FALSE(buf.SetCapacity(UINT64_MAX));
}

// ---- Modes and the reading rules --------------------------------------------------------

TEST(SerialDataMode, WriteInReadingModeAndReadInWritingModeFail)
{
    CSerialData buf;
    int i = 0;
    buf.Write(5);
    EXPECT_FALSE(buf.Read(&i));
    EXPECT_EQ(buf.ReadPtr(1), nullptr);
    buf.Finalize();
    EXPECT_FALSE(buf.Write(6));
    EXPECT_FALSE(buf.Write(std::string("x")));
    EXPECT_EQ(buf.GetWritablePtr(1), nullptr);
    EXPECT_EQ(Content(buf), HexBytes("05 00 00 00"));
    EXPECT_TRUE(buf.Read(&i));
    EXPECT_EQ(i, 5);
}

TEST(SerialDataRead, ShortReadKeepsThePositionAndNullSkipsWideValues)
{
    CSerialData buf = Received(HexBytes("01 02 03 04 05 06 07"));
    int i = 0;
    EXPECT_TRUE(buf.Read(static_cast<int*>(nullptr)));  // skips 4 bytes
    EXPECT_EQ(buf.GetReadPos(), 4u);
    EXPECT_FALSE(buf.Read(&i));  // 3 remain
    EXPECT_EQ(buf.GetReadPos(), 4u);
    EXPECT_FALSE(buf.Read(static_cast<bool*>(nullptr)));  // one-byte reads refuse null
    EXPECT_FALSE(buf.Read(static_cast<unsigned char*>(nullptr)));
    EXPECT_EQ(buf.GetReadPos(), 4u);
    short s = 0;
    EXPECT_TRUE(buf.Read(&s));
    EXPECT_EQ(s, 0x0605);
}

TEST(SerialDataRead, AnyNonZeroByteReadsAsTrue)
{
    CSerialData buf = Received(HexBytes("00 01 02 FF"));
    bool b[4] = {true, false, false, false};
    for (bool& v : b)
        ASSERT_TRUE(buf.Read(&v));
    EXPECT_FALSE(b[0]);
    EXPECT_TRUE(b[1]);
    EXPECT_TRUE(b[2]);
    EXPECT_TRUE(b[3]);
}

TEST(SerialDataRead, StringCountBeyondTheBytesFailsAndStaysConsumed)
{
    CSerialData buf = Received(HexBytes("05 00 00 00 61 62 63 64"));
    std::string s = "old";
    EXPECT_FALSE(buf.Read(&s));
    EXPECT_EQ(s, "old");
    EXPECT_EQ(buf.GetReadPos(), 4u);  // the next read starts after the count
    int i = 0;
    EXPECT_TRUE(buf.Read(&i));
    EXPECT_EQ(i, 0x64636261);
}

TEST(SerialDataRead, StringWithNullTargetIsDiscarded)
{
    CSerialData buf = Received(HexBytes("02 00 00 00 61 62 07"));
    EXPECT_TRUE(buf.Read(static_cast<std::string*>(nullptr)));
    unsigned char uc = 0;
    EXPECT_TRUE(buf.Read(&uc));
    EXPECT_EQ(uc, 7);
}

TEST(SerialDataRead, ByteBlockRefusesNullEmptyAndShort)
{
    CSerialData buf = Received(HexBytes("01 02 03"));
    uint8_t out[4] = {};
    EXPECT_FALSE(buf.Read(nullptr, 2));
    EXPECT_FALSE(buf.Read(out, 0));
    EXPECT_FALSE(buf.Read(out, 4));
    EXPECT_EQ(buf.GetReadPos(), 0u);
    EXPECT_TRUE(buf.Read(out, 3));
    EXPECT_EQ(out[2], 3);
}

TEST(SerialDataWriteFailure, EmptyBlockAndEmptyNestedBufferAreRefused)
{
    CSerialData buf;
    const uint8_t one = 1;
    EXPECT_FALSE(buf.Write(&one, 0));
    EXPECT_FALSE(buf.Write(nullptr, 1));
    EXPECT_FALSE(buf.Write(CSerialData()));
    EXPECT_EQ(buf.GetDataSize(), 0u);
}

TEST(SerialDataNested, ReadTakesEveryRemainingByte)
{
    CSerialData buf = Received(HexBytes("01 00 00 00 AA BB CC"));
    int i = 0;
    ASSERT_TRUE(buf.Read(&i));
    CSerialData inner;
    inner.Write(static_cast<unsigned char>(0x11));
    ASSERT_TRUE(buf.Read(&inner));
    EXPECT_EQ(buf.GetRemainSize(), 0u);
    EXPECT_TRUE(inner.IsFinalize());
    EXPECT_EQ(inner.GetReadPos(), 0u);
    EXPECT_EQ(Content(inner), HexBytes("11 AA BB CC"));
    // Nothing remains for a second nested read, and a reading receiver is refused.
    CSerialData other;
    EXPECT_FALSE(buf.Read(&other));
    CSerialData again = Received(HexBytes("01"));
    EXPECT_FALSE(again.Read(&inner));
    EXPECT_FALSE(again.Read(static_cast<CSerialData*>(nullptr)));
    EXPECT_EQ(again.GetReadPos(), 0u);
}

TEST(SerialDataNested, AppendingABufferToItselfDoublesIt)
{
    CSerialData buf;
    for (int i = 0; i < 12; ++i)
        buf.Write(i);  // 48 bytes: the copy crosses into heap storage
    ASSERT_TRUE(buf.Write(buf));
    ASSERT_EQ(buf.GetDataSize(), 96u);
    EXPECT_EQ(std::memcmp(buf.GetDataPtr(), buf.GetDataPtr() + 48, 48), 0);
}

// ---- Direct filling -----------------------------------------------------------------

TEST(SerialDataReserve, CommitChecksTheReservedSize)
{
    CSerialData buf;
    uint8_t* p = buf.GetWritablePtr(10);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x33, 10);
    EXPECT_EQ(buf.GetDataSize(), 0u);
    EXPECT_FALSE(buf.CommitWriteSize(11));
    EXPECT_TRUE(buf.CommitWriteSize(0));
    EXPECT_EQ(buf.GetDataSize(), 10u);
    EXPECT_FALSE(buf.CommitWriteSize(1));  // nothing reserved any more

    ASSERT_NE(buf.GetWritablePtr(4), nullptr);
    EXPECT_TRUE(buf.CommitWriteSize(2));
    EXPECT_EQ(buf.GetDataSize(), 12u);
    ASSERT_NE(buf.GetWritablePtr(4), nullptr);
    buf.Write(static_cast<unsigned char>(1));  // a write drops the reservation
    EXPECT_FALSE(buf.CommitWriteSize(1));
    EXPECT_EQ(buf.GetWritablePtr(0), nullptr);
}

TEST(SerialDataReserve, LargePayloadArrivesInPlace)
{
    Bytes payload(5000);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 7);
    CSerialData buf = Received(payload);
    EXPECT_TRUE(SameBytes(payload, Content(buf)));
    EXPECT_TRUE(buf.IsFinalize());
}

// ---- Copy, move, comparison, clear ----------------------------------------------------

TEST(SerialDataCopy, CopyEqualsUntilOneValueIsRead)
{
    for (const size_t n : {8u, 300u}) {  // inline and heap storage
        CSerialData buf;
        for (size_t i = 0; i < n / 4; ++i)
            buf.Write(static_cast<int>(i));
        buf.Finalize();
        CSerialData copy(buf);
        EXPECT_TRUE(copy == buf) << n;
        EXPECT_EQ(copy.GetCapacity(), buf.GetCapacity());
        int i = 0;
        ASSERT_TRUE(copy.Read(&i));
        EXPECT_TRUE(copy != buf) << n;
        CSerialData assigned;
        assigned.Write(99.0);
        assigned = copy;
        EXPECT_TRUE(assigned == copy) << n;
    }
}

TEST(SerialDataCopy, SameContentInAnotherModeIsNotEqual)
{
    CSerialData a, b;
    a.Write(1);
    b.Write(1);
    EXPECT_TRUE(a == b);
    b.Finalize();
    EXPECT_FALSE(a == b);
}

TEST(SerialDataCopy, MoveTakesTheStateAndLeavesTheSourceCleared)
{
    CSerialData src;
    for (int i = 0; i < 40; ++i)
        src.Write(i);
    const CSerialData expected(src);
    CSerialData moved(std::move(src));
    EXPECT_TRUE(moved == expected);
    EXPECT_TRUE(src == CSerialData());  // NOLINT(bugprone-use-after-move): cleared by contract
    CSerialData target;
    target.Write(1);
    target = std::move(moved);
    EXPECT_TRUE(target == expected);
    EXPECT_TRUE(moved == CSerialData());  // NOLINT(bugprone-use-after-move)
}

TEST(SerialDataCopy, ClearReturnsToAFreshBuffer)
{
    CSerialData buf;
    for (int i = 0; i < 100; ++i)
        buf.Write(i);
    buf.Finalize();
    buf.Clear();
    EXPECT_TRUE(buf == CSerialData());
    EXPECT_TRUE(buf.Write(1));
}

// ---- Files --------------------------------------------------------------------------

TEST(SerialDataFile, EmptyBufferIsNotSaved)
{
    j5_test::CTempDir dir;
    EXPECT_FALSE(CSerialData().SaveFile((dir / "empty.bin").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.bin"));
}

struct LoadCase {
    const char* name;
    size_t size;
    bool ok;
    uint64_t capacity;
};

class SerialDataLoad : public ::testing::TestWithParam<LoadCase> {};

// Small files load into the inline storage; an empty file has nothing to read.
TEST_P(SerialDataLoad, LoadsTheWholeFileForReading)
{
    j5_test::CTempDir dir;
    Bytes bytes(GetParam().size);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    const std::string path = (dir / "f.bin").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    CSerialData buf;
    buf.Write(42);
    ASSERT_EQ(buf.LoadFile(path), GetParam().ok);
    if (!GetParam().ok) {
        EXPECT_TRUE(buf == CSerialData());
        return;
    }
    EXPECT_TRUE(buf.IsFinalize());
    EXPECT_EQ(buf.GetReadPos(), 0u);
    EXPECT_EQ(buf.GetCapacity(), GetParam().capacity);
    EXPECT_TRUE(SameBytes(bytes, Content(buf)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SerialDataLoad,
                         ::testing::Values(LoadCase{"Empty", 0, false, 0}, LoadCase{"OneByte", 1, true, 64},
                                           LoadCase{"InlineFull", 64, true, 64},
                                           LoadCase{"JustOverInline", 65, true, 65},
                                           LoadCase{"Large", 10000, true, 10000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SerialDataFile, MissingFileFails)
{
    j5_test::CTempDir dir;
    CSerialData buf;
    EXPECT_FALSE(buf.LoadFile((dir / "absent.bin").string()));
    EXPECT_FALSE(buf.IsFinalize());
}

}  // namespace
