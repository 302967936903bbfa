#include "j5_hw/dev_io.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;

// The device layer of this platform (no kernel driver) in the test's own folder.
class DevIoOnEmulator : public j5_test::TempDirTest {
protected:
    CDevIo m_dev;
};

TEST_F(DevIoOnEmulator, OpensTheEmulatorOnlyWhenAskedForEachOpening)
{
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.SetEmulation(true));
    ASSERT_TRUE(m_dev.Open(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_TRUE(m_dev.GetEmulation());

    std::string strDrv;
    std::string strIf;
    uint32_t ui32Drv = 0;
    uint32_t ui32If = 0;
    m_dev.GetDriverVersionString(&strDrv, &ui32Drv, &strIf, &ui32If);
    EXPECT_EQ(strDrv, "9.9.999.9");
    EXPECT_EQ(ui32Drv, 0x0909E709u);
    EXPECT_EQ(strIf, "0X270F");
    EXPECT_EQ(ui32If, 9999u);

    ASSERT_TRUE(m_dev.Close(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_FALSE(m_dev.GetEmulation()) << "the request is used up by the opening";

    // Without the request this platform has nothing to open.
    EXPECT_FALSE(m_dev.Open(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(m_dev.IsOpen());
}

TEST_F(DevIoOnEmulator, InitialisesAndAnswersTheVariantQueriesFromTheEmulator)
{
    ASSERT_TRUE(m_dev.SetEmulation(true));
    ASSERT_TRUE(m_dev.Open(nullptr));
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.InitDevice(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);

    EXPECT_EQ(m_dev.GetRespDelay(3, &eResult), 52u);
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);

    uint8_t ui8Sw = 0x5A;
    eResult = IO_RESULT_NONE;
    EXPECT_TRUE(m_dev.GetStatusSW(&ui8Sw, &eResult));
    EXPECT_EQ(ui8Sw, 0x5A) << "the emulator has no switch register";
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);

    bool bStop = true;
    EXPECT_TRUE(m_dev.GetStopSW(&bStop, &eResult));
    EXPECT_FALSE(bStop);
    DEV_IRREG_STOP eReason = DEV_IRREG_STOP_EMG_STOP;
    EXPECT_TRUE(m_dev.GetIfaceStat(&eReason, nullptr, &eResult));
    EXPECT_EQ(eReason, DEV_IRREG_STOP_NONE);

    uint32_t ui32Resp = 0;
    ASSERT_TRUE(m_dev.ExecCmd(true, 0x94030000u, &ui32Resp, &eResult));
    EXPECT_EQ(ui32Resp, 0x9603FFFFu);
    EXPECT_NE(m_dev.GetEvTimer(), nullptr);
    EXPECT_FALSE(m_dev.IsOutBuf24Bit());
    ASSERT_TRUE(m_dev.Close(nullptr));
}

}  // namespace
