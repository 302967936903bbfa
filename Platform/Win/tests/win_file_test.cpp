#include "support/temp_dir.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_file.h"
#include "Platform/Win/win_path.h"
#include "Platform/Win/win_sync.h"
#include "Platform/Win/win_system.h"
#include "Platform/Win/win_text.h"
#include "Platform/Win/win_time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

class WinFile : public j5_test::TempDirTest {
protected:
    std::filesystem::path OnDisk(const std::string& rel) const { return m_dir.Path() / rel; }
    static std::string ReadAll(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool WriteText(LPCWSTR path, const std::string& text)
    {
        HANDLE h =
            CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        DWORD n = 0;
        const BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
        CloseHandle(h);
        return ok && n == text.size();
    }
};

TEST_F(WinFile, WriteReadSeekAndSize)
{
    ASSERT_TRUE(CreateDirectoryW(u"C:\\", nullptr) ||
                GetLastError() == static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    HANDLE h = CreateFileW(u"C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
    EXPECT_EQ(n, 10U);
    EXPECT_EQ(GetFileSize(h, nullptr), 10U);
    EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6U);
    char buf[8] = {};
    ASSERT_TRUE(ReadFile(h, buf, 8, &n, nullptr));
    EXPECT_EQ(n, 4U);  // a short read at the end is not an error
    EXPECT_EQ(std::string(buf, 4), "6789");
    ASSERT_TRUE(ReadFile(h, buf, 8, &n, nullptr));
    EXPECT_EQ(n, 0U);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    SetFilePointer(h, 3, nullptr, FILE_BEGIN);
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 3U);
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_EQ(ReadAll(OnDisk("C/data.bin")), "012");
}

TEST_F(WinFile, DispositionsAndTheirErrors)
{
    std::filesystem::create_directories(OnDisk("C/dir"));
    std::ofstream(OnDisk("C/dir/old.txt")) << "old";
    EXPECT_EQ(CreateFileW(u"C:\\dir\\old.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(CreateFileW(u"C:\\dir\\none.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(CreateFileW(u"C:\\nodir\\none.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(CreateFileW(u"C:\\dir", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    HANDLE h = CreateFileW(u"C:\\dir\\old.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(h);
    EXPECT_EQ(ReadAll(OnDisk("C/dir/old.txt")), "");
    h = CreateFileW(u"C:\\dir\\fresh.txt", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(h);
}

TEST_F(WinFile, FoldersCopyMoveDelete)
{
    EXPECT_FALSE(CreateDirectoryW(u"C:\\a\\b", nullptr));  // one level at a time
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\a\\b", nullptr), ERROR_SUCCESS);
    EXPECT_FALSE(CreateDirectoryW(u"C:\\a\\b", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    ASSERT_TRUE(WriteText(u"C:\\a\\b\\f.txt", "text"));
    EXPECT_FALSE(RemoveDirectoryW(u"C:\\a\\b"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));

    ASSERT_TRUE(CopyFileW(u"C:\\a\\b\\f.txt", u"C:\\a\\g.txt", TRUE));
    EXPECT_FALSE(CopyFileW(u"C:\\a\\b\\f.txt", u"C:\\a\\g.txt", TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    ASSERT_TRUE(WriteText(u"C:\\a\\b\\f.txt", "newer"));
    ASSERT_TRUE(CopyFileW(u"C:\\a\\b\\f.txt", u"C:\\a\\g.txt", FALSE));
    EXPECT_EQ(ReadAll(OnDisk("C/a/g.txt")), "newer");

    EXPECT_FALSE(MoveFileW(u"C:\\a\\g.txt", u"C:\\a\\b\\f.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    ASSERT_TRUE(MoveFileExW(u"C:\\a\\g.txt", u"C:\\a\\b\\f.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(std::filesystem::exists(OnDisk("C/a/g.txt")));
    ASSERT_TRUE(MoveFileW(u"C:\\a\\b", u"C:\\a\\c"));  // folders move too
    EXPECT_TRUE(std::filesystem::exists(OnDisk("C/a/c/f.txt")));

    ASSERT_TRUE(SetFileAttributesW(u"C:\\a\\c\\f.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(u"C:\\a\\c\\f.txt"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(DeleteFileW(u"C:\\a\\c\\f.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(SetFileAttributesW(u"C:\\a\\c\\f.txt", FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(DeleteFileW(u"C:\\a\\c\\f.txt"));
    EXPECT_FALSE(DeleteFileW(u"C:\\a\\c\\f.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(u"C:\\a\\c"), FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(RemoveDirectoryW(u"C:\\a\\c"));
    EXPECT_EQ(GetFileAttributesW(u"C:\\a\\c"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(PathIsDirectoryW(u"C:\\A"));
    EXPECT_FALSE(PathFileExistsW(u"C:\\A\\c"));
}

TEST_F(WinFile, FindListsMatchesInNameOrder)
{
    std::filesystem::create_directories(OnDisk("C/Data/sub"));
    for (const char* n : {"b.TXT", "a.txt", "C.txt", "d.dat", ".hidden.txt"})
        std::ofstream(OnDisk(std::string("C/Data/") + n)) << n;
    WIN32_FIND_DATAW fd{};
    HANDLE h = FindFirstFileW(u"C:\\data\\*.txt", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<std::u16string> names{fd.cFileName};
    while (FindNextFileW(h, &fd))
        names.emplace_back(fd.cFileName);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    ASSERT_TRUE(FindClose(h));
    EXPECT_EQ(names, (std::vector<std::u16string>{u".hidden.txt", u"a.txt", u"b.TXT", u"C.txt"}));

    h = FindFirstFileW(u"C:\\Data\\*", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    names = {fd.cFileName};
    std::vector<DWORD> attrs{fd.dwFileAttributes};
    while (FindNextFileW(h, &fd)) {
        names.emplace_back(fd.cFileName);
        attrs.push_back(fd.dwFileAttributes);
    }
    FindClose(h);
    ASSERT_EQ(names.size(), 8U);
    EXPECT_EQ(names[0], u".");
    EXPECT_EQ(names[1], u"..");
    EXPECT_EQ(names.back(), u"sub");
    EXPECT_EQ(attrs.back(), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(attrs[2], FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);

    EXPECT_EQ(FindFirstFileW(u"C:\\Data\\*.none", &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileW(u"C:\\Nowhere\\*", &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(WinFile, WorkingFolderAndBufferProtocol)
{
    std::filesystem::create_directories(OnDisk("C/work"));
    ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Work"));
    WCHAR buf[MAX_PATH];
    ASSERT_EQ(GetCurrentDirectoryW(MAX_PATH, buf), 7U);
    EXPECT_EQ(std::u16string(buf), u"C:\\work");
    EXPECT_EQ(GetCurrentDirectoryW(3, buf), 8U);  // too small: the size needed with the terminator
    ASSERT_GT(GetFullPathNameW(u"x\\..\\y.txt", MAX_PATH, buf, nullptr), 0U);
    EXPECT_EQ(std::u16string(buf), u"C:\\work\\y.txt");
    LPWSTR pFile = nullptr;
    ASSERT_GT(GetFullPathNameW(u"D:/a/./b.dat", MAX_PATH, buf, &pFile), 0U);
    EXPECT_EQ(std::u16string(buf), u"D:\\a\\b.dat");
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(std::u16string(pFile), u"b.dat");

    WCHAR tmp[MAX_PATH];
    const UINT u = GetTempFileNameW(u"C:\\work", u"j5xyz", 0, tmp);
    ASSERT_NE(u, 0U);
    EXPECT_TRUE(PathFileExistsW(tmp));
    EXPECT_EQ(std::u16string(tmp).rfind(u"C:\\work\\j5x", 0), 0U);
    ULARGE_INTEGER free{};
    ULARGE_INTEGER total{};
    EXPECT_TRUE(GetDiskFreeSpaceExW(u"E:\\", &free, &total, nullptr));  // a drive nobody made yet
    EXPECT_GT(total.QuadPart, 0U);
}

TEST_F(WinFile, FileTimesRoundTrip)
{
    ASSERT_TRUE(SHCreateDirectoryExW(nullptr, u"C:\\t", nullptr) == ERROR_SUCCESS);
    HANDLE h = CreateFileW(u"C:\\t\\f", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    SYSTEMTIME st{2021, 6, 0, 15, 8, 30, 45, 500};
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    FILETIME back{};
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &back));
    EXPECT_EQ(CompareFileTime(&ft, &back), 0);
    CloseHandle(h);
}

TEST_F(WinFile, EnvironmentAndShellFolders)
{
    WCHAR buf[MAX_PATH];
    ASSERT_EQ(GetEnvironmentVariableW(u"SystemDrive", buf, MAX_PATH), 2U);
    EXPECT_EQ(std::u16string(buf), u"C:");
    ASSERT_TRUE(SetEnvironmentVariableW(u"J5_TEST_VAR", u"値"));
    ASSERT_EQ(GetEnvironmentVariableW(u"j5_test_var", buf, MAX_PATH), 1U);  // names in any case
    EXPECT_EQ(std::u16string(buf), u"値");
    EXPECT_EQ(GetEnvironmentVariableW(u"J5_TEST_VAR", buf, 1), 2U);
    ASSERT_TRUE(SetEnvironmentVariableW(u"J5_TEST_VAR", nullptr));
    EXPECT_EQ(GetEnvironmentVariableW(u"J5_TEST_VAR", buf, MAX_PATH), 0U);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
    ASSERT_EQ(ExpandEnvironmentStringsW(u"%SystemDrive%\\OZM\\%NoSuchVar%", buf, MAX_PATH), 19U);
    EXPECT_EQ(std::u16string(buf), u"C:\\OZM\\%NoSuchVar%");

    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buf),
              S_OK);
    const std::u16string docs(buf);
    EXPECT_EQ(docs.rfind(u"C:\\Users\\", 0), 0U);
    EXPECT_TRUE(PathIsDirectoryW(buf));
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7777, nullptr, 0, buf), E_FAIL);
    DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(buf, &n));
    EXPECT_EQ(plat_win::WideLength(buf), n);
    n = 1;
    EXPECT_FALSE(GetComputerNameW(buf, &n));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
}

}  // namespace
