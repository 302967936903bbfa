// Fuzz body for the readers of the serialized containers, and its replay under ASan/UBSan.

#include "common/data_array/data_array_bool.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/data_array/data_array_mtx_integer_t_private.h"
#include "common/data_cplx/data_array_cplx_t_private.h"
#include "common/data_cplx/data_array_mtx_cplx_t_private.h"
#include "common/serial_data.h"
#include "serial_form_check.h"
#include "support/alloc_watch.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace j5_plus::common;

// A reader may allocate in proportion to its input, never from a count alone. Value arrays
// stay within the input plus a fixed slack (a flag array's deque works in 512-byte chunks).
// Array matrices make one element object per element before reading it: 32 bytes in memory
// against at least 12 bytes on the wire, hence a factor of 3; a complex element takes 80 bytes
// against at least 17, hence 5.
constexpr size_t kSlack = 1024;
constexpr size_t kValueFactor = 1;
constexpr size_t kArrayMtxFactor = 3;
constexpr size_t kCplxMtxFactor = 5;

template <typename T>
j5_test::Bytes Written(T obj)
{
    CSerialData out;
    obj.Serialize(&out);
    return j5_test::Content(out);
}

// Reads the bytes as one T under an allocation watch. A failed read must leave the object as
// a fresh one; a successful one must write a form that reads back to the same form.
template <typename T>
::testing::AssertionResult ReadAs(const uint8_t* pData, size_t nSize, size_t nFactor)
{
    CSerialData in;
    if (nSize > 0) {
        in.Write(pData, nSize);
    }
    in.Finalize();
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
        return obj == T() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "not cleared";
    const j5_test::Bytes form = Written(obj);
    CSerialData again = j5_test::Received(form);
    T back;
    if (!back.Serialize(&again) || Written(back) != form)
        return ::testing::AssertionFailure() << "written form does not read back";
    return ::testing::AssertionSuccess();
}

using ReaderFn = ::testing::AssertionResult (*)(const uint8_t*, size_t);

::testing::AssertionResult ReadDoubleArray(const uint8_t* p, size_t n)
{
    return ReadAs<CDataArrayFloatT<double>>(p, n, kValueFactor);
}
::testing::AssertionResult ReadIntArray(const uint8_t* p, size_t n)
{
    return ReadAs<CDataArrayIntegerT<int>>(p, n, kValueFactor);
}
::testing::AssertionResult ReadU64Array(const uint8_t* p, size_t n)
{
    return ReadAs<CDataArrayIntegerT<unsigned long long>>(p, n, kValueFactor);
}
::testing::AssertionResult ReadBoolArray(const uint8_t* p, size_t n)
{
    return ReadAs<CDataArrayBool>(p, n, kValueFactor);
}
::testing::AssertionResult ReadDoubleArrayMtx(const uint8_t* p, size_t n)
{
    return ReadAs<CDataArrayMtxFloatT<double>>(p, n, kArrayMtxFactor);
}
::testing::AssertionResult ReadIntArrayMtx(const uint8_t* p, size_t n)
{
    return ReadAs<CDataArrayMtxIntegerT<int>>(p, n, kArrayMtxFactor);
}

::testing::AssertionResult ReadCplxArray(const uint8_t* p, size_t n)
{
    return ReadAs<CDataArrayCplxT<double>>(p, n, kValueFactor);
}
::testing::AssertionResult ReadCplxArrayMtx(const uint8_t* p, size_t n)
{
    return ReadAs<CDataArrayMtxCplxT<double>>(p, n, kCplxMtxFactor);
}

struct Reader {
    const char* name;
    ReaderFn fn;
    const char* seed;  // fixture that seeds the mutations
};

const Reader kReaders[] = {
    {"DoubleArray", &ReadDoubleArray, "array_double.hex"},
    {"IntArray", &ReadIntArray, "array_int.hex"},
    {"U64Array", &ReadU64Array, "array_u64.hex"},
    {"BoolArray", &ReadBoolArray, "array_bool.hex"},
    {"DoubleArrayMtx", &ReadDoubleArrayMtx, "mtx_double_2x2.hex"},
    {"IntArrayMtx", &ReadIntArrayMtx, "mtx_int_1x2.hex"},
    {"CplxArray", &ReadCplxArray, "cplx_array_cplx.hex"},
    {"CplxArrayMtx", &ReadCplxArrayMtx, "cplx_mtx_1x2.hex"},
};

int ContainerReadersFuzz(const uint8_t* pData, size_t nSize)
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

J5_FUZZ_ENTRY(ContainerReadersFuzz)

namespace {

class ContainerReaders : public ::testing::TestWithParam<Reader> {};

TEST_P(ContainerReaders, RandomAndMutatedBuffersAreReadSafely)
{
    const Reader& reader = GetParam();
    const j5_test::Bytes seed = j5_test::DataFile(reader.seed);
    size_t nFailures = 0;
    const auto feed = [&](const uint8_t* p, size_t n) {
        const ::testing::AssertionResult ok = reader.fn(p, n);
        if (!ok && ++nFailures <= 5)
            ADD_FAILURE() << ok.message() << " (" << n << " bytes)";
    };
    j5_test::FeedRandomBuffers(feed, 0x5EED0001u, 4000, 200);
    j5_test::FeedRandomBuffers(feed, 0x5EED0002u, 20000, 64, seed);
    // The body as the fuzzer runs it: every reader on the seed and on each of its cuts.
    EXPECT_EQ(ContainerReadersFuzz(seed.data(), seed.size()), 0);
    j5_test::ForEachTruncation(seed,
                               [&](const j5_test::Bytes& cut, size_t) { feed(cut.data(), cut.size()); });
}

INSTANTIATE_TEST_SUITE_P(Readers, ContainerReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
