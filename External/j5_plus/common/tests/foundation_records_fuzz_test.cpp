// Fuzz body for the readers of the unit, the item lists and the edit parameter records, and
// its replay under ASan/UBSan.

#include "common/item_info.h"
#include "common/spec_edit_param.h"
#include "common/unit_ctrl.h"
#include "common/wave_edit_param.h"
#include "reader_fuzz_check.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace j5_plus::common;
using j5_test::FuzzReader;
using j5_test::ReadAs;

// An item list reserves its items once the count fits the input: at least 13 bytes each on
// the wire against the size of an item in memory.
constexpr size_t kItemFactor = (sizeof(CItemInfo) + 12) / 13;

template <typename T, size_t nFactor = 1>
::testing::AssertionResult Read(const uint8_t* p, size_t n)
{
    return ReadAs<T>(p, n, nFactor);
}

const FuzzReader kReaders[] = {
    {"UnitCtrl", &Read<CUnitCtrl>, "unit_psd_g2hz.hex"},
    {"ItemInfo", &Read<CItemInfo>, "item_ab.hex"},
    {"ItemInfoList", &Read<CItemInfoList, kItemFactor>, "item_list_three.hex"},
    {"SpecEditParamFilter", &Read<CSpecEditParamFilter>, "spec_filter.hex"},
    {"SpecEditParamLevel", &Read<CSpecEditParamLevel>, "spec_level.hex"},
    {"SpecEditParamRms", &Read<CSpecEditParamRms>, "spec_rms.hex"},
    {"WaveEditParamCalc", &Read<CWaveEditParamCalc>, "wave_calc.hex"},
    {"WaveEditParamDataPoint", &Read<CWaveEditParamDataPoint>, "wave_datapoint_nsamp.hex"},
    {"WaveEditParamFreq", &Read<CWaveEditParamFreq>, "wave_freq.hex"},
    {"WaveEditParamClipping", &Read<CWaveEditParamClipping>, "wave_clipping_half_hanning.hex"},
    {"WaveEditParamFilterData", &Read<CWaveEditParamFilterData>, "wave_filter_data_linear.hex"},
    {"WaveEditParamFilter", &Read<CWaveEditParamFilter>, "wave_filter_both.hex"},
    {"WaveEditParamAddComp", &Read<CWaveEditParamAddComp>, "wave_addcomp_half_sine.hex"},
};

int FoundationRecordsFuzz(const uint8_t* pData, size_t nSize)
{
    return j5_test::RunReaders(kReaders, pData, nSize);
}

}  // namespace

J5_FUZZ_ENTRY(FoundationRecordsFuzz)

namespace {

class FoundationRecordReaders : public ::testing::TestWithParam<FuzzReader> {};

TEST_P(FoundationRecordReaders, RandomAndMutatedBuffersAreReadSafely)
{
    j5_test::ReplayReader(GetParam(), 0x5EED0101u, &FoundationRecordsFuzz);
}

INSTANTIATE_TEST_SUITE_P(Readers, FoundationRecordReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
