#include "common/tests/serial_form_check.h"
#include "random/random_def_inp_ch.h"
#include "random/random_ope_stat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace j5_plus::random;
using j5_plus::com_random::CComRandomOpeStatTol;
using j5_test::Bytes;
using j5_test::DataFile;
using OPE_STAT = CRandomOpeStatHead::OPE_STAT;
using END_STAT = CRandomOpeStatHead::END_STAT;
using DIRECTION = CRandomOpeStatSorTones::DIRECTION;

// The head of ope_stat_head_full.hex.
CRandomOpeStatHead FullHead()
{
    CRandomOpeStatHead head;
    head.SetOpeStat(OPE_STAT(3));
    head.SetEndStat(END_STAT(501));
    head.SetLevelRef(true);
    head.SetCurrentTime(1700000000);
    head.SetLoopCount(1234);
    head.SetElapsed(600);
    head.SetAlarm(true);
    head.SetAbort(true);
    head.SetRealCpuLoad(0.25);
    head.SetPeakCpuLoad(0.5);
    head.SetCurLevel(-6.0);
    head.SetStable(true);
    head.SetLevelInc(1.5);
    head.SetInElpCount(true);
    head.SetSampleCount(0x100000002u);
    head.SetDataCancel(true);
    head.SetLevelSchedule(true);
    head.SetLevelScheduleTestTime(3600);
    head.SetLevelScheduleElmNum(4);
    head.SetLevelScheduleElmIndex(2);
    head.SetLevelScheduleElmElpTime(30);
    head.SetLevelScheduleElmTime(900);
    head.SetExcStartTime(1699999400);
    head.SetExcStartMsec(250);
    head.SetExcStopTime(1700000000);
    head.SetExcStopMsec(999);
    head.SetReadFrameMaxNum(5);
    head.SetReadFrameCurNum(2);
    head.SetReadFrameNum(8);
    head.SetWriteFrameMaxNum(6);
    head.SetWriteFrameCurNum(3);
    head.SetWriteFrameNum(8);
    return head;
}

CComRandomOpeStatTol TolStat(double dOutAlarm, bool bAlarm, double dOutAbort, bool bAbort)
{
    CComRandomOpeStatTol stat;
    stat.SetOutAlarm(dOutAlarm);
    stat.SetAlarm(bAlarm);
    stat.SetOutAbort(dOutAbort);
    stat.SetAbort(bAbort);
    return stat;
}

// The entry of ope_stat_inp_ch_two_ext.hex.
CRandomOpeStatInpCh ChannelWithTwoExt()
{
    CRandomOpeStatInpCh ch;
    ch.SetChIndex(3);
    ch.SetRms(2.5);
    ch.SetAlarmU(true);
    ch.SetAbortL(true);
    ch.SetLimitP(true);
    ch.SetInpChStat(CRandomOpeStatInpCh::INPCH_STAT(7));
    ch.SetAnaCh(true);
    ch.SetRespCf(4.0);
    ch.SetOpeStatTol(TolStat(0.5, true, 0.0, false));
    ch.Add(TolStat(1.0, true, 2.0, true));
    ch.Add(CComRandomOpeStatTol());
    ch.SetAbort(true);
    ch.SetShorted(true);
    return ch;
}

CRandomOpeStatSorTones Tones(size_t nTones)
{
    CRandomOpeStatSorTones tones;
    tones.SetTonesActive(true);
    tones.SetTonesBaseFreq(120.0);
    tones.SetDirection(DIRECTION(2));
    tones.SetSwSpeedMag(1.5);
    tones.SetCtrlState(CRandomOpeStatSorTones::CTRL_STAT_NO_EQU);
    for (size_t i = 0; i < nTones; ++i) {
        CRandomOpeStatSorToneElm tone;
        tone.SetRef(1.0 + static_cast<double>(i));
        tone.SetToneB4Index(static_cast<int32_t>(i) - 1);
        tone.SetToneIndex(static_cast<int32_t>(i));
        tones.Add(tone);
    }
    return tones;
}

