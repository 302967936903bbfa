// The controller's messages as the broker stores them: keys, kinds, order and conditions.

#include "link_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <list>
#include <set>

namespace {

using namespace wrx_test;
using j5_plus::common::CDataArrayBool;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayIntegerT;
using j5_plus::wrx_ctrl::CWrxCtrlSelfCheckDef;
using j5_plus::wrx_ctrl::CWrxCtrlTestSchedule;
namespace mc = j5_plus::micro_protocol_client::messageconst;

constexpr double M = CWrxCtrl::sm_dNoValue;

// A link without the manager: every put waits for its acknowledgement, so a message is stored
// once its Send returns.
class MessageTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(Begin(false));
    }

    // A status with every optional value absent, then `change` applied to the arguments.
    struct StatusArgs {
        int64_t i64TimeStamp = 1700000000;
        std::string strTestFile = "run.dat";
        int64_t i64StartSec = 0;
        int32_t i32StartMs = -1;
        double dFreq = M, dRef = M, dResp = M, dDrive = M, dLevel = M, dError = M, dProgress = M;
        double dKurtosis = M, dSkewness = M, dMeasTime = M, dExecProgress = M;
        int64_t i64Cycle = -1, i64Elapsed = -1, i64Rest = -1, i64Repeat = -1, i64LevelSchedule = -1,
                i64PeakNo = -1;
        int64_t i64SearchStat = -1, i64FullCur = -1, i64CurDrive = -1, i64CurRepeat = -1;
    };

    bool SendStatus(const StatusArgs& a)
    {
        return m_link.SendJ5Status(
            a.i64TimeStamp, 0x40000, 3, a.strTestFile, 2, 0, a.i64StartSec, a.i32StartMs, true, false, false,
            a.dFreq, a.dRef, 0xA0000, a.dResp, 0xA0001, a.dDrive, a.dLevel, a.i64Cycle, a.i64Elapsed,
            a.i64Rest, a.dError, a.dProgress, a.i64Repeat, 5, true, a.i64LevelSchedule, 1, 2, 3, 4,
            a.i64PeakNo, 6, a.i64SearchStat, a.dKurtosis, a.dSkewness, a.dMeasTime, true, a.i64FullCur, 7,
            a.i64CurDrive, 8, a.i64CurRepeat, 9, a.dExecProgress);
    }

    std::vector<std::string> StatusKeys() const { return KeysOf(Stored(":j5:1:j5status")); }
};

const std::vector<std::string> kAlwaysKeys = {"time_stamp", "app_tyep",    "test_kind", "test_file",
                                              "ope_stat",   "end_stat",    "vibration", "pause",
                                              "turn_pause", "obs_acquired"};

TEST_F(MessageTest, StatusWithEveryOptionalValueAbsent)
{
    ASSERT_TRUE(SendStatus({}));
    EXPECT_EQ(StatusKeys(), kAlwaysKeys);
    const CMessageData status = Stored(":j5:1:j5status");
    CMessageData v;
    ASSERT_TRUE(status.GetEntry("app_tyep", &v, nullptr));
    EXPECT_EQ(v.GetIntegerData(), 0x40000);
    ASSERT_TRUE(status.GetEntry("time_stamp", &v, nullptr));
    EXPECT_EQ(v.GetIntegerData(), 1700000000);
}

