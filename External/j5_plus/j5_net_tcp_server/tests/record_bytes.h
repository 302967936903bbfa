#pragma once

// Records to and from their byte form, by their own `Serialize`, for tests that put records on
// the wire or read them back from it.

#include "common/serial_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace j5_test {

template <typename Rec>
std::vector<uint8_t> RecordBytes(Rec rec)
{
    j5_plus::common::CSerialData s;
    EXPECT_TRUE(rec.Serialize(&s));
    return std::vector<uint8_t>(s.GetDataPtr(), s.GetDataPtr() + s.GetDataSize());
}

// False when the bytes do not decode or are not used up.
template <typename Rec>
bool ParseRecord(const std::vector<uint8_t>& bytes, Rec* pRec)
{
    j5_plus::common::CSerialData s;
    if (!bytes.empty() && !s.Write(bytes.data(), bytes.size()))
        return false;
    return s.Finalize() && pRec->Serialize(&s) && s.GetRemainSize() == 0;
}

}  // namespace j5_test