// A status with every part in use.
CRandomOpeStat FullStatus()
{
    CRandomOpeStat stat;
    stat.SetOpeStatHead(FullHead());
    stat.GetOpeStatRefPtr()->SetRms(3.0);
    stat.GetOpeStatRefPtr()->SetLimit(true);
    stat.GetOpeStatRespPtr()->SetRms(2.9);
    stat.GetOpeStatRespPtr()->SetAlarmR(true);
    stat.GetOpeStatRespPtr()->Add(TolStat(0.0, false, 5.0, true));
    stat.GetOpeStatDrivePtr()->SetCf(4.5);
    stat.Add(ChannelWithTwoExt());
    CRandomOpeStatInpCh second;
    second.SetChIndex(5);
    stat.Add(second);
    stat.GetOpeStatRorNbrPtr()->SetNbrBaseFreq(200.0);
    stat.GetOpeStatRorNbrPtr()->SetRemainTime(-1);
    stat.GetOpeStatRorNbrPtr()->Add(TolStat(1.0, true, 0.0, false));
    CRandomOpeStatRorNbrExElm band;
    band.SetNbrFreq(60.0);
    band.SetTurnPauseElp(-3);
    stat.GetOpeStatRorNbrExPtr()->Add(band);
    stat.GetOpeStatRorNbrExPtr()->Add(CRandomOpeStatRorNbrExElm());
    stat.SetOpeStatSorTones(Tones(3));
    return stat;
}

TEST(RandomOpeStatForm, DefaultStatusMatchesFixture)
{
    j5_test::ExpectSerialForm(CRandomOpeStat(), DataFile("ope_stat_default.hex"));
}

TEST(RandomOpeStatForm, FullHeadMatchesFixture)
{
    j5_test::ExpectSerialForm(FullHead(), DataFile("ope_stat_head_full.hex"));
}

TEST(RandomOpeStatForm, ChannelStatesPrecedeItsAbortAndShortedBytes)
{
    j5_test::ExpectSerialForm(ChannelWithTwoExt(), DataFile("ope_stat_inp_ch_two_ext.hex"));
}

TEST(RandomOpeStatForm, HeadVersionDecidesWhetherTheDmaFiguresFollow)
{
    const Bytes v2 = DataFile("ope_stat_head_full.hex");
    // Version 1: 139 bytes, the DMA figures stay 0.
    Bytes v1(v2.begin(), v2.begin() + 139);
    v1[0] = 1;
    j5_plus::common::CSerialData in1 = j5_test::Received(v1);
    CRandomOpeStatHead head = FullHead();
    ASSERT_TRUE(head.Serialize(&in1));
    CRandomOpeStatHead expected = FullHead();
    for (auto pfn : {&CRandomOpeStatHead::SetReadFrameMaxNum, &CRandomOpeStatHead::SetReadFrameCurNum,
                     &CRandomOpeStatHead::SetReadFrameNum, &CRandomOpeStatHead::SetWriteFrameMaxNum,
                     &CRandomOpeStatHead::SetWriteFrameCurNum, &CRandomOpeStatHead::SetWriteFrameNum})
        (expected.*pfn)(0);
    EXPECT_EQ(head, expected);

    // Later versions read like version 2; this one writes 2 again.
    Bytes v3 = v2;
    v3[0] = 3;
    j5_plus::common::CSerialData in3 = j5_test::Received(v3);
    ASSERT_TRUE(head.Serialize(&in3));
    EXPECT_EQ(head, FullHead());
    EXPECT_EQ(in3.GetRemainSize(), 0u);
}

TEST(RandomOpeStatForm, PopulatedStatusRoundTripsAndEveryCutClears)
{
    const CRandomOpeStat stat = FullStatus();
    CRandomOpeStat writer(stat);
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(writer.Serialize(&out));
    // 442 empty, plus 22 per response state, 118 and 74 for the channels, 22 per band state,
    // 70 per band and 48 per tone.
    EXPECT_EQ(out.GetDataSize(), 442u + 22 + 118 + 74 + 22 + 2 * 70 + 3 * 48);
    j5_test::ExpectSerialForm(stat, j5_test::Content(out));
}

// Sizes of the written forms: fixed records, and lists at their element sizes.
struct SizeCase {
    const char* name;
    Bytes (*write)();
    size_t nSize;
};

template <typename T>
Bytes Written(T obj)
{
    j5_plus::common::CSerialData out;
    EXPECT_TRUE(obj.Serialize(&out));
    return j5_test::Content(out);
}

class RandomOpeStatSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(RandomOpeStatSize, WrittenFormHasItsSize)
{
    EXPECT_EQ(GetParam().write().size(), GetParam().nSize);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomOpeStatSize,
    ::testing::Values(SizeCase{"Head", [] { return Written(CRandomOpeStatHead()); }, 145},
                      SizeCase{"Reference", [] { return Written(CRandomOpeStatRef()); }, 21},
                      SizeCase{"Drive", [] { return Written(CRandomOpeStatDrive()); }, 21},
                      SizeCase{"ResponseWithTwoStates",
                               [] {
                                   CRandomOpeStatResp resp;
                                   resp.Add(CComRandomOpeStatTol());
                                   resp.Add(CComRandomOpeStatTol());
                                   return Written(resp);
                               },
                               48 + 2 * 22},
                      SizeCase{"ChannelWithoutStates", [] { return Written(CRandomOpeStatInpCh()); }, 74},
                      SizeCase{"BandSetWithOneState",
                               [] {
                                   CRandomOpeStatRorNbr nbr;
                                   nbr.Add(CComRandomOpeStatTol());
                                   return Written(nbr);
                               },
                               72 + 22},
                      SizeCase{"BandsWithTwo",
                               [] {
                                   CRandomOpeStatRorNbrEx ex;
                                   ex.Add(CRandomOpeStatRorNbrExElm());
                                   ex.Add(CRandomOpeStatRorNbrExElm());
                                   return Written(ex);
                               },
                               43 + 2 * 70},
                      SizeCase{"TonesWithoutTones", [] { return Written(CRandomOpeStatSorTones()); }, 80},
                      SizeCase{"TonesWithThree", [] { return Written(Tones(3)); }, 80 + 3 * 48}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomOpeStatTones, DefaultEndsInUnitCodeOneAndNoTones)
{
    const Bytes bytes = Written(CRandomOpeStatSorTones());
    ASSERT_EQ(bytes.size(), 80u);
    // UnitCode 1, CtrlState 0, tone count 0
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("01 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
                                                     "00 00 00 00 00 00 00 00"),
                                   Bytes(bytes.begin() + 56, bytes.end())));
    EXPECT_EQ(CRandomOpeStatSorTones().GetUnitCode(), j5_plus::common::CUnitCtrl::UNIT_CODE_NONE);
}

TEST(RandomOpeStatTones, ClearKeepsTheTonesFreeDropsThemAndReadingTakesTheStreamsCount)
{
    CRandomOpeStatSorTones tones = Tones(5);
    tones.SetUnitCode(j5_plus::common::CUnitCtrl::UNIT_CODE(0x10002));
    tones.Clear();
    ASSERT_EQ(tones.GetElmNum(), 5u);
    for (uint64_t i = 0; i < 5; ++i)
        EXPECT_EQ(tones[i], CRandomOpeStatSorToneElm());
    EXPECT_EQ(tones.GetUnitCode(), j5_plus::common::CUnitCtrl::UNIT_CODE_NONE);
    tones.Free();
    EXPECT_EQ(tones.GetElmNum(), 0u);

    j5_plus::common::CSerialData in = j5_test::Received(Written(Tones(3)));
    CRandomOpeStatSorTones five = Tones(5);
    ASSERT_TRUE(five.Serialize(&in));
    EXPECT_EQ(five, Tones(3));
}

TEST(RandomOpeStatList, IndexesOutsideTheListAreRefused)
{
    CRandomOpeStat stat;
    EXPECT_FALSE(stat.Insert(0, CRandomOpeStatInpCh()));
    EXPECT_EQ(stat.GetOpeStatInpChPtr(0), nullptr);
    stat.Add(ChannelWithTwoExt());
    EXPECT_FALSE(stat.Change(1, CRandomOpeStatInpCh()));
    EXPECT_NE(stat.GetOpeStatInpChPtr(0), nullptr);
    EXPECT_EQ(stat.GetOpeStatInpChPtr(1), nullptr);
    EXPECT_EQ(stat.GetElmByIndex(9), CRandomOpeStatInpCh());
    stat[9].SetRms(1.0);  // names no entry: lost
    stat.DeleteElmByIndex(9);
    EXPECT_EQ(stat.GetElmNum(), 1u);

    CRandomOpeStatInpCh ch = ChannelWithTwoExt();
    EXPECT_EQ(ch.GetOpeStatTolExtPtr(2), nullptr);
    EXPECT_FALSE(ch.Insert(2, CComRandomOpeStatTol()));
    EXPECT_TRUE(ch.Insert(0, TolStat(9.0, false, 0.0, false)));
    EXPECT_EQ(ch.GetOpeStatTolExtPtr(0)->GetOutAlarm(), 9.0);
    CRandomOpeStatSorTones tones;
    EXPECT_EQ(tones.GetOpeStatSorToneElmPtr(0), nullptr);
    CRandomOpeStatRorNbrEx ex;
    EXPECT_EQ(ex.GetOpeStatRorNbrExElmPtr(0), nullptr);
    CRandomOpeStatRorNbr nbr;
    EXPECT_EQ(nbr.GetOpeStatTolNbrPtr(0), nullptr);
}

