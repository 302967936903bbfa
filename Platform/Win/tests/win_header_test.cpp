// The umbrella header stands on its own and its macros do not collide with one another.
#include "Platform/Win/win.h"

#include <gtest/gtest.h>

TEST(WinHeader, GenericNamesReachTheWideFunctions)
{
    EXPECT_EQ(&GetPrivateProfileString, &GetPrivateProfileStringW);
    EXPECT_EQ(&CreateEvent, &CreateEventW);
    EXPECT_EQ(&RegQueryValueEx, &RegQueryValueExW);
    EXPECT_EQ(&GetModuleFileName, &GetModuleFileNameW);
}
