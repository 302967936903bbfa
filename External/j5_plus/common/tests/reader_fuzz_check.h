#pragma once

// Fuzz bodies over the readers of serialized records, and their replay under GoogleTest.
// Each reader takes outside bytes into a fresh record under an allocation watch; a fuzz test
// lists its readers with a seed fixture each, runs them all from its `J5_FUZZ_ENTRY` body, and
// replays seeded random and mutated buffers through each one with `ReplayReader`.

#include "common/serial_data.h"
#include "serial_form_check.h"
#include "support/alloc_watch.h"
#include "support/bytes.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace j5_test {

// Fixed allowance of a reader's largest allocation beyond its factor times the input.
inline constexpr size_t kReaderAllocSlack = 1024;

// What a record writes; for a record that cannot be written whole (a default record of a
// type-tagged form) the part that was written.
template <typename T>
Bytes WrittenBytes(T obj)
{
    j5_plus::common::CSerialData out;
    (void)obj.Serialize(&out);
    return Content(out);
}

// Reads the bytes as one T. A reader may allocate in proportion to its input (`nFactor`
// times it plus the slack), never from a count alone. A failed read must leave the record in
// its default state; a successful one must write a form that reads back to the same form.
// Records are compared by their written forms, since some equalities do not look at every
// field.
template <typename T>
::testing::AssertionResult ReadAs(const uint8_t* pData, size_t nSize, size_t nFactor)
{
    j5_plus::common::CSerialData in;
    if (nSize > 0)
        (void)in.Write(pData, nSize);
    (void)in.Finalize();
    T obj;
    bool bOk = false;
    size_t nLargest = 0;
    {
        CAllocWatch watch;
        bOk = obj.Serialize(&in);
        nLargest = watch.Largest();
    }
    if (nLargest > nFactor * nSize + kReaderAllocSlack)
        return ::testing::AssertionFailure() << "allocated " << nLargest << " bytes for " << nSize;
    if (!bOk)
        return WrittenBytes(obj) == WrittenBytes(T()) ? ::testing::AssertionSuccess()
                                                      : ::testing::AssertionFailure() << "not cleared";
    const Bytes form = WrittenBytes(obj);
    j5_plus::common::CSerialData again = Received(form);
    T back;
    if (!back.Serialize(&again) || WrittenBytes(back) != form)
        return ::testing::AssertionFailure() << "written form does not read back";
    return ::testing::AssertionSuccess();
}

struct FuzzReader {
    const char* name;
    ::testing::AssertionResult (*fn)(const uint8_t*, size_t);
    const char* seed;  // fixture in the test data folder that seeds the mutations
};

// Runs every reader on the bytes; a failing reader names itself and stops the process, as a
// fuzzer expects of a finding.
template <size_t N>
int RunReaders(const FuzzReader (&aReaders)[N], const uint8_t* pData, size_t nSize)
{
    for (const FuzzReader& reader : aReaders) {
        const ::testing::AssertionResult ok = reader.fn(pData, nSize);
        if (!ok) {
            std::fprintf(stderr, "%s: %s\n", reader.name, ok.message());
            __builtin_trap();
        }
    }
    return 0;
}

// Seeded random buffers, mutations of the reader's seed fixture, and then the fuzz body as the
// fuzzer runs it on the seed, plus the reader on every cut of the seed.
inline void ReplayReader(const FuzzReader& reader, uint32_t uSeed, int (*pfnBody)(const uint8_t*, size_t))
{
    const Bytes seed = DataFile(reader.seed);
    size_t nFailures = 0;
    const auto feed = [&](const uint8_t* p, size_t n) {
        const ::testing::AssertionResult ok = reader.fn(p, n);
        if (!ok && ++nFailures <= 5)
            ADD_FAILURE() << reader.name << ": " << ok.message() << " (" << n << " bytes)";
    };
    FeedRandomBuffers(feed, uSeed, 4000, 200);
    FeedRandomBuffers(feed, uSeed + 1, 20000, 96, seed);
    EXPECT_EQ(pfnBody(seed.data(), seed.size()), 0);
    ForEachTruncation(seed, [&](const Bytes& cut, size_t) { feed(cut.data(), cut.size()); });
}

}  // namespace j5_test
