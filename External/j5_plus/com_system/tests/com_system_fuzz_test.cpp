// Fuzz body for the readers of the system environment records and the sensor data-sheet
// decoder, and its replay under ASan/UBSan.

#include "com_system/com_env_system_info.h"
#include "com_system/com_iepe_stablevolt_info.h"
#include "com_system/com_teds_data.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "support/alloc_watch.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace j5_plus::com_system;
using j5_plus::common::CSerialData;

// A reader may allocate in proportion to its input, never from a count alone. Lists allocate one
// node per element read; the IEPE channels sit in a growing array of 32-byte elements against 21
// bytes each on the wire, at most twice the count when it grows: a factor of 4.
constexpr size_t kSlack = 1024;
constexpr size_t kIepeFactor = 4;

template <typename T>
j5_test::Bytes Written(T obj)
{
    CSerialData out;
    (void)obj.Serialize(&out);
    return j5_test::Content(out);
}

// Reads the bytes as one T under an allocation watch. A failed read must leave the record in its
// default state; a successful one must write a form that reads back to the same form. Records
// are compared by their written forms: a NaN read from the wire equals nothing.
template <typename T>
::testing::AssertionResult ReadAs(const uint8_t* pData, size_t nSize, size_t nFactor)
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
    if (nLargest > nFactor * nSize + kSlack)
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

// Decodes the bytes as a sensor memory of both chip families; a decoded record must serialize.
::testing::AssertionResult DecodeTeds(const uint8_t* pData, size_t nSize)
{
    for (uint8_t ui8Family : {uint8_t{20}, uint8_t{45}}) {
        CComTedsDataElm elm;
        if (!elm.ConvertToTedsDataElm(ui8Family, pData, static_cast<uint32_t>(nSize)))
            continue;
        CSerialData out;
        if (!elm.Serialize(&out))
            return ::testing::AssertionFailure() << "decoded record does not serialize";
    }
    return ::testing::AssertionSuccess();
}

using ReaderFn = ::testing::AssertionResult (*)(const uint8_t*, size_t);

struct Reader {
    const char* name;
    ReaderFn fn;
    const char* seed;  // fixture that seeds the mutations
};

const Reader kReaders[] = {
    {"SystemInfo", [](const uint8_t* p, size_t n) { return ReadAs<CComEnvSystemInfo>(p, n, 1); },
     "system_info_populated.hex"},
    {"ExcGrp", [](const uint8_t* p, size_t n) { return ReadAs<CComEnvExcGrp>(p, n, 1); },
     "exc_grp_default.hex"},
    {"InpChInfo", [](const uint8_t* p, size_t n) { return ReadAs<CComEnvInpChInfo>(p, n, 1); },
     "inp_ch_no_calib.hex"},
    {"RmtCtrl", [](const uint8_t* p, size_t n) { return ReadAs<CComEnvRmtCtrl>(p, n, 1); },
     "rmt_ctrl_populated.hex"},
    {"ModuleInfo", [](const uint8_t* p, size_t n) { return ReadAs<CComModuleInfo>(p, n, 1); },
     "module_info_populated.hex"},
    {"IepeStablevoltInfo",
     [](const uint8_t* p, size_t n) { return ReadAs<CComIepeStablevoltInfo>(p, n, kIepeFactor); },
     "iepe_populated.hex"},
    {"TedsDataElm", [](const uint8_t* p, size_t n) { return ReadAs<CComTedsDataElm>(p, n, 1); },
     "teds_elm_v10.hex"},
    {"TedsDataInfo", [](const uint8_t* p, size_t n) { return ReadAs<CComTedsDataInfo>(p, n, 1); },
     "teds_info_populated.hex"},
    {"TedsMemory", DecodeTeds, "teds_image_v10.hex"},
};

int ComSystemFuzz(const uint8_t* pData, size_t nSize)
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

J5_FUZZ_ENTRY(ComSystemFuzz)

namespace {

class ComSystemReaders : public ::testing::TestWithParam<Reader> {};

TEST_P(ComSystemReaders, RandomAndMutatedBuffersAreReadSafely)
{
    const Reader& reader = GetParam();
    const j5_test::Bytes seed = j5_test::DataFile(reader.seed);
    size_t nFailures = 0;
    const auto feed = [&](const uint8_t* p, size_t n) {
        const ::testing::AssertionResult ok = reader.fn(p, n);
        if (!ok && ++nFailures <= 5)
            ADD_FAILURE() << ok.message() << " (" << n << " bytes)";
    };
    j5_test::FeedRandomBuffers(feed, 0x5EED0201u, 3000, 300);
    j5_test::FeedRandomBuffers(feed, 0x5EED0202u, 15000, 600, seed);
    // The body as the fuzzer runs it: every reader on the seed and on each of its cuts.
    EXPECT_EQ(ComSystemFuzz(seed.data(), seed.size()), 0);
    j5_test::ForEachTruncation(seed,
                               [&](const j5_test::Bytes& cut, size_t) { feed(cut.data(), cut.size()); });
}

INSTANTIATE_TEST_SUITE_P(Readers, ComSystemReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
