#include "common/named_shared_memory.h"
#include "support/scoped_env.h"
#include "support/shm_namespace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using j5_plus::common::CNamedSharedMemory;

class NamedSharedMemory : public ::testing::Test {
protected:
    j5_test::CScopedShmNamespace m_ns;
};

bool NameExists(const char* pszName)
{
    const int iFd = ::shm_open(CNamedSharedMemory::PosixName(pszName).c_str(), O_RDONLY, 0);
    if (iFd < 0)
        return false;
    ::close(iFd);
    return true;
}

TEST_F(NamedSharedMemory, CreatorMakesAZeroedOwnerOnlyBlockAndRemovesTheNameAtClose)
{
    CNamedSharedMemory page;
    ASSERT_TRUE(page.Create("page_a", 128));
    const int iFd = ::shm_open(CNamedSharedMemory::PosixName("page_a").c_str(), O_RDONLY, 0);
    ASSERT_GE(iFd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(iFd, &st), 0);
    ::close(iFd);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (size_t i = 0; i < page.Size(); ++i)
        ASSERT_EQ(page.Data()[i], 0) << "byte " << i;

    CNamedSharedMemory peer;
    ASSERT_TRUE(peer.Open("page_a", 128));
    CNamedSharedMemory::StoreByte(peer.Data() + 3, 1);
    EXPECT_EQ(CNamedSharedMemory::LoadByte(page.Data() + 3), 1);

    page.Close();
    EXPECT_FALSE(NameExists("page_a"));
    // The peer keeps its mapping, and learns that the block is gone.
    EXPECT_FALSE(peer.IsNameCurrent());
    EXPECT_EQ(CNamedSharedMemory::LoadByte(peer.Data() + 3), 1);
    CNamedSharedMemory late;
    EXPECT_FALSE(late.Open("page_a", 128));
}

TEST_F(NamedSharedMemory, ASecondCreatorTakesOverTheBlockAndZeroesIt)
{
    CNamedSharedMemory first;
    ASSERT_TRUE(first.Create("page_b", 128));
    CNamedSharedMemory peer;
    ASSERT_TRUE(peer.Open("page_b", 128));
    CNamedSharedMemory::StoreByte(peer.Data() + 1, 1);

    CNamedSharedMemory second;
    ASSERT_TRUE(second.Create("page_b", 128));
    EXPECT_EQ(CNamedSharedMemory::LoadByte(peer.Data() + 1), 0) << "the page was not zeroed";
    EXPECT_TRUE(peer.IsNameCurrent());
}

TEST_F(NamedSharedMemory, AReplacedBlockIsNotRemovedByItsFormerCreator)
{
    CNamedSharedMemory first;
    ASSERT_TRUE(first.Create("page_c", 64));
    ASSERT_EQ(::shm_unlink(CNamedSharedMemory::PosixName("page_c").c_str()), 0);
    CNamedSharedMemory second;
    ASSERT_TRUE(second.Create("page_c", 64));
    EXPECT_FALSE(first.IsNameCurrent());
    first.Close();
    EXPECT_TRUE(NameExists("page_c"));
    second.Close();
    EXPECT_FALSE(NameExists("page_c"));
}

TEST_F(NamedSharedMemory, OpenRefusesAMissingOrSmallerBlock)
{
    CNamedSharedMemory peer;
    EXPECT_FALSE(peer.Open("page_d", 128));
    CNamedSharedMemory small;
    ASSERT_TRUE(small.Create("page_d", 16));
    EXPECT_FALSE(peer.Open("page_d", 128));
    EXPECT_FALSE(peer.IsOpen());
    EXPECT_TRUE(peer.Open("page_d", 16));
}

struct NameCase {
    const char* label;
    const char* name;
    const char* ns;  // null: no name space
    const char* posix;
};
class NamedSharedMemoryName : public ::testing::TestWithParam<NameCase> {};

TEST_P(NamedSharedMemoryName, OnlyPlainNamesMakeAPosixName)
{
    const NameCase& c = GetParam();
    std::optional<j5_test::CScopedEnv> env;
    if (c.ns != nullptr)
        env.emplace("J5_SHM_NAMESPACE", c.ns);
    else
        ::unsetenv("J5_SHM_NAMESPACE");
    EXPECT_EQ(CNamedSharedMemory::PosixName(c.name), c.posix);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedSharedMemoryName,
    ::testing::Values(NameCase{"Plain", "j5_plus_daemon_key", nullptr, "/j5_plus_daemon_key"},
                      NameCase{"InNamespace", "j5_plus_daemon_key", "unit-2", "/unit-2.j5_plus_daemon_key"},
                      NameCase{"EmptyNamespace", "j5_plus_daemon_key", "", "/j5_plus_daemon_key"},
                      NameCase{"ParentFolder", "../etc", nullptr, ""}, NameCase{"Slash", "a/b", nullptr, ""},
                      NameCase{"Empty", "", nullptr, ""}, NameCase{"LeadingDot", ".hidden", nullptr, ""},
                      NameCase{"NamespaceWithSlash", "key", "../x", ""},
                      NameCase{"NamespaceWithBlank", "key", "a b", ""}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