TEST(RandomOpeStat, ClearKeepsTheEntriesFreeEmptiesEveryPart)
{
    CRandomOpeStat stat = FullStatus();
    stat.Clear();
    ASSERT_EQ(stat.GetElmNum(), 2u);
    EXPECT_EQ(stat[0].GetChIndex(), 3u);  // the channel's position survives a clear
    EXPECT_EQ(stat[0].GetElmNum(), 2u);
    EXPECT_FALSE(stat[0].GetOpeStatTolExtPtr(0)->GetAlarm());
    EXPECT_EQ(stat.GetOpeStatSorTones().GetElmNum(), 3u);
    EXPECT_EQ(stat.GetOpeStatHead(), CRandomOpeStatHead());

    // Freed, the status is as constructed: no entry and no tone or band left in any part.
    stat.Free();
    EXPECT_EQ(stat, CRandomOpeStat());

    CRandomOpeStat src = FullStatus();
    CRandomOpeStat moved(std::move(src));
    EXPECT_EQ(moved, FullStatus());
    EXPECT_EQ(src, CRandomOpeStat());
    CRandomOpeStat assigned;
    assigned = moved;
    EXPECT_EQ(assigned, moved);
}

TEST(RandomOpeStat, ReadingIntoAUsedStatusGivesExactlyTheStreamsEntries)
{
    CRandomOpeStat small;
    CRandomOpeStatInpCh ch;
    ch.SetChIndex(1);
    small.Add(ch);
    j5_plus::common::CSerialData in = j5_test::Received(Written(small));
    CRandomOpeStat target = FullStatus();
    ASSERT_TRUE(target.Serialize(&in));
    EXPECT_EQ(target, small);
}

TEST(RandomOpeStatInpCh, BuiltFromItsChannelOneStatePerExtendedBand)
{
    CRandomOpeStatInpCh ch = ChannelWithTwoExt();
    CRandomDefInpChElm elm;
    ASSERT_TRUE(ch.CreateOpeStat(elm));  // no own PSD: no state
    EXPECT_EQ(ch, CRandomOpeStatInpCh());

    j5_plus::com_random::CComRandomDefInpChPsd psd;
    elm.SetDefInpChPsd(psd);
    ch = ChannelWithTwoExt();
    EXPECT_FALSE(ch.CreateOpeStat(elm));  // an own PSD without its tolerance
    EXPECT_EQ(ch, CRandomOpeStatInpCh());

    j5_plus::com_random::CComRandomDefTol tol;
    tol.Add(j5_plus::com_random::CComRandomDefTolExt());
    tol.Add(j5_plus::com_random::CComRandomDefTolExt());
    tol.Add(j5_plus::com_random::CComRandomDefTolExt());
    psd.SetDefTol(tol);
    elm.SetDefInpChPsd(psd);
    ASSERT_TRUE(ch.CreateOpeStat(elm));
    ASSERT_EQ(ch.GetElmNum(), 3u);
    EXPECT_EQ(ch[2], CComRandomOpeStatTol());
    EXPECT_EQ(ch.GetChIndex(), 0u);  // the caller's to set
}

struct FlagCase {
    const char* name;
    void (*set)(CRandomOpeStatInpCh&);
    bool bAlarm;
    bool bAbort;
};

class RandomOpeStatInpChFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(RandomOpeStatInpChFlags, AlarmAndAbortSummaries)
{
    CRandomOpeStatInpCh ch;
    ch.Add(CComRandomOpeStatTol());
    GetParam().set(ch);
    EXPECT_EQ(ch.IsAlarmExist(), GetParam().bAlarm);
    EXPECT_EQ(ch.IsAbortExist(), GetParam().bAbort);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomOpeStatInpChFlags,
    ::testing::Values(
        FlagCase{"Nothing", [](CRandomOpeStatInpCh&) {}, false, false},
        FlagCase{"RmsAlarm", [](CRandomOpeStatInpCh& c) { c.SetAlarmL(true); }, true, false},
        FlagCase{"RmsAbort", [](CRandomOpeStatInpCh& c) { c.SetAbortR(true); }, false, true},
        FlagCase{"BandAlarm", [](CRandomOpeStatInpCh& c) { c.GetOpeStatTolPtr()->SetAlarm(true); }, true,
                 false},
        FlagCase{"ExtendedBandAbort",
                 [](CRandomOpeStatInpCh& c) { c.GetOpeStatTolExtPtr(0)->SetAbort(true); }, false, true},
        // The level abort of the channel is reported on its own.
        FlagCase{"LevelAbortNotCounted", [](CRandomOpeStatInpCh& c) { c.SetAbort(true); }, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
