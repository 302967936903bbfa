#pragma once

// Checks shared by the tests of the serialized containers: payload buffers as the TCP layer
// fills them, byte forms in both directions, cut streams and the error lines.

#include "common/serial_data.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace j5_test {

// A reading buffer holding exactly `bytes`, filled the way the TCP layer receives a payload.
inline j5_plus::common::CSerialData Received(const Bytes& bytes)
{
    j5_plus::common::CSerialData buf;
    if (!bytes.empty()) {
        uint8_t* p = buf.GetWritablePtr(bytes.size());
        std::memcpy(p, bytes.data(), bytes.size());
        buf.CommitWriteSize(0);
    }
    buf.Finalize();
    return buf;
}

inline Bytes Content(const j5_plus::common::CSerialData& buf)
{
    return Bytes(buf.GetDataPtr(), buf.GetDataPtr() + buf.GetDataSize());
}

inline Bytes DataFile(const std::string& name)
{
    return HexFile(std::string(J5_TEST_DATA_DIR) + "/" + name);
}

// `obj` writes exactly `bytes`; `bytes` read into a used object give an object equal to `obj`
// and consume every byte; every cut of `bytes` fails and leaves the object equal to `cleared`.
template <typename TObj>
void ExpectSerialForm(const TObj& obj, const Bytes& bytes, const TObj& cleared = TObj())
{
    TObj writer(obj);
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(writer.Serialize(&out));
    EXPECT_TRUE(SameBytes(bytes, Content(out))) << "write";

    j5_plus::common::CSerialData in = Received(bytes);
    TObj reader(obj);  // already filled: reading must replace the content, not add to it
    ASSERT_TRUE(reader.Serialize(&in)) << "read";
    EXPECT_TRUE(reader == obj) << "read";
    EXPECT_EQ(in.GetRemainSize(), 0u);

    ForEachTruncation(bytes, [&](const Bytes& cut, size_t n) {
        j5_plus::common::CSerialData part = Received(cut);
        TObj target(obj);
        EXPECT_FALSE(target.Serialize(&part)) << "cut at " << n;
        EXPECT_TRUE(target == cleared) << "cut at " << n << ": not cleared";
    });
}

// Runs `fn` and checks that it printed exactly one error line from `file` with `message`.
inline ::testing::AssertionResult PrintsError(const std::function<void()>& fn, const std::string& file,
                                              const std::string& message)
{
    ::testing::internal::CaptureStderr();
    fn();
    const std::string out = ::testing::internal::GetCapturedStderr();
    const std::string head = "[Error] " + file + "(";
    const std::string tail = ")" + message + "\n";
    if (out.rfind(head, 0) == 0 && out.size() > head.size() + tail.size() &&
        out.compare(out.size() - tail.size(), tail.size(), tail) == 0 && out.find('\n') == out.size() - 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "printed \"" << out << "\", expected " << head << "<line>" << tail;
}

// Runs `fn` and checks that it printed nothing on standard error.
inline ::testing::AssertionResult PrintsNothing(const std::function<void()>& fn)
{
    ::testing::internal::CaptureStderr();
    fn();
    const std::string out = ::testing::internal::GetCapturedStderr();
    if (out.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "printed \"" << out << "\"";
}

}  // namespace j5_test
