#include "com_system/com_module_info.h"
#include "com_system/com_teds_data.h"
#include "j5_hw/dev_io.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include "Platform/BoardEmulator/plant_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;
using j5_plus::com_system::CComModuleInfo;
using j5_plus::com_system::CComModuleInfoElm;
using j5_plus::com_system::CComTedsDataElm;

const std::string kRig = std::string(J5_TEST_DATA_DIR) + "/teds_rig.plant";

// The emulated board of the rig file, opened and initialised in the test's own folder.
class DevIoRig : public j5_test::TempDirTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dev.SetEmulation(true));
        IO_RESULT eResult = IO_RESULT_NONE;
        ASSERT_TRUE(m_dev.Open(&eResult)) << eResult;
        ASSERT_TRUE(m_dev.InitDeviceForTeds(&eResult)) << eResult;
    }
    void TearDown() override { EXPECT_TRUE(m_dev.Close(nullptr)); }

    static std::vector<std::pair<int32_t, int32_t>> Ids(const CComModuleInfo& info)
    {
        std::vector<std::pair<int32_t, int32_t>> v;
        for (uint64_t i = 0; i < info.GetElmNum(); ++i)
            v.emplace_back(info[i].GetModuleID(), static_cast<int32_t>(info[i].GetModuleType()));
        return v;
    }

    const j5_test::CScopedEnv m_plant{"J5_EMU_PLANT", kRig};
    CDevIo m_dev;
};

TEST_F(DevIoRig, ScanFindsTheRigsModulesUntilTheBoardObjectNamesItsOwn)
{
    CComModuleInfo info;
    int32_t i32Contact = -1;
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.GetModuleConfig(&info, &i32Contact, &eResult)) << eResult;
    EXPECT_EQ(Ids(info),
              (std::vector<std::pair<int32_t, int32_t>>{{3, 0x20201}, {1, 0x20203}, {7, 0x20101}}));
    EXPECT_EQ(i32Contact, -1) << "the emulated board has no contact module";
    uint32_t ui32Ver = 0;
    ASSERT_TRUE(m_dev.GetFpgaVersion(1, &ui32Ver, &eResult));
    EXPECT_EQ(ui32Ver, 0xFFFFu);

    CComModuleInfo own;
    CComModuleInfoElm elm;
    elm.SetModuleID(12);
    elm.SetModuleType(CComModuleInfoElm::MODULE_TYPE_IO4_GEN2);
    own.Add(elm);
    m_dev.SetEmuModuleInfo(own);
    ASSERT_TRUE(m_dev.GetModuleConfig(&info, &i32Contact, &eResult));
    EXPECT_EQ(Ids(info), (std::vector<std::pair<int32_t, int32_t>>{{12, 0x20201}}));
}

TEST_F(DevIoRig, ReadsEveryChipAndClearsWhereThereIsNone)
{
    plat_emu::PlantFile file;
    std::string strWhy;
    ASSERT_TRUE(plat_emu::LoadPlantFile(kRig, &file, &strWhy)) << strWhy;
    const plat_emu::PlantTedsChip* p14 = plat_emu::FindTedsChip(file, 3, 1);
    const plat_emu::PlantTedsChip* p2D = plat_emu::FindTedsChip(file, 1, 6);
    ASSERT_TRUE(p14 != nullptr && p2D != nullptr);

    // A programmed chip: the application register comes before the memory.
    std::vector<uint8_t> image(p14->aui8AppReg.begin(), p14->aui8AppReg.end());
    image.insert(image.end(), p14->aui8Memory.begin(), p14->aui8Memory.end());
    CComTedsDataElm expected;
    ASSERT_TRUE(expected.ConvertToTedsDataElm(0x14, image.data(), static_cast<uint32_t>(image.size())));
    expected.SetModuleID(3);
    expected.SetChNo(1);

    CComTedsDataElm elm;
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.GetTedsData(3, 1, &elm, &eResult)) << eResult;
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_TRUE(elm == expected);
    EXPECT_EQ(elm.GetTedsDataElmV10().GetSerialNumber(), 999999u);
    EXPECT_EQ(elm.GetTedsDataElmV10().GetModelNumber(), 4660u);

    ASSERT_TRUE(m_dev.GetTedsData(1, 6, &elm, &eResult)) << eResult;
    EXPECT_EQ(elm.GetFamily(), 0x2D);
    EXPECT_EQ(elm.GetModuleID(), 1);
    EXPECT_EQ(elm.GetChNo(), 6);
    EXPECT_EQ(elm.GetTedsDataElmV10().GetSerialNumber(), 999999u);

    // A blank chip, a channel without a chip and a module without chips.
    for (const auto& [ui32Module, ui32Ch] :
         std::vector<std::pair<uint32_t, uint32_t>>{{3, 2}, {3, 0}, {7, 0}}) {
        elm = expected;
        ASSERT_TRUE(m_dev.GetTedsData(ui32Module, ui32Ch, &elm, &eResult)) << ui32Module << "/" << ui32Ch;
        EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
        EXPECT_TRUE(elm == CComTedsDataElm()) << ui32Module << "/" << ui32Ch;
    }

    // The first chip again, after the others: each reading selects its own channel.
    ASSERT_TRUE(m_dev.GetTedsData(3, 1, &elm, &eResult));
    EXPECT_TRUE(elm == expected);
}

}  // namespace
