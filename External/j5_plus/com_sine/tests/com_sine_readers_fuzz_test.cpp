// Fuzz body for the readers of the sine-family records, and its replay under ASan/UBSan.

#include "com_def/tests/record_read_check.h"
#include "com_sine/com_sine_def_tol.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace j5_plus::com_sine;

// A list reserves its elements once the count fits the input: each element object is at most
// twice the size of its smallest wire form.
constexpr size_t kFactor = 2;

using ReaderFn = ::testing::AssertionResult (*)(const uint8_t*, size_t, size_t);

struct Reader {
    const char* name;
    ReaderFn fn;
    const char* seed;
};

const Reader kReaders[] = {
    {"TolExt", &j5_test::RecordReadsSafely<CComSineDefTolExt>, "tol_ext_band.hex"},
    {"Tol", &j5_test::RecordReadsSafely<CComSineDefTol>, "tol_full.hex"},
};

int ComSineReadersFuzz(const uint8_t* pData, size_t nSize)
{
    for (const Reader& reader : kReaders)
        j5_test::TrapOnFailure(reader.name, reader.fn(pData, nSize, kFactor));
    return 0;
}

}  // namespace

J5_FUZZ_ENTRY(ComSineReadersFuzz)

namespace {

class ComSineReaders : public ::testing::TestWithParam<Reader> {};

TEST_P(ComSineReaders, RandomAndMutatedBuffersAreReadSafely)
{
    const Reader& reader = GetParam();
    const j5_test::Bytes seed = j5_test::DataFile(reader.seed);
    size_t nFailures = 0;
    const auto feed = [&](const uint8_t* p, size_t n) {
        const ::testing::AssertionResult ok = reader.fn(p, n, kFactor);
        if (!ok && ++nFailures <= 5)
            ADD_FAILURE() << ok.message() << " (" << n << " bytes)";
    };
    j5_test::FeedRandomBuffers(feed, 0x51E00001u, 4000, 200);
    j5_test::FeedRandomBuffers(feed, 0x51E00002u, 20000, 2 * seed.size(), seed);
    EXPECT_EQ(ComSineReadersFuzz(seed.data(), seed.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, ComSineReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
