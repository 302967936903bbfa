#include "Platform/TestDriver/message_box_script.h"
#include "Platform/TestDriver/virtual_clock.h"
#include "Platform/Win/win_sync.h"
#include "Platform/Win/win_thread.h"
#include "Platform/Win/win_time.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

DWORD PollEvery100Ms(LPVOID p)
{
    auto* pRounds = static_cast<std::atomic<int>*>(p);
    while (pRounds->load() < 5) {
        Sleep(100);
        ++*pRounds;
    }
    return 0;
}

TEST(VirtualClock, DrivesAPollingLoopWithoutRealWaiting)
{
    plat_testdriver::CVirtualClock clock(5000);
    EXPECT_EQ(GetTickCount64(), 5000U);
    std::atomic<int> nRounds{0};
    HANDLE t = CreateThread(nullptr, 0, PollEvery100Ms, &nRounds, 0, nullptr);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(plat_testdriver::CVirtualClock::WaitForBlockedThreads(1));
    EXPECT_TRUE(clock.AdvanceUntil([&] { return WaitForSingleObject(t, 0) == WAIT_OBJECT_0; }, 100, 100000));
    EXPECT_EQ(nRounds.load(), 5);
    EXPECT_EQ(clock.NowMs(), 5500U);  // one round per step: every step reached the sleeping thread
    CloseHandle(t);
}

TEST(VirtualClock, PlacesTheTickWrap)
{
    plat_testdriver::CVirtualClock clock;
    clock.SetTickWrapIn(10);
    const DWORD dwStart = GetTickCount();
    EXPECT_EQ(dwStart, 0xFFFFFFF6U);
    clock.Advance(1000);
    EXPECT_LT(GetTickCount(), dwStart);
    EXPECT_EQ(GetTickCount() - dwStart, 1000U);
}

TEST(VirtualClock, WallClockStartsWhereAsked)
{
    plat_testdriver::CVirtualClock clock(0, plat_testdriver::CVirtualClock::kDefaultWallUnixMs);
    SYSTEMTIME st{};
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 1);
    EXPECT_EQ(st.wHour, 0);
}

TEST(MessageBoxScript, PlaysAnswersInOrderAndRecordsTexts)
{
    plat_testdriver::CMessageBoxScript script;
    script.Answer(IDNO);
    script.AnswerDefault();
    EXPECT_EQ(MessageBoxW(nullptr, u"上書きしますか?", u"確認", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, u"second", nullptr, MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, u"unplanned", nullptr, MB_OK), IDOK);
    EXPECT_EQ(script.ShownTexts(),
              (std::vector<std::u16string>{u"上書きしますか?", u"second", u"unplanned"}));
    EXPECT_EQ(script.UnexpectedCount(), 1U);
    EXPECT_EQ(script.PendingAnswers(), 0U);
    const auto shown = script.ShownBoxes();
    EXPECT_EQ(shown[0].caption, u"確認");
    EXPECT_EQ(shown[0].uType, MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(shown[0].bButtonExists);
    script.Answer(IDYES);  // a button an OK box does not have
    MessageBoxW(nullptr, u"ok only", nullptr, MB_OK);
    EXPECT_FALSE(script.ShownBoxes().back().bButtonExists);
}

TEST(MessageBoxScript, PutsThePreviousHandlerBack)
{
    {
        plat_testdriver::CMessageBoxScript outer;
        {
            plat_testdriver::CMessageBoxScript inner;
            inner.Answer(IDRETRY);
            EXPECT_EQ(MessageBoxW(nullptr, u"x", nullptr, MB_RETRYCANCEL | MB_DEFBUTTON2), IDRETRY);
        }
        outer.Answer(IDCANCEL);
        EXPECT_EQ(MessageBoxW(nullptr, u"y", nullptr, MB_RETRYCANCEL), IDCANCEL);
        EXPECT_EQ(outer.ShownTexts(), std::vector<std::u16string>{u"y"});
    }
}

}  // namespace
