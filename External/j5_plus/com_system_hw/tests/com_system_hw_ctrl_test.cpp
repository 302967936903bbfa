#include "com_system/com_module_info.h"
#include "com_system/com_teds_data.h"
#include "com_system_hw/com_system_hw_ctrl.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace sysctrl = j5_plus::com_system_hw::com_system_hw_ctrl;
using j5_plus::com_system::CComModuleInfo;
using j5_plus::com_system::CComModuleInfoElm;
using j5_plus::com_system::CComTedsDataElm;
using j5_plus::com_system::CComTedsDataInfo;
using j5_plus::j5_hw::CJ5HwDevCtrl;
using UintArray = j5_plus::common::CDataArrayIntegerT<uint32_t>;

CComModuleInfo OneModule()
{
    CComModuleInfo info;
    CComModuleInfoElm elm;
    elm.SetModuleID(9);
    elm.SetModuleType(CComModuleInfoElm::MODULE_TYPE_INP8_GEN2);
    info.Add(elm);
    return info;
}

class ComSystemHwCtrl : public j5_test::TempDirTest {};

TEST_F(ComSystemHwCtrl, ModuleInfoFromTheEmulatorLeavesTheBoardFree)
{
    CComModuleInfo info = OneModule();
    ASSERT_TRUE(sysctrl::GetModuleInfo(&info, true));
    EXPECT_EQ(info.GetElmNum(), 0u) << "a fresh emulator carries no modules";
    CJ5HwDevCtrl probe;
    EXPECT_FALSE(probe.IsAttach()) << "the query kept the board";
    EXPECT_FALSE(std::filesystem::exists(m_dir / "hw_emu_key")) << "the emulator was left running";
    EXPECT_FALSE(sysctrl::GetModuleInfo(nullptr, true));
}

// While a test holds the board every query fails, leaves its target alone and does not
// disturb the holder.
TEST_F(ComSystemHwCtrl, QueriesFailWhileATestHoldsTheBoard)
{
    CJ5HwDevCtrl engine;
    ASSERT_TRUE(engine.SetEmulation(true));
    ASSERT_TRUE(engine.Attach(nullptr));
    CComModuleInfo info = OneModule();
    EXPECT_FALSE(sysctrl::GetModuleInfo(&info, true));
    EXPECT_EQ(info.GetElmNum(), 1u);
    CComTedsDataElm teds;
    EXPECT_FALSE(sysctrl::GetTedsData(9, 0, &teds, true));
    UintArray aModule;
    UintArray aCh;
    aModule.assign({9});
    aCh.assign({0});
    CComTedsDataInfo list;
    EXPECT_FALSE(sysctrl::GetTedsDataList(aModule, aCh, &list, true));
    EXPECT_TRUE(engine.IsAttach());
    EXPECT_TRUE(engine.InitAll(nullptr)) << "the holder's board was closed";
    EXPECT_TRUE(engine.Detach(nullptr));
}

TEST_F(ComSystemHwCtrl, TedsListsOfDifferentLengthsAreRefused)
{
    UintArray aModule;
    UintArray aCh;
    aModule.assign({9, 9, 9});
    aCh.assign({0, 1});
    CComTedsDataInfo list;
    EXPECT_FALSE(sysctrl::GetTedsDataList(aModule, aCh, &list, true));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "hw_emu_key"));
    EXPECT_FALSE(sysctrl::GetTedsDataList(aModule, aModule, nullptr, true));
    EXPECT_FALSE(sysctrl::GetTedsData(9, 0, nullptr, true));
}

// The board's own sensor sheets, on the rig of the board's module-scan tests.
TEST_F(ComSystemHwCtrl, SensorSheetsOfTheRig)
{
    const j5_test::CScopedEnv plant("J5_EMU_PLANT", std::string(J5_HW_TEST_DATA_DIR) + "/teds_rig.plant");
    CComTedsDataElm teds;
    ASSERT_TRUE(sysctrl::GetTedsData(3, 1, &teds, true));
    EXPECT_EQ(teds.GetModuleID(), 3);
    EXPECT_EQ(teds.GetTedsDataElmV10().GetSerialNumber(), 999999u);

    UintArray aModule;
    UintArray aCh;
    aModule.assign({1, 3});
    aCh.assign({6, 0});
    CComTedsDataInfo list;
    ASSERT_TRUE(sysctrl::GetTedsDataList(aModule, aCh, &list, true));
    ASSERT_EQ(list.GetElmNum(), 2u);
    EXPECT_EQ(list[0].GetChNo(), 6);
    EXPECT_EQ(list[1].GetModuleID(), -1) << "no chip there";
    CJ5HwDevCtrl probe;
    EXPECT_FALSE(probe.IsAttach());
}

}  // namespace
