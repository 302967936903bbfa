#pragma once

// The check that every fuzz body of the shared-definition records runs on each input: a
// reader of outside bytes allocates in proportion to its input, leaves a fresh object behind
// when it fails, and what it accepted writes a form that reads back to the same form.

#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "support/alloc_watch.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace j5_test {

// Room for the fixed-size parts of a record and the allocator's granularity.
inline constexpr size_t kRecordReadSlack = 4096;

template <typename T>
Bytes WrittenForm(T obj)
{
    j5_plus::common::CSerialData out;
    if (!obj.Serialize(&out))
        return {};
    return Content(out);
}

// `nFactor`: bytes a record may allocate per input byte (an element object made before its
// bytes are read is larger than its smallest wire form).
template <typename T>
::testing::AssertionResult RecordReadsSafely(const uint8_t* pData, size_t nSize, size_t nFactor)
{
    j5_plus::common::CSerialData in;
    if (nSize > 0)
        in.Write(pData, nSize);
    in.Finalize();
    T obj;
    bool bOk = false;
    size_t nLargest = 0;
    {
        CAllocWatch watch;
        bOk = obj.Serialize(&in);
        nLargest = watch.Largest();
    }
    if (nLargest > nFactor * nSize + kRecordReadSlack)
        return ::testing::AssertionFailure() << "allocated " << nLargest << " bytes for " << nSize;
    if (!bOk)
        return obj == T() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "not cleared";
    const Bytes form = WrittenForm(obj);
    if (form.empty())
        return ::testing::AssertionFailure() << "an accepted record does not write";
    j5_plus::common::CSerialData again = Received(form);
    T back;
    // Forms, not objects, are compared: a NaN read from the input equals nothing.
    if (!back.Serialize(&again) || WrittenForm(back) != form)
        return ::testing::AssertionFailure() << "written form does not read back";
    return ::testing::AssertionSuccess();
}

// For fuzz bodies: stops the process with the reader's name, as libFuzzer expects of a find.
inline void TrapOnFailure(const char* pName, const ::testing::AssertionResult& ok)
{
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", pName, ok.message());
        __builtin_trap();
    }
}

}  // namespace j5_test
