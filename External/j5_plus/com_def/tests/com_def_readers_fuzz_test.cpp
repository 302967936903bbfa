// Fuzz body for the readers of the shared-definition records, and its replay under ASan/UBSan.

#include "com_def/com_def_ctrl_unit_info.h"
#include "com_def/com_def_data_tol.h"
#include "com_def/com_def_safety_check_info.h"
#include "common/tests/reader_fuzz_check.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace j5_plus::com_def;

// Bands and names are copied once from the buffer: one byte of memory per input byte.
constexpr size_t kFactor = 1;

template <typename T>
::testing::AssertionResult Read(const uint8_t* p, size_t n)
{
    return j5_test::ReadAs<T>(p, n, kFactor);
}

const j5_test::FuzzReader kReaders[] = {
    {"DataTol", &Read<CComDefDataTol>, "data_tol_full.hex"},
    {"DataProfTol", &Read<CComDefDataProfTol>, "data_prof_tol_full.hex"},
    {"CtrlUnitInfo", &Read<CComDefCtrlUnitInfo>, "ctrl_unit_full.hex"},
    {"SafetyCheckInfo", &Read<CComDefSafetyCheckInfo>, "safety_check_full.hex"},
};

int ComDefReadersFuzz(const uint8_t* pData, size_t nSize)
{
    return j5_test::RunReaders(kReaders, pData, nSize);
}

}  // namespace

J5_FUZZ_ENTRY(ComDefReadersFuzz)

namespace {

class ComDefReaders : public ::testing::TestWithParam<j5_test::FuzzReader> {};

TEST_P(ComDefReaders, RandomAndMutatedBuffersAreReadSafely)
{
    j5_test::ReplayReader(GetParam(), 0xC0DE0001u, &ComDefReadersFuzz);
}

INSTANTIATE_TEST_SUITE_P(Readers, ComDefReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