TEST_F(MessageTest, StatusWithEveryOptionalValueGiven)
{
    StatusArgs a;
    a.i64StartSec = 1700000000;
    a.i32StartMs = 250;
    a.dFreq = a.dRef = a.dResp = a.dDrive = a.dLevel = a.dError = a.dProgress =
        -1.0;  // negative doubles are values
    a.dKurtosis = a.dSkewness = a.dMeasTime = a.dExecProgress = 0.5;
    a.i64Cycle = a.i64Elapsed = a.i64Rest = a.i64Repeat = a.i64LevelSchedule = a.i64PeakNo = 0;
    a.i64SearchStat = a.i64FullCur = a.i64CurDrive = a.i64CurRepeat = 0;
    ASSERT_TRUE(SendStatus(a));
    EXPECT_EQ(StatusKeys(), (std::vector<std::string>{"time_stamp",
                                                      "app_tyep",
                                                      "test_kind",
                                                      "test_file",
                                                      "ope_stat",
                                                      "end_stat",
                                                      "start_time",
                                                      "vibration",
                                                      "pause",
                                                      "turn_pause",
                                                      "freq",
                                                      "ref",
                                                      "ref_unit",
                                                      "resp",
                                                      "resp_unit",
                                                      "drive",
                                                      "level",
                                                      "cycle",
                                                      "elapsed_time",
                                                      "rest_time",
                                                      "error",
                                                      "progress",
                                                      "repeat",
                                                      "repeat_denomi",
                                                      "repeat_infinity",
                                                      "level_schedule",
                                                      "level_schedule_index",
                                                      "level_schedule_size",
                                                      "level_schedule_repeat",
                                                      "level_schedule_repeat_number",
                                                      "peak_no",
                                                      "target_count",
                                                      "search_stat",
                                                      "kurtosis",
                                                      "skewness",
                                                      "meas_time",
                                                      "obs_acquired",
                                                      "full_cur_repeat_index",
                                                      "full_max_repeat_number",
                                                      "cur_drive_index",
                                                      "max_drive_number",
                                                      "cur_repeat_index",
                                                      "max_repeat_number",
                                                      "exec_progress"}));
    const CMessageData status = Stored(":j5:1:j5status");
    CMessageData start;
    ASSERT_TRUE(status.GetEntry("start_time", &start, nullptr));
    ASSERT_EQ(start.GetNum(), 2u);
    EXPECT_EQ(start.GetArrayDataList()[0].GetIntegerData(), 1700000000);
    EXPECT_EQ(start.GetArrayDataList()[1].GetIntegerData(), 250);
    CMessageData freq;
    ASSERT_TRUE(status.GetEntry("freq", &freq, nullptr));
    EXPECT_EQ(freq.GetMessageType(), mc::MESSAGE_TYPE_FLOATING);
    EXPECT_EQ(freq.GetFloatingData(), -1.0);
}

TEST_F(MessageTest, StatusConditions)
{
    StatusArgs a;
    a.i64Repeat = 0;
    a.i64StartSec = 0;
    a.i32StartMs = 500;                 // without seconds there is no start time
    a.dLevel = std::nextafter(M, 0.0);  // only the lowest double itself means "no value"
    ASSERT_TRUE(SendStatus(a));
    EXPECT_EQ(StatusKeys(),
              (std::vector<std::string>{"time_stamp", "app_tyep", "test_kind", "test_file", "ope_stat",
                                        "end_stat", "vibration", "pause", "turn_pause", "level", "repeat",
                                        "repeat_denomi", "repeat_infinity", "obs_acquired"}));

    // A time stamp of 0 becomes now.
    StatusArgs now;
    now.i64TimeStamp = 0;
    ASSERT_TRUE(SendStatus(now));
    CMessageData stamp;
    ASSERT_TRUE(Stored(":j5:1:j5status").GetEntry("time_stamp", &stamp, nullptr));
    EXPECT_GT(stamp.GetIntegerData(), 1600000000);
}

// An empty test file name would make the whole status unsendable in every cycle of the engine:
// the status goes out without it instead.
TEST_F(MessageTest, StatusWithoutTestFileNameIsStillSent)
{
    StatusArgs a;
    a.strTestFile.clear();
    ASSERT_TRUE(SendStatus(a));
    std::vector<std::string> keys = kAlwaysKeys;
    keys.erase(keys.begin() + 3);
    EXPECT_EQ(StatusKeys(), keys);
    EXPECT_TRUE(m_reports.Errors().empty());
}

TEST_F(MessageTest, SelfCheckStatusCarriesEveryEntry)
{
    ASSERT_TRUE(m_link.SendSelfCheckStat(3, 0, true, false, -6.0, false, true, false, 80.0, 2, 1, 0, 1.25));
    EXPECT_EQ(
        KeysOf(Stored(":j5:1:selfcheck:opestat")),
        (std::vector<std::string>{"ope_stat", "end_stat", "sig_out", "stable", "level", "pause", "exc_0db",
                                  "sw_fix", "freq", "sweep_count", "spot_number", "dwell_stat", "rms"}));
}

CDataArrayFloatT<double> Doubles(std::initializer_list<double> values)
{
    CDataArrayFloatT<double> a;
    for (double d : values)
        a.push_back(d);
    return a;
}

