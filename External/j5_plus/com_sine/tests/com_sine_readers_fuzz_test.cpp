// Fuzz body for the readers of the sine-family records, and its replay under ASan/UBSan.

#include "com_sine/com_sine_def_inp_ch_prof.h"
#include "com_sine/com_sine_def_prof.h"
#include "com_sine/com_sine_def_tol.h"
#include "common/tests/reader_fuzz_check.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace j5_plus::com_sine;
using j5_test::FuzzReader;

// A list reserves its elements once the count fits the input: each element object is at most
// twice the size of its smallest wire form.
template <typename T>
::testing::AssertionResult Read(const uint8_t* p, size_t n)
{
    return j5_test::ReadAs<T>(p, n, 2);
}

const FuzzReader kReaders[] = {
    {"TolExt", &Read<CComSineDefTolExt>, "tol_ext_band.hex"},
    {"Tol", &Read<CComSineDefTol>, "tol_full.hex"},
    {"ProfBp", &Read<CComSineDefProfBp>, "prof_bp.hex"},
    {"Prof", &Read<CComSineDefProf>, "prof_full.hex"},
    {"InpChProf", &Read<CComSineDefInpChProf>, "inp_ch_full.hex"},
};

int ComSineReadersFuzz(const uint8_t* pData, size_t nSize)
{
    return j5_test::RunReaders(kReaders, pData, nSize);
}

}  // namespace

J5_FUZZ_ENTRY(ComSineReadersFuzz)

namespace {

class ComSineReaders : public ::testing::TestWithParam<FuzzReader> {};

TEST_P(ComSineReaders, RandomAndMutatedBuffersAreReadSafely)
{
    j5_test::ReplayReader(GetParam(), 0x51E00001u, &ComSineReadersFuzz);
}

INSTANTIATE_TEST_SUITE_P(Readers, ComSineReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
