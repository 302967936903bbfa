#include "j5_plusd_library/shared_memory_ctrl.h"
#include "support/bytes.h"
#include "support/shm_namespace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using j5_plus::common::CNamedSharedMemory;
using j5_plus::j5_plusd_library::CSharedMemoryCtrl;
using j5_plus::j5_plusd_library::kDaemonPageKey;
using j5_plus::j5_plusd_library::kDaemonPageSize;

class SharedMemoryCtrl : public ::testing::Test {
protected:
    static j5_test::Bytes Fixture(const char* pszName)
    {
        return j5_test::HexFile(std::string(J5_TEST_DATA_DIR) + "/" + pszName);
    }

    static void Fill(const CNamedSharedMemory& page, const j5_test::Bytes& bytes)
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            CNamedSharedMemory::StoreByte(page.Data() + i, bytes[i]);
    }

    j5_test::CScopedShmNamespace m_ns;
};

// The control daemon's side is played by a plain mapping of the page, filled from the
// fixture; what the device daemon writes back is compared with the second fixture.
TEST_F(SharedMemoryCtrl, ReadsAndWritesThePageByItsByteLayout)
{
    CSharedMemoryCtrl ctrl;
    ASSERT_TRUE(ctrl.SharedMemoryInit());
    CNamedSharedMemory peer;
    ASSERT_TRUE(peer.Open(kDaemonPageKey, kDaemonPageSize));
    EXPECT_TRUE(j5_test::SameBytes(j5_test::Bytes(kDaemonPageSize, 0), peer.Data(), kDaemonPageSize));

    ASSERT_TRUE(ctrl.SharedMemoryRead());
    EXPECT_FALSE(ctrl.IsVibCtrldAlive());
    EXPECT_FALSE(ctrl.IsVibCtrldControl());

    const j5_test::Bytes published = Fixture("daemon_page_published.hex");
    ASSERT_EQ(published.size(), kDaemonPageSize);
    Fill(peer, published);
    // The copies change only with a read.
    EXPECT_FALSE(ctrl.IsVibCtrldAlive());
    ASSERT_TRUE(ctrl.SharedMemoryRead());
    EXPECT_TRUE(ctrl.IsVibCtrldAlive());
    EXPECT_TRUE(ctrl.IsVibCtrldControl());

    ASSERT_TRUE(ctrl.SetVibCtrldAlive(false));
    ASSERT_TRUE(ctrl.SetOpeStop(true));
    EXPECT_TRUE(j5_test::SameBytes(Fixture("daemon_page_stop_asked.hex"), peer.Data(), kDaemonPageSize));
    // The copies stay as read until the next read.
    EXPECT_TRUE(ctrl.IsVibCtrldAlive());
    ASSERT_TRUE(ctrl.SharedMemoryRead());
    EXPECT_FALSE(ctrl.IsVibCtrldAlive());
}

TEST_F(SharedMemoryCtrl, InitTakesOverAPageLeftUnderTheNameAndZeroesIt)
{
    CNamedSharedMemory left;
    ASSERT_TRUE(left.Create(kDaemonPageKey, kDaemonPageSize));
    Fill(left, j5_test::Bytes(kDaemonPageSize, 1));

    CSharedMemoryCtrl ctrl;
    ASSERT_TRUE(ctrl.SharedMemoryInit());
    EXPECT_TRUE(j5_test::SameBytes(j5_test::Bytes(kDaemonPageSize, 0), left.Data(), kDaemonPageSize));
}

TEST_F(SharedMemoryCtrl, ThePageNameGoesWithTheDeviceDaemonWhileAPeerKeepsItsMapping)
{
    CNamedSharedMemory peer;
    {
        CSharedMemoryCtrl ctrl;
        ASSERT_TRUE(ctrl.SharedMemoryInit());
        ASSERT_TRUE(peer.Open(kDaemonPageKey, kDaemonPageSize));
        ASSERT_TRUE(ctrl.SetOpeStop(true));
    }
    EXPECT_FALSE(peer.IsNameCurrent());
    EXPECT_EQ(CNamedSharedMemory::LoadByte(peer.Data() + 3), 1);
    CNamedSharedMemory late;
    EXPECT_FALSE(late.Open(kDaemonPageKey, kDaemonPageSize));
}

TEST_F(SharedMemoryCtrl, WithoutAPageEveryAccessFailsAndTheDetachSaysSo)
{
    ::testing::internal::CaptureStderr();
    {
        CSharedMemoryCtrl ctrl;
        EXPECT_FALSE(ctrl.SharedMemoryRead());
        EXPECT_FALSE(ctrl.SetVibCtrldAlive(false));
        EXPECT_FALSE(ctrl.SetOpeStop(true));
        EXPECT_FALSE(ctrl.IsVibCtrldAlive());
    }
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(strErr.find("CSharedMemoryCtrl::LclSharedMemoryDetach() Error! UnmapViewOfFile() error."),
              std::string::npos)
        << strErr;
}

TEST_F(SharedMemoryCtrl, AnUnusableNameFailsInitWithTheCreateLine)
{
    j5_test::CScopedEnv badSpace("J5_SHM_NAMESPACE", "no/such");
    ::testing::internal::CaptureStderr();
    {
        CSharedMemoryCtrl ctrl;
        EXPECT_FALSE(ctrl.SharedMemoryInit());
        EXPECT_FALSE(ctrl.SharedMemoryRead());
    }
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(strErr.find("CSharedMemoryCtrl::LclSharedMemoryAttach() Error! CreateFileMapping() error."),
              std::string::npos)
        << strErr;
}

}  // namespace
