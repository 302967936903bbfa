#include "support/temp_dir.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_file.h"
#include "Platform/Win/win_mapping.h"
#include "Platform/Win/win_sync.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class WinMapping : public j5_test::TempDirTest {
protected:
    std::filesystem::path ShmFolder() const { return m_dir.Path() / ".kernel" / "shm"; }
};

TEST_F(WinMapping, TwoHandlesOfOneNameShareTheMemory)
{
    HANDLE a =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 603, u"Local\\hw_emu_key");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE b = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"Local\\hw_emu_key");
    ASSERT_NE(b, nullptr);
    auto* pa = static_cast<uint8_t*>(MapViewOfFile(a, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    auto* pb = static_cast<uint8_t*>(MapViewOfFile(b, FILE_MAP_READ, 0, 0, 603));
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pb[602], 0);  // new memory is zero
    pa[0] = 0x5A;
    pa[602] = 0xA5;
    EXPECT_EQ(pb[0], 0x5A);
    EXPECT_EQ(pb[602], 0xA5);
    // Creating an existing name opens it, keeps its size and says so.
    HANDLE c =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"Local\\hw_emu_key");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(MapViewOfFile(c, FILE_MAP_READ, 0, 0, 604), nullptr);
    // Only the owner may read the backing file.
    struct stat st {};
    ASSERT_EQ(::stat((ShmFolder() / "hw_emu_key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600U);
    // The view outlives the handle it came from.
    CloseHandle(a);
    CloseHandle(c);
    EXPECT_EQ(pa[0], 0x5A);
    ASSERT_TRUE(UnmapViewOfFile(pa));
    EXPECT_FALSE(UnmapViewOfFile(pa));
    ASSERT_TRUE(UnmapViewOfFile(pb));
    CloseHandle(b);
    // The last close frees the name.
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"Local\\hw_emu_key"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(std::filesystem::exists(ShmFolder() / "hw_emu_key"));
}

TEST_F(WinMapping, SharedWithAnotherProcess)
{
    HANDLE h =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 128, u"j5_plus_daemon_key");
    ASSERT_NE(h, nullptr);
    auto* p = static_cast<volatile uint8_t*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(p, nullptr);
    p[0] = 1;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        HANDLE hc = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"j5_plus_daemon_key");
        auto* pc = hc ? static_cast<uint8_t*>(MapViewOfFile(hc, FILE_MAP_ALL_ACCESS, 0, 0, 0)) : nullptr;
        if (!pc || pc[0] != 1)
            ::_exit(1);
        pc[127] = 0x77;
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(p[127], 0x77);
    UnmapViewOfFile(const_cast<uint8_t*>(p));
    CloseHandle(h);
}

TEST_F(WinMapping, FileBackedAndUnnamed)
{
    ASSERT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\m", nullptr), ERROR_SUCCESS);
    HANDLE hf =
        CreateFileW(u"C:\\m\\page.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(hf, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileMappingW(hf, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);  // an empty file
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
    HANDLE hm = CreateFileMappingW(hf, nullptr, PAGE_READWRITE, 0, 8192, nullptr);  // grows the file
    ASSERT_NE(hm, nullptr);
    EXPECT_EQ(GetFileSize(hf, nullptr), 8192U);
    auto* p = static_cast<char*>(MapViewOfFile(hm, FILE_MAP_WRITE, 0, 4096, 10));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "mapped", 6);
    ASSERT_TRUE(FlushViewOfFile(p, 0));
    ASSERT_TRUE(UnmapViewOfFile(p));
    EXPECT_EQ(MapViewOfFile(hm, FILE_MAP_READ, 0, 100, 10), nullptr);  // not on a page boundary
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MAPPED_ALIGNMENT));
    SetFilePointer(hf, 4096, nullptr, FILE_BEGIN);
    char buf[6];
    DWORD n = 0;
    ASSERT_TRUE(ReadFile(hf, buf, 6, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "mapped");
    CloseHandle(hm);
    CloseHandle(hf);

    HANDLE ro = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 64, nullptr);
    ASSERT_NE(ro, nullptr);
    EXPECT_EQ(MapViewOfFile(ro, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(ro);
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
}

}  // namespace
