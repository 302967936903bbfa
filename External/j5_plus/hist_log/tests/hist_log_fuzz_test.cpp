// Fuzz body for the readers of the history log and its parameter records, and its replay under
// ASan/UBSan.

#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "hist_log/hist_log.h"
#include "hist_log/hist_log_param.h"
#include "support/alloc_watch.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace j5_plus::hist_log;
using j5_plus::common::CSerialData;

// A reader may allocate in proportion to its input, never from a count alone. Entries and
// per-channel names and units go into lists, one node per element read; a value array grows to
// at most twice its count, 16 bytes per element against at least 96 on the wire.
constexpr size_t kSlack = 1024;

template <typename T>
j5_test::Bytes Written(T obj)
{
    CSerialData out;
    (void)obj.Serialize(&out);
    return j5_test::Content(out);
}

// Reads the bytes as one T under an allocation watch. A failed read must leave the record in its
// default state; a successful one must write a form that reads back to the same form (records
// are compared by their forms: a NaN equals nothing).
template <typename T>
::testing::AssertionResult ReadAs(const uint8_t* pData, size_t nSize)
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
    if (nLargest > nSize + kSlack)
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

// Each reader is seeded with its own record's bytes in hist_log_populated.hex (see its .txt).
struct Reader {
    const char* name;
    ReaderFn fn;
    size_t nSeedFirst;
    size_t nSeedEnd;
};

const Reader kReaders[] = {
    {"HistLog", ReadAs<CHistLog>, 0, 612},
    {"HistLogElm", ReadAs<CHistLogElm>, 81, 364},
    {"EndStat", ReadAs<CHistLogParamEndStat>, 109, 364},
    {"ErrorBeforeExc", ReadAs<CHistLogParamErrorBeforeExc>, 392, 512},
    {"LevelSchedule", ReadAs<CHistLogParamLevelSchedule>, 580, 612},
};

int HistLogFuzz(const uint8_t* pData, size_t nSize)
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

J5_FUZZ_ENTRY(HistLogFuzz)

namespace {

class HistLogReaders : public ::testing::TestWithParam<Reader> {};

TEST_P(HistLogReaders, RandomAndMutatedBuffersAreReadSafely)
{
    const Reader& reader = GetParam();
    const j5_test::Bytes log = j5_test::DataFile("hist_log_populated.hex");
    ASSERT_EQ(log.size(), 612u);
    const j5_test::Bytes seed(log.begin() + static_cast<std::ptrdiff_t>(reader.nSeedFirst),
                              log.begin() + static_cast<std::ptrdiff_t>(reader.nSeedEnd));
    size_t nFailures = 0;
    const auto feed = [&](const uint8_t* p, size_t n) {
        const ::testing::AssertionResult ok = reader.fn(p, n);
        if (!ok && ++nFailures <= 5)
            ADD_FAILURE() << ok.message() << " (" << n << " bytes)";
    };
    j5_test::FeedRandomBuffers(feed, 0x5EED0301u, 3000, 300);
    j5_test::FeedRandomBuffers(feed, 0x5EED0302u, 15000, 700, seed);
    // The body as the fuzzer runs it: every reader on the seed and on each of its cuts.
    EXPECT_EQ(HistLogFuzz(seed.data(), seed.size()), 0);
    j5_test::ForEachTruncation(seed,
                               [&](const j5_test::Bytes& cut, size_t) { feed(cut.data(), cut.size()); });
}

INSTANTIATE_TEST_SUITE_P(Readers, HistLogReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
