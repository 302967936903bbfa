#include "Platform/Win/win_error.h"
#include "Platform/Win/win_memory.h"
#include "Platform/Win/win_message_box.h"
#include "Platform/Win/win_module.h"
#include "Platform/Win/win_path.h"
#include "Platform/Win/win_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void ProgramMarker() {}

TEST(WinHeap, ZeroedBlocksGrowZeroedAndGoWithTheHeap)
{
    HANDLE h = HeapCreate(HEAP_NO_SERIALIZE, 1024 * sizeof(double), 0);
    ASSERT_NE(h, nullptr);
    auto* p = static_cast<double*>(HeapAlloc(h, HEAP_ZERO_MEMORY, 4 * sizeof(double)));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0U);
    p[3] = 1.5;
    EXPECT_EQ(HeapSize(h, 0, p), 4 * sizeof(double));
    p = static_cast<double*>(HeapReAlloc(h, HEAP_ZERO_MEMORY, p, 2048 * sizeof(double)));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[3], 1.5);
    EXPECT_EQ(p[2047], 0.0);
    p = static_cast<double*>(HeapReAlloc(h, HEAP_ZERO_MEMORY, p, 2 * sizeof(double)));  // shrinks in place
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(HeapSize(h, 0, p), 2 * sizeof(double));
    EXPECT_EQ(HeapReAlloc(h, HEAP_REALLOC_IN_PLACE_ONLY, p, 4096), nullptr);
    void* other = HeapAlloc(h, 0, 10);
    ASSERT_NE(other, nullptr);
    // Blocks left allocated go with the heap; the sanitizer would report them otherwise.
    EXPECT_TRUE(HeapDestroy(h));
    EXPECT_FALSE(HeapDestroy(h));
    EXPECT_EQ(HeapAlloc(h, 0, 8), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(WinHeap, BoundedHeapAndForeignBlocks)
{
    HANDLE h = HeapCreate(0, 0, 100);
    ASSERT_NE(h, nullptr);
    void* a = HeapAlloc(h, 0, 60);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(HeapAlloc(h, 0, 60), nullptr);
    EXPECT_EQ(HeapReAlloc(h, 0, a, 101), nullptr);
    HANDLE other = HeapCreate(0, 0, 0);
    void* b = HeapAlloc(other, 0, 8);
    EXPECT_FALSE(HeapFree(h, 0, b));  // not a block of this heap
    EXPECT_TRUE(HeapFree(other, 0, b));
    EXPECT_TRUE(HeapFree(h, 0, a));
    EXPECT_TRUE(HeapFree(h, 0, nullptr));
    HeapDestroy(other);
    HeapDestroy(h);
    EXPECT_FALSE(HeapDestroy(GetProcessHeap()));
}

TEST(WinGlobal, FixedIsItsOwnHandleMovableIsLocked)
{
    HGLOBAL hFixed = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 128 + 384 * 2);
    ASSERT_NE(hFixed, nullptr);
    EXPECT_EQ(GlobalLock(hFixed), hFixed);
    EXPECT_EQ(static_cast<uint8_t*>(hFixed)[895], 0);
    EXPECT_EQ(GlobalSize(hFixed), 896U);
    EXPECT_EQ(GlobalReAlloc(hFixed, 4096, 0), nullptr);  // a fixed block does not move unless allowed
    void* moved = GlobalReAlloc(hFixed, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(moved)[4095], 0);
    EXPECT_EQ(GlobalFree(moved), nullptr);

    HGLOBAL hMove = GlobalAlloc(GHND, 16);
    ASSERT_NE(hMove, nullptr);
    auto* p = static_cast<char*>(GlobalLock(hMove));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<void*>(p), hMove);
    std::strcpy(p, "text");
    EXPECT_EQ(GlobalFlags(hMove), 1U);
    EXPECT_FALSE(GlobalUnlock(hMove));  // unlocked now
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(GlobalReAlloc(hMove, 64, GMEM_ZEROINIT), hMove);
    p = static_cast<char*>(GlobalLock(hMove));
    EXPECT_STREQ(p, "text");
    EXPECT_EQ(p[63], 0);
    GlobalUnlock(hMove);
    EXPECT_EQ(GlobalFree(hMove), nullptr);
    EXPECT_EQ(GlobalFree(hMove), hMove);  // the second free is refused
}

TEST(WinModule, LoadsAPluginByItsWindowsName)
{
    const std::string plugin = J5_TEST_PLUGIN;  // .../libplat_win_test_plugin.so
    const std::string folder = plugin.substr(0, plugin.rfind('/'));
    const std::u16string dllName = plat_win::Utf8ToUtf16(folder) + u"\\plat_win_test_plugin.dll";
    HMODULE h = LoadLibraryW(dllName.c_str());
    ASSERT_NE(h, nullptr);
    using Fn = int32_t (*)();
    const auto fn = reinterpret_cast<Fn>(GetProcAddress(h, "J5TestPluginAnswer"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), 42);
    EXPECT_EQ(GetProcAddress(h, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(plat_win::ModuleOfAddress(reinterpret_cast<const void*>(fn)), h);
    WCHAR buf[4096];
    ASSERT_GT(GetModuleFileNameW(h, buf, 4096), 0U);
    EXPECT_EQ(plat_win::Utf16ToUtf8(buf), plugin);
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(LoadLibraryW(u"C:\\none\\missing.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(WinModule, ProgramPathAndItsBufferProtocol)
{
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe));
    ASSERT_GT(n, 0);
    WCHAR buf[4096];
    const DWORD len = GetModuleFileNameW(nullptr, buf, 4096);
    EXPECT_EQ(plat_win::Utf16ToUtf8(std::u16string(buf, len)), std::string(exe, static_cast<size_t>(n)));
    WCHAR small[5];
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5U);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small[4], 0);
    // Code of the program itself belongs to the program's module.
    EXPECT_EQ(plat_win::ModuleOfAddress(reinterpret_cast<const void*>(&ProgramMarker)),
              GetModuleHandleW(nullptr));
}

TEST(WinMessageBox, DefaultButtonsOfEachSet)
{
    struct Case {
        UINT uType;
        int32_t result;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        {MB_YESNO | MB_DEFBUTTON4, IDYES},  // no fourth button: the first
        {8, IDOK},                          // unknown sets behave as MB_OK
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat_win::DefaultMessageBoxResult(c.uType), c.result) << c.uType;
}

TEST(WinMessageBox, TheInstalledHandlerAnswers)
{
    std::vector<plat_win::MessageBoxRequest> seen;
    plat_win::SetMessageBoxHandler([&](const plat_win::MessageBoxRequest& r) {
        seen.push_back(r);
        return IDNO;
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"テストを開始します。よろしいですか?", nullptr, MB_YESNO), IDNO);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].text, u"テストを開始します。よろしいですか?");
    EXPECT_EQ(seen[0].caption, u"Error");
    EXPECT_EQ(seen[0].uType, MB_YESNO);
    plat_win::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(MessageBoxW(nullptr, u"headless", u"caption", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

}  // namespace
