#include "support/bytes.h"
#include "support/temp_dir.h"

#include "Platform/Mfc/mfc_file.h"
#include "Platform/Win/win_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using j5_test::Bytes;

std::string Utf8(const CString& s)
{
    return plat_win::Utf16ToUtf8(s.View());
}

Bytes ReadAllBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAllBytes(const fs::path& p, const Bytes& b)
{
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

CString PathOf(const fs::path& p)
{
    return CString(p.string().c_str());
}

class FileTest : public j5_test::TempDirTest {};

// The cause of a failed open, from real errors of the file system.
TEST_F(FileTest, OpenFailuresCarryTheirCause)
{
    CFile f;
    CFileException e;
    const CString strMissing = PathOf(m_dir / "missing.dat");
    EXPECT_FALSE(f.Open(strMissing, CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, ENOENT);
    EXPECT_TRUE(e.m_strFileName == strMissing);

    EXPECT_FALSE(f.Open(PathOf(m_dir / "no_folder" / "x.dat"), CFile::modeCreate | CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::badPath);

    fs::create_directory(m_dir / "folder");
    EXPECT_FALSE(f.Open(PathOf(m_dir / "folder"), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    EXPECT_FALSE(f.Open(PathOf(m_dir / "folder"), CFile::modeReadWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);

    EXPECT_THROW(CFile(strMissing, CFile::modeRead), CFileException);

    // Paths the mapping refuses: a device path, an empty path.
    for (const char16_t* psz : {u"\\\\.\\COM1", u""}) {
        EXPECT_FALSE(f.Open(psz, CFile::modeCreate | CFile::modeWrite, &e));
        EXPECT_EQ(e.m_cause, CFileException::badPath);
    }
}

TEST_F(FileTest, PermissionDeniedIsAccessDenied)
{
    CString strPath = PathOf(m_dir / "locked.dat");
    WriteAllBytes(m_dir / "locked.dat", {1, 2, 3});
    chmod((m_dir / "locked.dat").c_str(), 0);
    if (geteuid() == 0) {
        // The superuser passes mode bits; a kernel attribute without a writer still refuses.
        if (!fs::exists("/sys/kernel/uevent_seqnum"))
            GTEST_SKIP() << "no file that refuses the superuser";
        strPath = u"/sys/kernel/uevent_seqnum";
    }
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(strPath, CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    EXPECT_EQ(e.m_lOsError, EACCES);
}

struct ErrnoCase {
    int nErrno;
    int cause;
};

TEST(FileExceptionMapping, ErrnoAndWindowsCodes)
{
    const ErrnoCase cases[] = {
        {ENOENT, CFileException::fileNotFound},      {ENOTDIR, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles},  {EACCES, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},       {EBADF, CFileException::invalidFile},
        {ESPIPE, CFileException::badSeek},           {EIO, CFileException::hardIO},
        {ETXTBSY, CFileException::sharingViolation}, {ENOLCK, CFileException::lockViolation},
        {ENOSPC, CFileException::diskFull},          {EDQUOT, CFileException::diskFull},
        {EPROTO, CFileException::genericException}};
    for (const ErrnoCase& c : cases)
        EXPECT_EQ(CFileException::ErrnoToException(c.nErrno), c.cause) << c.nErrno;
    EXPECT_EQ(CFileException::OsErrorToException(ERROR_FILE_NOT_FOUND), CFileException::fileNotFound);
    EXPECT_EQ(CFileException::OsErrorToException(ERROR_PATH_NOT_FOUND), CFileException::badPath);
    EXPECT_EQ(CFileException::OsErrorToException(ERROR_SHARING_VIOLATION), CFileException::sharingViolation);
    EXPECT_EQ(CFileException::OsErrorToException(ERROR_DISK_FULL), CFileException::diskFull);
    EXPECT_EQ(CFileException::OsErrorToException(ERROR_HANDLE_EOF), CFileException::endOfFile);
    EXPECT_STREQ(CFileException::GetCauseName(CFileException::removeCurrentDir), "removeCurrentDir");
    EXPECT_STREQ(CFileException::GetCauseName(15), "unknown");

    const CFileException e(CFileException::fileNotFound, ENOENT, u"C:\\a.dat");
    char16_t buf[64];
    EXPECT_TRUE(e.GetErrorMessage(buf, 64));
    EXPECT_EQ(plat_win::Utf16ToUtf8(buf), "C:\\a.dat was not found.");
    char16_t small[5];
    EXPECT_TRUE(e.GetErrorMessage(small, 5));
    EXPECT_EQ(plat_win::Utf16ToUtf8(small), "C:\\a");
    EXPECT_FALSE(CFileException().GetErrorMessage(buf, 64));
}

TEST_F(FileTest, WindowsPathsMapUnderTheRoot)
{
    fs::create_directories(m_dir / "C" / "J5Data");
    {
        CFile f(u"C:\\J5Data\\run.dat", CFile::modeCreate | CFile::modeWrite);
        f.Write("abc", 3);
        EXPECT_TRUE(f.GetFilePath() == u"C:\\J5Data\\run.dat");
        EXPECT_TRUE(f.GetFileName() == u"run.dat");
        EXPECT_TRUE(f.GetFileTitle() == u"run");
    }
    EXPECT_EQ(ReadAllBytes(m_dir / "C" / "J5Data" / "run.dat"), (Bytes{'a', 'b', 'c'}));
    fs::create_directories(m_dir / "UNC" / "host" / "share");
    {
        CFile f(u"\\\\host\\share\\x.txt", CFile::modeCreate | CFile::modeWrite);
    }
    EXPECT_TRUE(fs::exists(m_dir / "UNC" / "host" / "share" / "x.txt"));
}

TEST_F(FileTest, ReadWriteSeekAndLength)
{
    const CString strPath = PathOf(m_dir / "data.bin");
    CFile f(strPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite);
    f.Write("0123456789", 10);
    EXPECT_EQ(f.GetLength(), 10u);
    EXPECT_EQ(f.GetPosition(), 10u);
    EXPECT_EQ(f.Seek(-4, CFile::end), 6u);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 8), 4u);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(f.Read(buf, 8), 0u);
    f.SetLength(3);
    EXPECT_EQ(f.GetLength(), 3u);
    f.SeekToBegin();
    EXPECT_EQ(f.Read(buf, 8), 3u);
    try {
        (void)f.Seek(-1, CFile::begin);
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
    CFileStatus st;
    EXPECT_TRUE(f.GetStatus(st));
    EXPECT_EQ(st.m_size, 3u);
    f.Flush();
    f.Close();
    try {
        (void)f.Read(buf, 1);
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
    }
    // modeCreate | modeNoTruncate keeps the content.
    CFile g(strPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead);
    EXPECT_EQ(g.GetLength(), 3u);
}

TEST_F(FileTest, StaticRenameRemoveAndStatus)
{
    WriteAllBytes(m_dir / "a.txt", {'a'});
    WriteAllBytes(m_dir / "b.txt", {'b'});
    CFileStatus st;
    EXPECT_TRUE(CFile::GetStatus(PathOf(m_dir / "a.txt"), st));
    EXPECT_EQ(st.m_size, 1u);
    EXPECT_EQ(st.m_attribute & CFile::directory, 0);
    EXPECT_TRUE(CFile::GetStatus(PathOf(m_dir.Path()), st));
    EXPECT_NE(st.m_attribute & CFile::directory, 0);
    EXPECT_FALSE(CFile::GetStatus(PathOf(m_dir / "none"), st));

    // Renaming onto an existing file is refused, as the platform's rename refuses it.
    try {
        CFile::Rename(PathOf(m_dir / "a.txt"), PathOf(m_dir / "b.txt"));
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    }
    EXPECT_EQ(ReadAllBytes(m_dir / "b.txt"), Bytes{'b'});
    CFile::Rename(PathOf(m_dir / "a.txt"), PathOf(m_dir / "c.txt"));
    EXPECT_TRUE(fs::exists(m_dir / "c.txt"));
    CFile::Remove(PathOf(m_dir / "c.txt"));
    EXPECT_FALSE(fs::exists(m_dir / "c.txt"));
    try {
        CFile::Remove(PathOf(m_dir / "c.txt"));
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
    st.m_attribute = CFile::readOnly;
    st.m_mtime = CTime(1000000000);
    st.m_atime = CTime(0);
    CFile::SetStatus(PathOf(m_dir / "b.txt"), st);
    CFileStatus back;
    ASSERT_TRUE(CFile::GetStatus(PathOf(m_dir / "b.txt"), back));
    EXPECT_EQ(back.m_mtime.GetTime(), 1000000000);
    EXPECT_NE(back.m_attribute & CFile::readOnly, 0);
}

TEST_F(FileTest, StdioTextWritesCrLfOnce)
{
    const CString strPath = PathOf(m_dir / "t.txt");
    {
        CStdioFile f(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        f.WriteString(u"a\nb\r\n日本\n");
        f.WriteString(u"end");
    }
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("61 0d 0a 62 0d 0a 93 fa 96 7b 0d 0a 65 6e 64"),
                                   ReadAllBytes(m_dir / "t.txt")));
    CStdioFile f(strPath, CFile::modeRead | CFile::typeText);
    CString s;
    ASSERT_TRUE(f.ReadString(s));
    EXPECT_EQ(Utf8(s), "a");
    ASSERT_TRUE(f.ReadString(s));
    EXPECT_EQ(Utf8(s), "b");
    ASSERT_TRUE(f.ReadString(s));
    EXPECT_EQ(Utf8(s), "日本");
    ASSERT_TRUE(f.ReadString(s));
    EXPECT_EQ(Utf8(s), "end");
    EXPECT_FALSE(f.ReadString(s));
    EXPECT_TRUE(s.IsEmpty());
}

TEST_F(FileTest, StdioTextReadsEitherLineEnd)
{
    WriteAllBytes(m_dir / "mixed.txt", j5_test::HexBytes("78 0d 0a 79 0a 0d 7a 0a 0a"));
    CStdioFile f(PathOf(m_dir / "mixed.txt"), CFile::modeRead);
    CString s;
    ASSERT_TRUE(f.ReadString(s));
    EXPECT_EQ(Utf8(s), "x");
    ASSERT_TRUE(f.ReadString(s));
    EXPECT_EQ(Utf8(s), "y");
    ASSERT_TRUE(f.ReadString(s));
    EXPECT_EQ(Utf8(s), "\rz");  // a lone CR is text
    ASSERT_TRUE(f.ReadString(s));
    EXPECT_EQ(Utf8(s), "");  // the empty line
    EXPECT_FALSE(f.ReadString(s));
    // The buffer form keeps the line end and stops at the buffer's size.
    f.SeekToBegin();
    char16_t buf[3];
    ASSERT_NE(f.ReadString(buf, 3), nullptr);
    EXPECT_EQ(plat_win::Utf16ToUtf8(buf), "x\n");
    ASSERT_NE(f.ReadString(buf, 2), nullptr);
    EXPECT_EQ(plat_win::Utf16ToUtf8(buf), "y");
    EXPECT_EQ(f.GetPosition(), 4u);
}

TEST_F(FileTest, StdioUnicodeWritesBomAndUtf16)
{
    const CString strPath = PathOf(m_dir / "u.txt");
    {
        CStdioFile f(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeUnicode);
        f.WriteString(u"語\n");
        f.WriteString(u"a");
    }
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("ff fe 9e 8a 0d 00 0a 00 61 00"),
                                   ReadAllBytes(m_dir / "u.txt")));
    // Read back with and without the flag: the mark decides.
    for (UINT nFlags : {UINT{CFile::modeRead | CFile::typeUnicode}, UINT{CFile::modeRead}}) {
        CStdioFile f(strPath, nFlags);
        CString s;
        ASSERT_TRUE(f.ReadString(s));
        EXPECT_EQ(Utf8(s), "語");
        ASSERT_TRUE(f.ReadString(s));
        EXPECT_EQ(Utf8(s), "a");
        EXPECT_FALSE(f.ReadString(s));
    }
}

TEST_F(FileTest, StdioUtf8MarkAndBinaryMode)
{
    WriteAllBytes(m_dir / "u8.txt", j5_test::HexBytes("ef bb bf e8 aa 9e 0d 0a"));
    CStdioFile f(PathOf(m_dir / "u8.txt"), CFile::modeRead);
    CString s;
    ASSERT_TRUE(f.ReadString(s));
    EXPECT_EQ(Utf8(s), "語");

    const CString strBin = PathOf(m_dir / "b.txt");
    {
        CStdioFile g(strBin, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        g.WriteString(u"a\nb");
    }
    EXPECT_EQ(ReadAllBytes(m_dir / "b.txt"), (Bytes{'a', '\n', 'b'}));
}

TEST_F(FileTest, StdioLongLinesCrossTheReadBuffer)
{
    std::string line(10000, 'q');
    Bytes bytes(line.begin(), line.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
    bytes.insert(bytes.end(), {'e', 'n', 'd'});
    WriteAllBytes(m_dir / "long.txt", bytes);
    CStdioFile f(PathOf(m_dir / "long.txt"), CFile::modeRead);
    CString s;
    ASSERT_TRUE(f.ReadString(s));
    EXPECT_EQ(s.GetLength(), 10000);
    ASSERT_TRUE(f.ReadString(s));
    EXPECT_EQ(Utf8(s), "end");
}

// A file created for writing replaces its target only when closed: until then, and after an
// abort or an exception, the previous content stays whole.
TEST_F(FileTest, CreatedFilesReplaceTheirTargetOnClose)
{
    const fs::path target = m_dir / "def.ran2";
    WriteAllBytes(target, {'o', 'l', 'd'});
    chmod(target.c_str(), 0640);
    {
        CFile f(PathOf(target), CFile::modeCreate | CFile::modeWrite);
        f.Write("new!", 4);
        EXPECT_EQ(ReadAllBytes(target), (Bytes{'o', 'l', 'd'}));
        f.Close();
    }
    EXPECT_EQ(ReadAllBytes(target), (Bytes{'n', 'e', 'w', '!'}));
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);  // the target keeps its mode

    {
        CFile f(PathOf(target), CFile::modeCreate | CFile::modeWrite);
        f.Write("half", 4);
        f.Abort();
    }
    EXPECT_EQ(ReadAllBytes(target), (Bytes{'n', 'e', 'w', '!'}));

    try {
        CFile f(PathOf(target), CFile::modeCreate | CFile::modeWrite);
        f.Write("half", 4);
        throw CFileException(CFileException::diskFull);
    } catch (const CFileException&) {
    }
    EXPECT_EQ(ReadAllBytes(target), (Bytes{'n', 'e', 'w', '!'}));

    {
        CStdioFile f(PathOf(target), CFile::modeCreate | CFile::modeWrite);
        f.WriteString(u"text");
    }  // closed by the destructor
    EXPECT_EQ(ReadAllBytes(target), (Bytes{'t', 'e', 'x', 't'}));
    size_t nFiles = 0;
    for (const auto& entry : fs::directory_iterator(m_dir.Path())) {
        (void)entry;
        ++nFiles;
    }
    EXPECT_EQ(nFiles, 1u);  // no temporary file left behind

    // A new file is private to its user.
    {
        CFile f(PathOf(m_dir / "new.dat"), CFile::modeCreate | CFile::modeWrite);
    }
    ASSERT_EQ(stat((m_dir / "new.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Read-only (no write permission for the owner) refuses writing to everybody, as the
// platform's read-only attribute does.
TEST_F(FileTest, ReadOnlyFileIsNeitherReplacedNorWritten)
{
    const fs::path target = m_dir / "ro.dat";
    WriteAllBytes(target, {'r'});
    chmod(target.c_str(), 0444);
    for (UINT nFlags : {UINT{CFile::modeCreate | CFile::modeWrite}, UINT{CFile::modeReadWrite},
                        UINT{CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite}}) {
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(PathOf(target), nFlags, &e)) << nFlags;
        EXPECT_EQ(e.m_cause, CFileException::accessDenied) << nFlags;
    }
    CFile r;
    EXPECT_TRUE(r.Open(PathOf(target), CFile::modeRead));
    EXPECT_EQ(ReadAllBytes(target), Bytes{'r'});
}

TEST(MemFile, GrowsSeeksAndDetaches)
{
    CMemFile f(16);
    f.Write("abc", 3);
    EXPECT_EQ(f.Seek(10, CFile::begin), 10u);
    f.Write("z", 1);
    EXPECT_EQ(f.GetLength(), 11u);
    f.SeekToBegin();
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, 16), 11u);
    EXPECT_EQ(buf[5], 0);  // the gap reads as zeros
    EXPECT_EQ(buf[10], 'z');
    f.SetLength(2);
    EXPECT_EQ(f.GetPosition(), 2u);
    BYTE* p = f.Detach();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[1], 'b');
    std::free(p);
    EXPECT_EQ(f.GetLength(), 0u);
    EXPECT_THROW((void)f.Seek(-1, CFile::current), CFileException);
}

TEST(MemFile, FixedBlockReadsAndRefusesToGrow)
{
    BYTE block[4] = {1, 2, 3, 4};
    CMemFile f(block, 4);
    BYTE b[8] = {};
    EXPECT_EQ(f.Read(b, 8), 4u);
    EXPECT_EQ(b[3], 4);
    f.SeekToBegin();
    f.Write("\x09", 1);
    EXPECT_EQ(block[0], 9);
    f.SeekToEnd();
    EXPECT_THROW(f.Write("x", 1), CMemoryException);
}

}  // namespace
