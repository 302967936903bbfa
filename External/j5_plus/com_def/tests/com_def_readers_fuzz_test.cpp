// Fuzz body for the readers of the shared-definition records, and its replay under ASan/UBSan.

#include "com_def/com_def_ctrl_unit_info.h"
#include "com_def/com_def_data_tol.h"
#include "com_def/com_def_safety_check_info.h"
#include "com_def/tests/record_read_check.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace j5_plus::com_def;

// Bands and names are copied once from the buffer: one byte of memory per input byte.
constexpr size_t kFactor = 1;

using ReaderFn = ::testing::AssertionResult (*)(const uint8_t*, size_t, size_t);

struct Reader {
    const char* name;
    ReaderFn fn;
    const char* seed;
};

const Reader kReaders[] = {
    {"DataTol", &j5_test::RecordReadsSafely<CComDefDataTol>, "data_tol_full.hex"},
    {"DataProfTol", &j5_test::RecordReadsSafely<CComDefDataProfTol>, "data_prof_tol_full.hex"},
    {"CtrlUnitInfo", &j5_test::RecordReadsSafely<CComDefCtrlUnitInfo>, "ctrl_unit_full.hex"},
    {"SafetyCheckInfo", &j5_test::RecordReadsSafely<CComDefSafetyCheckInfo>, "safety_check_full.hex"},
};

::testing::AssertionResult RunReader(const Reader& reader, const uint8_t* pData, size_t nSize)
{
    return reader.fn(pData, nSize, kFactor);
}

int ComDefReadersFuzz(const uint8_t* pData, size_t nSize)
{
    for (const Reader& reader : kReaders)
        j5_test::TrapOnFailure(reader.name, RunReader(reader, pData, nSize));
    return 0;
}

}  // namespace

J5_FUZZ_ENTRY(ComDefReadersFuzz)

namespace {

class ComDefReaders : public ::testing::TestWithParam<Reader> {};

TEST_P(ComDefReaders, RandomAndMutatedBuffersAreReadSafely)
{
    const Reader& reader = GetParam();
    const j5_test::Bytes seed = j5_test::DataFile(reader.seed);
    size_t nFailures = 0;
    const auto feed = [&](const uint8_t* p, size_t n) {
        const ::testing::AssertionResult ok = RunReader(reader, p, n);
        if (!ok && ++nFailures <= 5)
            ADD_FAILURE() << ok.message() << " (" << n << " bytes)";
    };
    j5_test::FeedRandomBuffers(feed, 0xC0DE0001u, 4000, 200);
    j5_test::FeedRandomBuffers(feed, 0xC0DE0002u, 20000, 160, seed);
    EXPECT_EQ(ComDefReadersFuzz(seed.data(), seed.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, ComDefReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
