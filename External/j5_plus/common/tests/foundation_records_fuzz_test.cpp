// Fuzz body for the readers of the unit, the item lists and the edit parameter records, and
// its replay under ASan/UBSan.

#include "common/item_info.h"
#include "common/serial_data.h"
#include "common/spec_edit_param.h"
#include "common/unit_ctrl.h"
#include "common/wave_edit_param.h"
#include "serial_form_check.h"
#include "support/alloc_watch.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace j5_plus::common;

// A reader may allocate in proportion to its input, never from a count alone. An item list
// reserves its items once the count fits the input: at least 13 bytes each on the wire
// against the size of an item in memory.
constexpr size_t kSlack = 1024;
constexpr size_t kItemFactor = (sizeof(CItemInfo) + 12) / 13;

// What a record writes; for records that cannot be written whole (a default record of a
// type-tagged form) the part that was written.
template <typename T>
j5_test::Bytes Written(T obj)
{
    CSerialData out;
    (void)obj.Serialize(&out);
    return j5_test::Content(out);
}

// Reads the bytes as one T under an allocation watch. A failed read must leave the record in
// its default state; a successful one must write a form that reads back to the same form.
// Records are compared by their written forms, since some equalities (the unit's) do not look
// at every field.
template <typename T>
::testing::AssertionResult ReadAs(const uint8_t* pData, size_t nSize, size_t nFactor)
{
    CSerialData in;
    if (nSize > 0)
        (void)in.Write(pData, nSize);
    (void)in.Finalize();
    T obj;
    bool bOk = false;
    size_t nLargest = 0;
    {
        j5_test::CAllocWatch watch;
        bOk = obj.Serialize(&in);
        nLargest = watch.Largest();
    }
    if (nLargest > nFactor * nSize + kSlack)
        return ::testing::AssertionFailure() << "allocated " << nLargest << " bytes for " << nSize;
    if (!bOk)
        return Written(obj) == Written(T()) ? ::testing::AssertionSuccess()
                                            : ::testing::AssertionFailure() << "not cleared";
    const j5_test::Bytes form = Written(obj);
    CSerialData again = j5_test::Received(form);
    T back;
    if (!back.Serialize(&again) || Written(back) != form)
        return ::testing::AssertionFailure() << "written form does not read back";
    return ::testing::AssertionSuccess();
}

using ReaderFn = ::testing::AssertionResult (*)(const uint8_t*, size_t);

struct Reader {
    const char* name;
    ReaderFn fn;
    const char* seed;  // fixture that seeds the mutations
};

const Reader kReaders[] = {
    {"UnitCtrl", [](const uint8_t* p, size_t n) { return ReadAs<CUnitCtrl>(p, n, 1); }, "unit_psd_g2hz.hex"},
    {"ItemInfo", [](const uint8_t* p, size_t n) { return ReadAs<CItemInfo>(p, n, 1); }, "item_ab.hex"},
    {"ItemInfoList", [](const uint8_t* p, size_t n) { return ReadAs<CItemInfoList>(p, n, kItemFactor); },
     "item_list_three.hex"},
    {"SpecEditParamFilter", [](const uint8_t* p, size_t n) { return ReadAs<CSpecEditParamFilter>(p, n, 1); },
     "spec_filter.hex"},
    {"SpecEditParamLevel", [](const uint8_t* p, size_t n) { return ReadAs<CSpecEditParamLevel>(p, n, 1); },
     "spec_level.hex"},
    {"SpecEditParamRms", [](const uint8_t* p, size_t n) { return ReadAs<CSpecEditParamRms>(p, n, 1); },
     "spec_rms.hex"},
    {"WaveEditParamCalc", [](const uint8_t* p, size_t n) { return ReadAs<CWaveEditParamCalc>(p, n, 1); },
     "wave_calc.hex"},
    {"WaveEditParamDataPoint",
     [](const uint8_t* p, size_t n) { return ReadAs<CWaveEditParamDataPoint>(p, n, 1); },
     "wave_datapoint_nsamp.hex"},
    {"WaveEditParamFreq", [](const uint8_t* p, size_t n) { return ReadAs<CWaveEditParamFreq>(p, n, 1); },
     "wave_freq.hex"},
    {"WaveEditParamClipping",
     [](const uint8_t* p, size_t n) { return ReadAs<CWaveEditParamClipping>(p, n, 1); },
     "wave_clipping_half_hanning.hex"},
    {"WaveEditParamFilterData",
     [](const uint8_t* p, size_t n) { return ReadAs<CWaveEditParamFilterData>(p, n, 1); },
     "wave_filter_data_linear.hex"},
    {"WaveEditParamFilter", [](const uint8_t* p, size_t n) { return ReadAs<CWaveEditParamFilter>(p, n, 1); },
     "wave_filter_both.hex"},
    {"WaveEditParamAddComp",
     [](const uint8_t* p, size_t n) { return ReadAs<CWaveEditParamAddComp>(p, n, 1); },
     "wave_addcomp_half_sine.hex"},
};

int FoundationRecordsFuzz(const uint8_t* pData, size_t nSize)
{
    for (const Reader& reader : kReaders) {
        const ::testing::AssertionResult ok = reader.fn(pData, nSize);
        if (!ok) {
            std::fprintf(stderr, "%s: %s\n", reader.name, ok.message());
            __builtin_trap();
        }
    }
    return 0;
}

}  // namespace

J5_FUZZ_ENTRY(FoundationRecordsFuzz)

namespace {

class FoundationRecordReaders : public ::testing::TestWithParam<Reader> {};

TEST_P(FoundationRecordReaders, RandomAndMutatedBuffersAreReadSafely)
{
    const Reader& reader = GetParam();
    const j5_test::Bytes seed = j5_test::DataFile(reader.seed);
    size_t nFailures = 0;
    const auto feed = [&](const uint8_t* p, size_t n) {
        const ::testing::AssertionResult ok = reader.fn(p, n);
        if (!ok && ++nFailures <= 5)
            ADD_FAILURE() << ok.message() << " (" << n << " bytes)";
    };
    j5_test::FeedRandomBuffers(feed, 0x5EED0101u, 4000, 200);
    j5_test::FeedRandomBuffers(feed, 0x5EED0102u, 20000, 96, seed);
    // The body as the fuzzer runs it: every reader on the seed and on each of its cuts.
    EXPECT_EQ(FoundationRecordsFuzz(seed.data(), seed.size()), 0);
    j5_test::ForEachTruncation(seed,
                               [&](const j5_test::Bytes& cut, size_t) { feed(cut.data(), cut.size()); });
}

INSTANTIATE_TEST_SUITE_P(Readers, FoundationRecordReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