TEST_F(MessageTest, SelfCheckDefinitionOfARandomTest)
{
    CWrxCtrlSelfCheckDef def;
    def.SetAppType(0x40000);
    def.SetBpFreq(Doubles({10.0, 2000.0}));
    const bool ab[] = {false, true};
    def.SetBpSlop(CDataArrayBool(2, ab));
    def.SetBpValue(Doubles({0.01, -3.0}));
    def.SetRandomTestKind(1);
    def.SetPsdType(2);
    def.SetRefRms(4.5);
    ASSERT_TRUE(m_link.SendSelfCheckDef(def));
    const CMessageData stored = Stored(":j5:1:selfcheck:def");
    EXPECT_EQ(KeysOf(stored),
              (std::vector<std::string>{"ctrl_app_type", "min_freq", "max_freq", "axis_direction", "bp_freq",
                                        "bp_slope", "bp_level", "random_test_kind", "random_psd_type",
                                        "random_ref_rms"}));
    CMessageData slope;
    ASSERT_TRUE(stored.GetEntry("bp_slope", &slope, nullptr));
    ASSERT_EQ(slope.GetNum(), 2u);
    EXPECT_TRUE(slope.GetArrayDataList()[1].GetBooleanData());

    def.SetBpFreq(CDataArrayFloatT<double>());
    ASSERT_TRUE(m_link.SendSelfCheckDef(def));
    EXPECT_EQ(KeysOf(Stored(":j5:1:selfcheck:def")),
              (std::vector<std::string>{"ctrl_app_type", "min_freq", "max_freq", "axis_direction",
                                        "random_test_kind", "random_psd_type", "random_ref_rms"}));
}

TEST_F(MessageTest, SelfCheckDefinitionOfASineTest)
{
    CWrxCtrlSelfCheckDef def;
    def.SetBpFreq(Doubles({5.0}));
    def.SetBpSlop(CDataArrayBool(1, false));
    def.SetBpValue(Doubles({1.0}));
    CDataArrayIntegerT<unsigned int> avd;
    avd.push_back(2);
    def.SetBpAVD(avd);
    def.SetBpEnd(CDataArrayBool(1, true));
    def.SetSineTestKind(1);
    ASSERT_TRUE(m_link.SendSelfCheckDef(def));
    EXPECT_EQ(KeysOf(Stored(":j5:1:selfcheck:def")),
              (std::vector<std::string>{"ctrl_app_type", "min_freq", "max_freq", "axis_direction", "bp_freq",
                                        "bp_slope", "bp_level", "bp_avd", "bp_end", "sine_test_kind",
                                        "sine_sw_mode", "sine_sw_speed_mode", "sine_sw_dir_mode",
                                        "sine_sw_speed", "bp_constant", "resonance_dwell", "spot_elm_num"}));

    // Break-point arrays shorter than the frequencies cannot be read: refused.
    def.SetBpEnd(CDataArrayBool());
    EXPECT_FALSE(m_link.SendSelfCheckDef(def));
    EXPECT_EQ(m_reports.Errors(), std::vector<wrxctrldef::WRX_ERROR>{wrxctrldef::WRX_ERROR_SEND_MESSAGE});
}

TEST_F(MessageTest, TestInformationLeavesEmptyTextsOut)
{
    ASSERT_TRUE(m_link.SendTestInfo(19, 139, 3, "Pump", "", "Sweep", ""));
    EXPECT_EQ(KeysOf(Stored(":j5:1:testinfo")),
              (std::vector<std::string>{"industry_code", "test_product_type", "axis_direction",
                                        "test_product_name", "test_name"}));
    ASSERT_TRUE(m_link.SendTestInfo(0, 0, 0, "", "", "", ""));
    EXPECT_EQ(KeysOf(Stored(":j5:1:testinfo")),
              (std::vector<std::string>{"industry_code", "test_product_type", "axis_direction"}));
}

CWrxCtrlTestSchedule Entry(CWrxCtrlTestSchedule::TEST_TYPE eType, bool bBlower = true, bool bFc = false)
{
    CWrxCtrlTestSchedule e;
    e.SetTestType(eType);
    e.SetMinFreq(5.0);
    e.SetMaxFreq(2000.0);
    e.SetOptBlower(bBlower);
    e.SetOptFC(bFc);
    e.SetVelHvMax(1.5);
    return e;
}

std::string IdOf(const CMessageData& entry)
{
    CMessageData id;
    (void)entry.GetEntry("id", &id, nullptr);
    return id.GetStringData();
}

