// Fuzz body for the readers of the random family's records, and its replay under ASan/UBSan.

#include "com_random/com_random_def_inp_ch_psd.h"
#include "com_random/com_random_def_psd.h"
#include "com_random/com_random_def_psd_bp.h"
#include "com_random/com_random_def_tol.h"
#include "common/tests/reader_fuzz_check.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace j5_plus::com_random;

// Lists are reserved from a count checked against the remaining bytes: an element in memory
// (32 bytes for a breakpoint, 72 for a band) against its smallest wire form (21 and 68 bytes).
constexpr size_t kFactor = 2;

template <typename T>
::testing::AssertionResult Read(const uint8_t* p, size_t n)
{
    return j5_test::ReadAs<T>(p, n, kFactor);
}

const j5_test::FuzzReader kReaders[] = {
    {"PsdBp", &Read<CComRandomDefPsdBp>, "psd_bp_two.hex"},
    {"Tol", &Read<CComRandomDefTol>, "tol_full.hex"},
    {"OpeStatTol", &Read<CComRandomOpeStatTol>, "ope_stat_tol_tripped.hex"},
    {"MeasPsd", &Read<CComRandomDefPsdMeasPsd>, "meas_psd_full.hex"},
    {"MeasWave", &Read<CComRandomDefPsdMeasWave>, "meas_wave_full.hex"},
    {"Psd", &Read<CComRandomDefPsd>, "psd_bp.hex"},
    {"InpChPsd", &Read<CComRandomDefInpChPsd>, "inp_ch_full.hex"},
};

int ComRandomReadersFuzz(const uint8_t* pData, size_t nSize)
{
    return j5_test::RunReaders(kReaders, pData, nSize);
}

}  // namespace

J5_FUZZ_ENTRY(ComRandomReadersFuzz)

namespace {

class ComRandomReaders : public ::testing::TestWithParam<j5_test::FuzzReader> {};

TEST_P(ComRandomReaders, RandomAndMutatedBuffersAreReadSafely)
{
    j5_test::ReplayReader(GetParam(), 0x4A4D0001u, &ComRandomReadersFuzz);
}

INSTANTIATE_TEST_SUITE_P(Readers, ComRandomReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
