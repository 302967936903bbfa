#include "common/log_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LogLine, ErrorLineCarriesFileLineAndText)
{
    ::testing::internal::CaptureStderr();
    j5_plus::common::LogErrorLine("hdr/common/x.h", 42, "要素数不足");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[Error] hdr/common/x.h(42)要素数不足\n");
}

TEST(LogLine, MacroNamesTheFileFromTheControllerTreeOn)
{
    ::testing::internal::CaptureStderr();
    J5_LOG_ERROR("x");
    const std::string line = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(line.rfind("[Error] common/tests/log_line_test.cpp(", 0), 0u) << line;
}

TEST(LogLine, ThreadLinesGoToStandardOutput)
{
    ::testing::internal::CaptureStdout();
    j5_plus::common::LogThreadStart("LclAcceptThread");
    j5_plus::common::LogThreadEnd("LclAcceptThread");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Trace] LclAcceptThread (tid = "), std::string::npos);
    EXPECT_NE(out.find(") Thread Start. \n"), std::string::npos);
    EXPECT_NE(out.find(") Thread End. \n"), std::string::npos);
}

}  // namespace
