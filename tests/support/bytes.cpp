#include "support/bytes.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace j5_test {

Bytes HexBytes(const std::string& text)
{
    Bytes out;
    int hi = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw std::invalid_argument(std::string("not a hex digit in fixture: ") + c);
        const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back(static_cast<uint8_t>(hi * 16 + v));
            hi = -1;
        }
    }
    if (hi >= 0)
        throw std::invalid_argument("odd number of hex digits in fixture");
    return out;
}

Bytes HexFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open fixture " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return HexBytes(ss.str());
}

::testing::AssertionResult SameBytes(const Bytes& expected, const uint8_t* actual, size_t size)
{
    const size_t n = std::min(expected.size(), size);
    for (size_t i = 0; i < n; ++i) {
        if (expected[i] != actual[i]) {
            std::ostringstream os;
            os << "first difference at offset " << i << ": expected 0x" << std::hex
               << int(expected[i]) << ", got 0x" << int(actual[i]);
            return ::testing::AssertionFailure() << os.str();
        }
    }
    if (expected.size() != size)
        return ::testing::AssertionFailure()
               << "sizes differ: expected " << expected.size() << " bytes, got " << size
               << " (equal up to offset " << n << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace j5_test
