// Fuzz body for the readers of the random test's narrow-band and tone definitions, run-time
// status, control data and measured data, and its replay under ASan/UBSan.

#include "common/tests/reader_fuzz_check.h"
#include "random/random_ctrl_data.h"
#include "random/random_data.h"
#include "random/random_def_ror_nbr.h"
#include "random/random_def_ror_nbr_ex.h"
#include "random/random_def_sor_tones.h"
#include "random/random_ope_stat.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace j5_plus::random;

// A reader may reserve a list from a count checked against the bytes left, and the matrix
// readers size their cells from rows × columns checked the same way, so the largest single
// allocation is the ratio of an element in memory to its smallest wire form times the input:
// at most a complex matrix cell (80 bytes) over its 17, then a tone data element (216) over
// its 51 and a tone with its profile (192) over its 61.
constexpr size_t kFactor = 6;

template <typename T>
::testing::AssertionResult Read(const uint8_t* p, size_t n)
{
    return j5_test::ReadAs<T>(p, n, kFactor);
}

const j5_test::FuzzReader kReaders[] = {
    {"RorNbr", &Read<CRandomDefRorNbr>, "ror_nbr_one_band.hex"},
    {"RorNbrEx", &Read<CRandomDefRorNbrEx>, "ror_nbr_ex_two_bands.hex"},
    {"SorTones", &Read<CRandomDefSorTones>, "sor_tones_sweep.hex"},
    {"DefDataSorTones", &Read<CRandomDefDataSorTones>, "sor_tones_sweep.hex"},
    {"DefDataRorNbrEx", &Read<CRandomDefDataRorNbrEx>, "ror_nbr_ex_two_bands.hex"},
    {"OpeStatHead", &Read<CRandomOpeStatHead>, "ope_stat_head_full.hex"},
    {"OpeStatInpCh", &Read<CRandomOpeStatInpCh>, "ope_stat_inp_ch_two_ext.hex"},
    {"OpeStat", &Read<CRandomOpeStat>, "ope_stat_default.hex"},
    {"CtrlData", &Read<CRandomCtrlData>, "ctrl_data_three_bands.hex"},
    {"Data", &Read<CRandomData>, "data_default.hex"},
};

int RandomRecordReadersFuzz(const uint8_t* pData, size_t nSize)
{
    return j5_test::RunReaders(kReaders, pData, nSize);
}

}  // namespace

J5_FUZZ_ENTRY(RandomRecordReadersFuzz)

namespace {

class RandomRecordReaders : public ::testing::TestWithParam<j5_test::FuzzReader> {};

TEST_P(RandomRecordReaders, RandomAndMutatedBuffersAreReadSafely)
{
    j5_test::ReplayReader(GetParam(), 0x4A520002u, &RandomRecordReadersFuzz);
}

INSTANTIATE_TEST_SUITE_P(Readers, RandomRecordReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
