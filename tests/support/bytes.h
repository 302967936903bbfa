#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace j5_test {

using Bytes = std::vector<uint8_t>;

// Parses a fixture written as hex pairs; spaces, line breaks and "#" comments to the end
// of a line are ignored. Throws on a malformed fixture (a broken test, not a result).
Bytes HexBytes(const std::string& text);

// Reads a hex fixture file from a test's data folder.
Bytes HexFile(const std::string& path);

// Compares two byte strings and, on a mismatch, names the first differing offset.
::testing::AssertionResult SameBytes(const Bytes& expected, const uint8_t* actual, size_t size);
inline ::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual)
{
    return SameBytes(expected, actual.data(), actual.size());
}

// Calls `fn` with every proper prefix of `bytes`, each in its own exact-size heap buffer so
// that an over-read leaves the allocation and AddressSanitizer reports it.
template <typename Fn>
void ForEachTruncation(const Bytes& bytes, Fn&& fn)
{
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        cut.shrink_to_fit();
        fn(cut, n);
    }
}

}  // namespace j5_test
