// The umbrella header stands on its own, and the generic names reach the wide functions.
#include "Platform/Win/win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A class may have members named like the platform's functions: the generic names are
// functions, not macros, so nothing is renamed behind its back.
struct Renamed {
    int32_t CreateFile() const { return 7; }
    int32_t MessageBox() const { return 8; }
};

TEST(WinHeader, GenericNamesForwardToTheWideFunctions)
{
    WCHAR buf[8];
    EXPECT_EQ(GetEnvironmentVariable(u"SystemDrive", buf, 8), 2U);
    EXPECT_EQ(std::u16string(buf), u"C:");
    HANDLE h = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    CloseHandle(h);
    EXPECT_EQ(Renamed().CreateFile() + Renamed().MessageBox(), 15);
}

}  // namespace
