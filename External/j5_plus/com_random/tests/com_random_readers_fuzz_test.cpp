// Fuzz body for the readers of the random family's records, and its replay under ASan/UBSan.

#include "com_def/tests/record_read_check.h"
#include "com_random/com_random_def_psd_bp.h"
#include "com_random/com_random_def_tol.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace j5_plus::com_random;

// Lists are reserved from a count checked against the remaining bytes: an element in memory
// (32 bytes for a breakpoint, 72 for a band) against its smallest wire form (21 and 68 bytes).
constexpr size_t kListFactor = 2;

using ReaderFn = ::testing::AssertionResult (*)(const uint8_t*, size_t, size_t);

struct Reader {
    const char* name;
    ReaderFn fn;
    const char* seed;
};

const Reader kReaders[] = {
    {"PsdBp", &j5_test::RecordReadsSafely<CComRandomDefPsdBp>, "psd_bp_two.hex"},
    {"Tol", &j5_test::RecordReadsSafely<CComRandomDefTol>, "tol_full.hex"},
    {"OpeStatTol", &j5_test::RecordReadsSafely<CComRandomOpeStatTol>, "ope_stat_tol_tripped.hex"},
};

int ComRandomReadersFuzz(const uint8_t* pData, size_t nSize)
{
    for (const Reader& reader : kReaders)
        j5_test::TrapOnFailure(reader.name, reader.fn(pData, nSize, kListFactor));
    return 0;
}

}  // namespace

J5_FUZZ_ENTRY(ComRandomReadersFuzz)

namespace {

class ComRandomReaders : public ::testing::TestWithParam<Reader> {};

TEST_P(ComRandomReaders, RandomAndMutatedBuffersAreReadSafely)
{
    const Reader& reader = GetParam();
    const j5_test::Bytes seed = j5_test::DataFile(reader.seed);
    size_t nFailures = 0;
    const auto feed = [&](const uint8_t* p, size_t n) {
        const ::testing::AssertionResult ok = reader.fn(p, n, kListFactor);
        if (!ok && ++nFailures <= 5)
            ADD_FAILURE() << ok.message() << " (" << n << " bytes)";
    };
    j5_test::FeedRandomBuffers(feed, 0x4A4D0001u, 4000, 200);
    j5_test::FeedRandomBuffers(feed, 0x4A4D0002u, 20000, 200, seed);
    EXPECT_EQ(ComRandomReadersFuzz(seed.data(), seed.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, ComRandomReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
