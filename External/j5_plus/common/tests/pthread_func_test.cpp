#include "common/pthread_func.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace j5_plus::common::pthread_func;

TEST(PthreadFunc, ThreadIdIsTheKernelsThreadId)
{
    const uint32_t idMain = GetThreadId();
    EXPECT_EQ(idMain, static_cast<uint32_t>(::syscall(SYS_gettid)));
    uint32_t idOther = 0;
    std::thread t([&] { idOther = GetThreadId(); });
    t.join();
    EXPECT_NE(idOther, 0u);
    EXPECT_NE(idOther, idMain);
}

// With or without the rights, the request succeeds and the thread runs on; without them
// the process says so once, however often threads ask.
TEST(PthreadFunc, PriorityRequestsFallBackQuietly)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    std::thread t([] {
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(SetThreadPriorityFifo(PRIORITY_FIFO_HIGH));
            int iPolicy = -1;
            sched_param param{};
            ASSERT_EQ(::pthread_getschedparam(::pthread_self(), &iPolicy, &param), 0);
            EXPECT_TRUE(iPolicy == SCHED_FIFO || iPolicy == SCHED_OTHER) << iPolicy;
            EXPECT_TRUE(SetThreadPriorityOther(PRIORITY_OTHER_HIGH));
            EXPECT_TRUE(SetThreadPriorityOther(PRIORITY_OTHER_NORMAL));
            ASSERT_EQ(::pthread_getschedparam(::pthread_self(), &iPolicy, &param), 0);
            EXPECT_EQ(iPolicy, SCHED_OTHER);
        }
    });
    t.join();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    size_t nLines = 0;
    for (char ch : out)
        nLines += ch == '\n' ? 1 : 0;
    EXPECT_LE(nLines, 1u) << out;
    if (nLines == 1) {
        EXPECT_NE(out.find("[Trace] "), std::string::npos) << out;
    }
}

TEST(PthreadFunc, SignalMaskIsLeftAlone)
{
    sigset_t before;
    sigset_t after;
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &before), 0);
    EXPECT_TRUE(SetThreadSigMask());
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &after), 0);
    for (int iSig = 1; iSig < SIGRTMIN; ++iSig)
        EXPECT_EQ(::sigismember(&before, iSig), ::sigismember(&after, iSig)) << iSig;
}

}  // namespace