bool LooksLikeAGuid(const std::string& s)
{
    if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-')
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != 8 && i != 13 && i != 18 && i != 23 && !std::isxdigit(static_cast<unsigned char>(s[i])))
            return false;
    return s.find_first_of("abcdef") == std::string::npos;  // upper case
}

TEST_F(MessageTest, ScheduleOfOneEntryIsAnObject)
{
    ASSERT_TRUE(m_link.SendTestSchedule({Entry(CWrxCtrlTestSchedule::TEST_TYPE_HV_SHOCK, true, true)}));
    const CMessageData stored = Stored(":j5:1:testschedule");
    ASSERT_EQ(stored.GetMessageType(), mc::MESSAGE_TYPE_OBJECT);
    EXPECT_EQ(KeysOf(stored), (std::vector<std::string>{
                                  "id", "type", "minimum_frequency", "maximum_frequency", "averaging_period",
                                  "execution_time", "maximum_velocity_shock", "optimise_items"}));
    EXPECT_TRUE(LooksLikeAGuid(IdOf(stored))) << IdOf(stored);
    CMessageData v;
    ASSERT_TRUE(stored.GetEntry("type", &v, nullptr));
    EXPECT_EQ(v.GetStringData(), "HV_SHOCK");
    ASSERT_TRUE(stored.GetEntry("averaging_period", &v, nullptr));
    EXPECT_EQ(v.GetIntegerData(), -1);
    ASSERT_TRUE(stored.GetEntry("optimise_items", &v, nullptr));
    ASSERT_EQ(v.GetNum(), 2u);
    EXPECT_EQ(v.GetArrayDataList()[0].GetStringData(), "BLOWER");
    EXPECT_EQ(v.GetArrayDataList()[1].GetStringData(), "FIELDCURRENT");
}

TEST_F(MessageTest, ScheduleOfTwoEntriesIsAnArrayWithNewIdentifiers)
{
    const std::list<CWrxCtrlTestSchedule> schedule = {Entry(CWrxCtrlTestSchedule::TEST_TYPE_SHOCK),
                                                      Entry(CWrxCtrlTestSchedule::TEST_TYPE_SWEEP)};
    ASSERT_TRUE(m_link.SendTestSchedule(schedule));
    const CMessageData first = Stored(":j5:1:testschedule");
    ASSERT_EQ(first.GetNum(), 2u);
    const std::vector<std::string> keys = KeysOf(first.GetArrayDataList()[0]);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "maximum_velocity_shock"), 0)
        << "only a high-velocity shock";
    ASSERT_TRUE(m_link.SendTestSchedule(schedule));
    const CMessageData second = Stored(":j5:1:testschedule");
    const std::set<std::string> ids = {IdOf(first.GetArrayDataList()[0]), IdOf(first.GetArrayDataList()[1]),
                                       IdOf(second.GetArrayDataList()[0]),
                                       IdOf(second.GetArrayDataList()[1])};
    EXPECT_EQ(ids.size(), 4u) << "every entry gets a new identifier";

    // The test state names the entry being run by its index in the last schedule sent.
    ASSERT_TRUE(m_link.SendTestState(wrxctrldef::J5_TEST_STATE_TEST_RUNNING, 1500, 1, false, 2));
    const CMessageData state = Stored(":j5:1:teststatus");
    EXPECT_EQ(KeysOf(state), (std::vector<std::string>{"state", "time_elapsed", "test_executing", "level_0db",
                                                       "repetition"}));
    CMessageData v;
    ASSERT_TRUE(state.GetEntry("test_executing", &v, nullptr));
    EXPECT_EQ(v.GetStringData(), IdOf(second.GetArrayDataList()[1]));
    ASSERT_TRUE(state.GetEntry("state", &v, nullptr));
    EXPECT_EQ(v.GetStringData(), "TEST_RUNNING");

    EXPECT_FALSE(m_link.SendTestState(wrxctrldef::J5_TEST_STATE_TEST_RUNNING, 0, 2, false, 0));
    EXPECT_TRUE(m_reports.Errors().empty()) << "an index beyond the schedule is refused without a report";
    ASSERT_TRUE(m_link.SendTestState(wrxctrldef::J5_TEST_STATE_IDLE, 0, -1, true, 0));
    EXPECT_EQ(KeysOf(Stored(":j5:1:teststatus")),
              (std::vector<std::string>{"state", "time_elapsed", "level_0db", "repetition"}));
}

