#include "common/tests/serial_form_check.h"
#include "random/random_ctrl_data.h"

#include <gtest/gtest.h>

namespace {

using namespace j5_plus::random;
using j5_test::DataFile;
using DIRECTION = CRandomCtrlDataRorNbr::DIRECTION;

CRandomCtrlDataRorNbrExElm ExBand(uint32_t ui32SwTimes, int32_t i32Direction, double dFreq, bool bTurn,
                                  uint64_t ui64ElpTime, uint32_t ui32SwTimesAll)
{
    CRandomCtrlDataRorNbrExElm elm;
    elm.SetSwTimes(ui32SwTimes);
    elm.SetDirection(DIRECTION(i32Direction));
    elm.SetFreq(dFreq);
    elm.SetTurn(bTurn);
    elm.SetElpTime(ui64ElpTime);
    elm.SetSwTimesAll(ui32SwTimesAll);
    return elm;
}

// The record of ctrl_data_three_bands.hex.
CRandomCtrlData ThreeBands()
{
    CRandomCtrlData data;
    data.SetManopLevel(-3.0);
    data.SetManopLevelInc(1.0);
    data.SetLoopCnt(77);
    data.SetInElpCount(true);
    data.SetSampleCnt(1000000);
    data.SetElpTime(3600);
    data.SetManopLevelIncCtrl(0.5);
    data.SetDrvLimitPeak(8.0);
    data.SetDrvLimitCFSpec(3.0);
    CRandomCtrlDataRorNbr* pNbr = data.GetCtrlDataRorNbrPtr();
    pNbr->SetSwTimes(2);
    pNbr->SetDirection(DIRECTION(2));
    pNbr->SetFreq(100.0);
    pNbr->SetForceReverse(true);
    pNbr->SetTurn(true);
    pNbr->SetElpTime(120);
    pNbr->SetSwSpeedMag(1.0);
    pNbr->SetSwTimesAll(3);
    CRandomCtrlDataRorNbrEx* pEx = data.GetCtrlDataRorNbrExPtr();
    pEx->SetForceNextSweep(true);
    pEx->SetElpTime(60);
    pEx->SetSwSpeedMag(2.0);
    pEx->Add(ExBand(1, 1, 20.0, false, 10, 2));
    pEx->Add(ExBand(0, 2, 50.0, true, 0, 1));
    pEx->Add(CRandomCtrlDataRorNbrExElm());
    CRandomCtrlDataSorTones* pTones = data.GetCtrlDataSorTonesPtr();
    pTones->SetSwTimes(1);
    pTones->SetDirection(DIRECTION(2));
    pTones->SetFreq(80.0);
    pTones->SetToneEnb(true);
    pTones->SetElpTime(51200);
    pTones->SetSwSpeedMag(1.0);
    pTones->SetSwTimesAll(2);
    pTones->SetEnablePauseTicks(true);
    pTones->SetTurnPauseTicks(2560);
    return data;
}

TEST(RandomCtrlDataForm, DefaultRecordMatchesFixture)
{
    j5_test::ExpectSerialForm(CRandomCtrlData(), DataFile("ctrl_data_default.hex"));
}

TEST(RandomCtrlDataForm, ThreeBandsMatchFixtureWithDirectionsAsInt32)
{
    j5_test::ExpectSerialForm(ThreeBands(), DataFile("ctrl_data_three_bands.hex"));
}

TEST(RandomCtrlData, ClearKeepsTheBandsFreeDropsThem)
{
    CRandomCtrlData data = ThreeBands();
    data.Clear();
    ASSERT_EQ(data.GetCtrlDataRorNbrEx().GetElmNum(), 3u);
    EXPECT_EQ(data.GetCtrlDataRorNbrEx()[1], CRandomCtrlDataRorNbrExElm());
    EXPECT_EQ(data.GetCtrlDataRorNbr(), CRandomCtrlDataRorNbr());
    EXPECT_EQ(data.GetManopLevel(), 0.0);
    data.Free();
    EXPECT_EQ(data, CRandomCtrlData());

    CRandomCtrlData src = ThreeBands();
    CRandomCtrlData moved(std::move(src));
    EXPECT_EQ(moved, ThreeBands());
    EXPECT_EQ(src, CRandomCtrlData());
}

TEST(RandomCtrlData, BandListRefusesIndexesOutsideIt)
{
    CRandomCtrlDataRorNbrEx ex;
    EXPECT_FALSE(ex.Insert(0, CRandomCtrlDataRorNbrExElm()));
    EXPECT_EQ(ex.GetCtrlDataRorNbrExElmPtr(0), nullptr);
    ex.Add(ExBand(1, 1, 20.0, false, 0, 1));
    EXPECT_TRUE(ex.Insert(0, ExBand(2, 2, 30.0, false, 0, 2)));
    EXPECT_FALSE(ex.Change(2, CRandomCtrlDataRorNbrExElm()));
    EXPECT_EQ(ex.GetCtrlDataRorNbrExElmPtr(1)->GetFreq(), 20.0);
    EXPECT_EQ(ex.GetElmByIndex(2), CRandomCtrlDataRorNbrExElm());
}

}  // namespace
