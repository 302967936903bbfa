// Fuzz body for the readers of the random test definition records, and its replay under
// ASan/UBSan.

#include "common/tests/reader_fuzz_check.h"
#include "random/random_def.h"
#include "random/random_def_data.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace j5_plus::random;

// Lists are reserved from a count checked against the remaining bytes: an element in memory
// against its smallest wire form (an input channel is the widest, several hundred bytes in
// memory for 67 on the wire).
constexpr size_t kFactor = 16;

template <typename T>
::testing::AssertionResult Read(const uint8_t* p, size_t n)
{
    return j5_test::ReadAs<T>(p, n, kFactor);
}

const j5_test::FuzzReader kReaders[] = {
    {"LoopCheck", &Read<CRandomDefLoopCheck>, "loop_check_standard.hex"},
    {"EqModeSor", &Read<CRandomDefEqModeSor>, "eq_mode_sor.hex"},
    {"LevelSchedule", &Read<CRandomDefLevelSchedule>, "level_schedule_two.hex"},
    {"Base", &Read<CRandomDefBase>, "base_default.hex"},
    {"TestKind", &Read<CRandomDefTestKind>, "test_kind_inp.hex"},
    {"ExcSys", &Read<CRandomDefExcSys>, "exc_sys_soft.hex"},
    {"Ref", &Read<CRandomDefRef>, "ref_limits.hex"},
    {"InpChElm", &Read<CRandomDefInpChElm>, "inp_ch_ctrl.hex"},
    {"InpChList", &Read<CRandomDefInpChList>, "inp_ch_list_one.hex"},
    {"SaveData", &Read<CRandomDefSaveData>, "save_data.hex"},
    {"Aux", &Read<CRandomDefAux>, "aux_two.hex"},
    {"Def", &Read<CRandomDef>, "def_small.hex"},
    {"DefData", &Read<CRandomDefData>, "def_small.hex"},
};

int RandomDefReadersFuzz(const uint8_t* pData, size_t nSize)
{
    return j5_test::RunReaders(kReaders, pData, nSize);
}

}  // namespace

J5_FUZZ_ENTRY(RandomDefReadersFuzz)

namespace {

class RandomDefReaders : public ::testing::TestWithParam<j5_test::FuzzReader> {};

TEST_P(RandomDefReaders, RandomAndMutatedBuffersAreReadSafely)
{
    j5_test::ReplayReader(GetParam(), 0x52414E44u, &RandomDefReadersFuzz);
}

INSTANTIATE_TEST_SUITE_P(Readers, RandomDefReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