TEST_F(MessageTest, SchedulesThatCannotBeBuilt)
{
    EXPECT_FALSE(m_link.SendTestSchedule({Entry(CWrxCtrlTestSchedule::TEST_TYPE_RANDOM, false, false)}))
        << "neither option: an empty list cannot be sent";
    EXPECT_FALSE(m_link.SendTestSchedule({}));
    EXPECT_FALSE(m_link.SendTestSchedule({Entry(CWrxCtrlTestSchedule::TEST_TYPE_RANDOM),
                                          Entry(static_cast<CWrxCtrlTestSchedule::TEST_TYPE>(11))}));
    EXPECT_EQ(m_reports.Errors().size(), 3u);
    EXPECT_FALSE(m_broker.GetEntry(":j5:1:testschedule").has_value());

    // The identifier of the first entry of the refused call is kept: index 0 names it.
    ASSERT_TRUE(m_link.SendTestState(wrxctrldef::J5_TEST_STATE_IDLE, 0, 0, true, 0));
    EXPECT_EQ(KeysOf(Stored(":j5:1:teststatus")).size(), 5u);
}

TEST_F(MessageTest, TestStateBeforeAnyScheduleAndUnknownStates)
{
    ASSERT_TRUE(m_link.SendTestState(wrxctrldef::J5_TEST_STATE_READY_TO_START, 0, 0, true, 0));
    EXPECT_EQ(KeysOf(Stored(":j5:1:teststatus")),
              (std::vector<std::string>{"state", "time_elapsed", "level_0db", "repetition"}));
    EXPECT_FALSE(m_link.SendTestState(static_cast<wrxctrldef::J5_TEST_STATE>(9), 0, -1, true, 0));
    EXPECT_EQ(m_reports.Errors(), std::vector<wrxctrldef::WRX_ERROR>{wrxctrldef::WRX_ERROR_SEND_MESSAGE});
}

// Two forms written out by hand: the test state put and the language command.
TEST_F(MessageTest, TestStateAndLanguageBytes)
{
    ASSERT_TRUE(m_link.SendTestState(wrxctrldef::J5_TEST_STATE_FINISHED, 2147483648ULL, -1, false, 3));
    const auto puts = m_broker.RequestsOf(plat_em::kReqPut, ":j5:1:teststatus");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_TRUE(j5_test::SameBytes(
        j5_test::HexBytes("66 00 00 00 10 3A 6A 35 3A 31 3A 74 65 73 74 73 74 61 74 75 73  20"
                          "  1E 00 00 00 04"
                          "  15 00 00 00 05 73 74 61 74 65  15 00 00 00 08 46 49 4E 49 53 48 45 44"
                          "  15 00 00 00 0C 74 69 6D 65 5F 65 6C 61 70 73 65 64  18 00 00 00 00 80 00 00 00"
                          "  15 00 00 00 09 6C 65 76 65 6C 5F 30 64 62  1C"
                          "  15 00 00 00 0A 72 65 70 65 74 69 74 69 6F 6E  17 00 00 00 03"),
        puts[0].raw));

    ASSERT_TRUE(m_link.SendLanguageMode(j5_plus::common::language::LANGUAGE_MODE_ENGLISH));
    const auto publishes = m_broker.RequestsOf(plat_em::kReqPublish, ":j5:1:command:language");
    ASSERT_EQ(publishes.size(), 1u);
    EXPECT_TRUE(j5_test::SameBytes(
        j5_test::HexBytes("65 00 00 00 16 3A 6A 35 3A 31 3A 63 6F 6D 6D 61 6E 64 3A 6C 61 6E 67 75 61 67 65"
                          "  17 00 00 00 02"),
        publishes[0].raw));
}

TEST_F(MessageTest, RefusedMessagesAreError3)
{
    m_broker.SetRefusedTopic(":j5:1:j5status");
    EXPECT_FALSE(SendStatus({}));
    m_broker.SetRefusedTopic(":j5:1:command:language");
    EXPECT_FALSE(m_link.SendLanguageMode(j5_plus::common::language::LANGUAGE_MODE_JAPANESE));
    EXPECT_EQ(m_reports.Errors(), (std::vector<wrxctrldef::WRX_ERROR>{wrxctrldef::WRX_ERROR_SEND_MESSAGE,
                                                                      wrxctrldef::WRX_ERROR_SEND_MESSAGE}));
}

}  // namespace
