#include "common/serial_data.h"
#include "common/tests/reader_fuzz_check.h"
#include "common/tests/serial_form_check.h"
#include "support/fuzz.h"
#include "wrx_ctrl/wrx_ctrl_error_info.h"
#include "wrx_ctrl/wrx_ctrl_param.h"
#include "wrx_ctrl/wrx_ctrl_self_check_def.h"
#include "wrx_ctrl/wrx_ctrl_stat.h"
#include "wrx_ctrl/wrx_ctrl_test_schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace {

using namespace j5_plus::wrx_ctrl;
using j5_plus::common::CDataArrayBool;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayIntegerT;
using j5_plus::common::CSerialData;

CWrxCtrlParam PopulatedParam()
{
    CWrxCtrlParam p;
    p.SetUseWrx(true);
    p.SetURI("em-host");
    p.SetPortNo(10002);
    p.SetJ5ID("j5:7");
    p.SetEmID("em:3");
    p.SetHeartbeatTimeout(8000);
    p.SetLowFreqFcCtrl(true);
    p.SetMBEnable(true);
    p.SetSysMonEnable(false);
    p.SetSelfCheckEnable(true);
    p.SetWStartTimeout(90);
    return p;
}

CWrxCtrlErrorInfo PopulatedErrorInfo()
{
    CWrxCtrlErrorInfo e;
    e.SetError("fan stopped");
    e.SetErrorID(12);
    e.SetErrorTime(1700000000);
    e.SetAuxValue(2.5);
    return e;
}

CWrxCtrlStat PopulatedStat()
{
    CWrxCtrlStat s;
    s.SetWrxError(wrxctrldef::WRX_ERROR_SEND_MESSAGE);
    s.SetEmState(wrxctrldef::EM_STATE_READY);
    s.SetEnableStartExcite(true);
    s.SetErrorInfo(PopulatedErrorInfo());
    s.SetWaitStartExcite(true);
    return s;
}

CWrxCtrlTestSchedule HvShock()
{
    CWrxCtrlTestSchedule t;
    t.SetTestType(CWrxCtrlTestSchedule::TEST_TYPE_HV_SHOCK);
    t.SetMinFreq(5.0);
    t.SetMaxFreq(2000.0);
    t.SetAveragPeriod(4);
    t.SetExcutionTime(3600);
    t.SetOptBlower(true);
    t.SetVelHvMax(1.5);
    return t;
}

CWrxCtrlSelfCheckDef SineDef()
{
    CWrxCtrlSelfCheckDef d;
    d.SetAppType(0x30000);
    d.SetMinFreq(5.0);
    d.SetMaxFreq(2000.0);
    d.SetAxisDirection(1);
    CDataArrayFloatT<double> freq;
    freq.push_back(5.0);
    freq.push_back(2000.0);
    d.SetBpFreq(freq);
    const bool abSlop[] = {false, true};
    d.SetBpSlop(CDataArrayBool(2, abSlop));
    CDataArrayFloatT<double> value;
    value.push_back(1.0);
    value.push_back(6.0);
    d.SetBpValue(value);
    CDataArrayIntegerT<unsigned int> avd;
    avd.push_back(1);
    avd.push_back(0);
    d.SetBpAVD(avd);
    d.SetBpEnd(CDataArrayBool(2, abSlop));
    d.SetSineTestKind(1);
    d.SetSweepMode(2);
    d.SetSweepSpeedMode(1);
    d.SetSweepSpeed(1.0);
    d.SetConstatnt(true);
    return d;
}

template <typename T>
j5_test::Bytes Form(T obj)
{
    return j5_test::WrittenBytes(std::move(obj));
}

TEST(WrxCtrlRecordForms, ByteImages)
{
    j5_test::ExpectSerialForm(CWrxCtrlParam(), j5_test::DataFile("param_default.hex"));
    j5_test::ExpectSerialForm(PopulatedParam(), j5_test::DataFile("param_populated.hex"));
    j5_test::ExpectSerialForm(CWrxCtrlStat(), j5_test::DataFile("stat_default.hex"));
    j5_test::ExpectSerialForm(PopulatedStat(), j5_test::DataFile("stat_populated.hex"));
    j5_test::ExpectSerialForm(CWrxCtrlTestSchedule(), j5_test::DataFile("schedule_default.hex"));
    j5_test::ExpectSerialForm(HvShock(), j5_test::DataFile("schedule_hv_shock.hex"));
    j5_test::ExpectSerialForm(SineDef(), j5_test::DataFile("self_check_def_sine.hex"));

    // The report inside the status image is the report's own image.
    const j5_test::Bytes stat = j5_test::DataFile("stat_populated.hex");
    j5_test::ExpectSerialForm(PopulatedErrorInfo(), j5_test::Bytes(stat.begin() + 14, stat.end() - 1));
}

// The equality of the settings does not look at every field, so a failed read is checked by
// the written form: every field back to its cleared value.
TEST(WrxCtrlRecordForms, CutParamImageLeavesEveryFieldCleared)
{
    const j5_test::Bytes bytes = j5_test::DataFile("param_populated.hex");
    j5_test::ForEachTruncation(bytes, [](const j5_test::Bytes& cut, size_t n) {
        CSerialData in = j5_test::Received(cut);
        CWrxCtrlParam p = PopulatedParam();
        EXPECT_FALSE(p.Serialize(&in)) << n;
        EXPECT_EQ(Form(p), Form(CWrxCtrlParam())) << "cut at " << n;
    });
}

TEST(WrxCtrlRecordForms, OlderParamImagesLeaveNewerFieldsCleared)
{
    CSerialData v1 = j5_test::Received(j5_test::DataFile("param_v1.hex"));
    CWrxCtrlParam p = PopulatedParam();
    ASSERT_TRUE(p.Serialize(&v1));
    EXPECT_EQ(v1.GetRemainSize(), 0u);
    EXPECT_TRUE(p.GetUseWrx());
    EXPECT_EQ(p.GetURI(), "em-host");
    EXPECT_EQ(p.GetHeartbeatTimeout(), 8000u);
    EXPECT_TRUE(p.GetLowFreqFcCtrl());
    EXPECT_FALSE(p.GetMBEnable());
    EXPECT_FALSE(p.GetSysMonEnable());
    EXPECT_FALSE(p.GetSelfCheckEnable());
    EXPECT_EQ(p.GetWStartTimeout(), 0u);

    CSerialData v2 = j5_test::Received(j5_test::DataFile("param_v2.hex"));
    p = PopulatedParam();
    ASSERT_TRUE(p.Serialize(&v2));
    EXPECT_EQ(v2.GetRemainSize(), 0u);
    EXPECT_TRUE(p.GetMBEnable());
    EXPECT_TRUE(p.GetSysMonEnable());
    EXPECT_TRUE(p.GetSelfCheckEnable());
    EXPECT_FALSE(p.GetLowFreqFcCtrl());
    EXPECT_EQ(p.GetWStartTimeout(), 0u);
}

TEST(WrxCtrlRecordForms, NullBufferFailsAndChangesNothing)
{
    CWrxCtrlParam p = PopulatedParam();
    CWrxCtrlStat s = PopulatedStat();
    CWrxCtrlErrorInfo e = PopulatedErrorInfo();
    CWrxCtrlTestSchedule t = HvShock();
    CWrxCtrlSelfCheckDef d = SineDef();
    EXPECT_FALSE(p.Serialize(nullptr));
    EXPECT_FALSE(s.Serialize(nullptr));
    EXPECT_FALSE(e.Serialize(nullptr));
    EXPECT_FALSE(t.Serialize(nullptr));
    EXPECT_FALSE(d.Serialize(nullptr));
    EXPECT_EQ(Form(p), Form(PopulatedParam()));
    EXPECT_TRUE(s == PopulatedStat() && e == PopulatedErrorInfo() && t == HvShock() && d == SineDef());
}

struct ParamEqualityCase {
    const char* name;
    void (*change)(CWrxCtrlParam&);
    bool equal;
};

class WrxCtrlParamEquality : public ::testing::TestWithParam<ParamEqualityCase> {};

TEST_P(WrxCtrlParamEquality, ComparesWhatTheLinkUses)
{
    const CWrxCtrlParam base = PopulatedParam();
    CWrxCtrlParam other = base;
    GetParam().change(other);
    EXPECT_EQ(other == base, GetParam().equal);
    EXPECT_EQ(other != base, !GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrxCtrlParamEquality,
    ::testing::Values(
        ParamEqualityCase{"Same", [](CWrxCtrlParam&) {}, true},
        ParamEqualityCase{"URI", [](CWrxCtrlParam& p) { p.SetURI("other"); }, false},
        ParamEqualityCase{"PortNo", [](CWrxCtrlParam& p) { p.SetPortNo(1); }, false},
        ParamEqualityCase{"J5ID", [](CWrxCtrlParam& p) { p.SetJ5ID("j5:8"); }, false},
        ParamEqualityCase{"EmIDWithManager", [](CWrxCtrlParam& p) { p.SetEmID("em:9"); }, false},
        ParamEqualityCase{"UseWrx", [](CWrxCtrlParam& p) { p.SetUseWrx(false); }, false},
        ParamEqualityCase{"HeartbeatTimeout", [](CWrxCtrlParam& p) { p.SetHeartbeatTimeout(1); }, false},
        ParamEqualityCase{"LowFreqFcCtrl", [](CWrxCtrlParam& p) { p.SetLowFreqFcCtrl(false); }, false},
        ParamEqualityCase{"SysMonEnable", [](CWrxCtrlParam& p) { p.SetSysMonEnable(true); }, false},
        ParamEqualityCase{"SelfCheckEnable", [](CWrxCtrlParam& p) { p.SetSelfCheckEnable(false); }, false},
        ParamEqualityCase{"WStartTimeout", [](CWrxCtrlParam& p) { p.SetWStartTimeout(1); }, false},
        ParamEqualityCase{"MBEnable", [](CWrxCtrlParam& p) { p.SetMBEnable(false); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WrxCtrlParam, DisabledOrManagerlessSetsIgnoreWhatTheyDoNotUse)
{
    CWrxCtrlParam a = PopulatedParam();
    CWrxCtrlParam b;
    a.SetMBEnable(false);
    b.SetURI("elsewhere");
    b.SetPortNo(1);
    EXPECT_TRUE(a == b) << "two disabled sets are equal whatever they hold";

    CWrxCtrlParam c = PopulatedParam();
    CWrxCtrlParam d = PopulatedParam();
    c.SetUseWrx(false);
    d.SetUseWrx(false);
    d.SetEmID("em:9");
    EXPECT_TRUE(c == d) << "the manager's identifier counts only when the manager is used";
    EXPECT_TRUE(c == c);
}

TEST(WrxCtrlParam, SetDefaultKeepsTheFlags)
{
    CWrxCtrlParam p;
    p.SetDefault();
    EXPECT_EQ(p.GetURI(), "localhost");
    EXPECT_EQ(p.GetPortNo(), 10002u);
    EXPECT_EQ(p.GetJ5ID(), "j5:1");
    EXPECT_EQ(p.GetEmID(), "em:1");
    EXPECT_EQ(p.GetHeartbeatTimeout(), 10000u);
    EXPECT_EQ(p.GetWStartTimeout(), 60u);
    EXPECT_FALSE(p.GetUseWrx() || p.GetMBEnable() || p.GetSysMonEnable() || p.GetSelfCheckEnable() ||
                 p.GetLowFreqFcCtrl());

    CWrxCtrlParam q = PopulatedParam();
    q.SetDefault();
    EXPECT_TRUE(q.GetUseWrx() && q.GetMBEnable() && q.GetSelfCheckEnable() && q.GetLowFreqFcCtrl());
    EXPECT_FALSE(q.GetSysMonEnable());
    EXPECT_EQ(q.GetEmID(), "em:1");
}

TEST(WrxCtrlStat, ClearErrorInfoKeepsTheManagerState)
{
    CWrxCtrlStat s = PopulatedStat();
    s.ClearErrorInfo();
    EXPECT_EQ(s.GetWrxError(), wrxctrldef::WRX_ERROR_NONE);
    EXPECT_FALSE(s.GetErrorInfoAvailable());
    EXPECT_TRUE(s.GetErrorInfo() == CWrxCtrlErrorInfo());
    EXPECT_EQ(s.GetEmState(), wrxctrldef::EM_STATE_READY);
    EXPECT_TRUE(s.GetEnableStartExcite());
    EXPECT_TRUE(s.GetWaitStartExcite());

    s.Clear();
    EXPECT_TRUE(s == CWrxCtrlStat());
    EXPECT_EQ(s.GetEmState(), wrxctrldef::EM_STATE_NONE);
}

TEST(WrxCtrlTestSchedule, NewAndClearedEntriesHaveNoPeriodAndNoEnd)
{
    CWrxCtrlTestSchedule t;
    EXPECT_EQ(t.GetAveragPeriod(), -1);
    EXPECT_EQ(t.GetExcutionTime(), -1);
    t = HvShock();
    t.Clear();
    EXPECT_EQ(t.GetAveragPeriod(), -1);
    EXPECT_EQ(t.GetExcutionTime(), -1);
    EXPECT_EQ(t.GetTestType(), CWrxCtrlTestSchedule::TEST_TYPE_NONE);
    EXPECT_EQ(CWrxCtrlTestSchedule::GetTestTypeText(CWrxCtrlTestSchedule::TEST_TYPE_RANDOM_LS),
              std::string("RANDOM_LS"));
    EXPECT_EQ(CWrxCtrlTestSchedule::GetTestTypeText(CWrxCtrlTestSchedule::TEST_TYPE_NONE), nullptr);
    EXPECT_EQ(CWrxCtrlTestSchedule::GetTestTypeText(static_cast<CWrxCtrlTestSchedule::TEST_TYPE>(11)),
              nullptr);
}

TEST(WrxCtrlRecords, NaNMakesRecordsUnequal)
{
    CWrxCtrlErrorInfo e;
    e.SetAuxValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(e == e);
    CWrxCtrlSelfCheckDef d = SineDef();
    d.SetRefRms(std::nan(""));
    EXPECT_TRUE(d != d);
}

TEST(WrxCtrlSelfCheckDef, EveryArrayCounts)
{
    const CWrxCtrlSelfCheckDef base = SineDef();
    CWrxCtrlSelfCheckDef d = base;
    CDataArrayIntegerT<unsigned int> avd = d.GetBpAVD();
    avd[1] = 2;
    d.SetBpAVD(avd);
    EXPECT_FALSE(d == base);
    d = base;
    d.SetBpEnd(CDataArrayBool());
    EXPECT_FALSE(d == base);
    d.Clear();
    EXPECT_TRUE(d == CWrxCtrlSelfCheckDef());
    EXPECT_EQ(d.GetBpFreq().GetNum(), 0u);
}

// Copies equal their source; a moved-from record reads as cleared; self-assignment keeps it.
template <typename T>
class WrxCtrlRecordValue : public ::testing::Test {
};

template <typename T>
T Populated();
template <>
CWrxCtrlParam Populated<CWrxCtrlParam>()
{
    return PopulatedParam();
}
template <>
CWrxCtrlStat Populated<CWrxCtrlStat>()
{
    return PopulatedStat();
}
template <>
CWrxCtrlErrorInfo Populated<CWrxCtrlErrorInfo>()
{
    return PopulatedErrorInfo();
}
template <>
CWrxCtrlTestSchedule Populated<CWrxCtrlTestSchedule>()
{
    return HvShock();
}
template <>
CWrxCtrlSelfCheckDef Populated<CWrxCtrlSelfCheckDef>()
{
    return SineDef();
}

using RecordTypes = ::testing::Types<CWrxCtrlParam, CWrxCtrlStat, CWrxCtrlErrorInfo, CWrxCtrlTestSchedule,
                                     CWrxCtrlSelfCheckDef>;
TYPED_TEST_SUITE(WrxCtrlRecordValue, RecordTypes);

TYPED_TEST(WrxCtrlRecordValue, CopyMoveAndSelfAssignment)
{
    const TypeParam full = Populated<TypeParam>();
    const j5_test::Bytes fullForm = Form(full);
    const j5_test::Bytes clearedForm = Form(TypeParam());

    TypeParam copy(full);
    EXPECT_EQ(Form(copy), fullForm);
    TypeParam moved(std::move(copy));
    EXPECT_EQ(Form(moved), fullForm);
    EXPECT_EQ(Form(copy), clearedForm);  // NOLINT(bugprone-use-after-move): cleared is the contract

    TypeParam target;
    target = std::move(moved);
    EXPECT_EQ(Form(target), fullForm);
    EXPECT_EQ(Form(moved), clearedForm);  // NOLINT(bugprone-use-after-move)

    TypeParam& alias = target;
    target = alias;
    target = std::move(alias);
    EXPECT_EQ(Form(target), fullForm);
    EXPECT_TRUE(target == target);

    target.Clear();
    EXPECT_EQ(Form(target), clearedForm);
}

// The settings and the status come from the other side of the TCP link.
::testing::AssertionResult ReadParam(const uint8_t* p, size_t n)
{
    return j5_test::ReadAs<CWrxCtrlParam>(p, n, 1);
}
::testing::AssertionResult ReadStat(const uint8_t* p, size_t n)
{
    return j5_test::ReadAs<CWrxCtrlStat>(p, n, 1);
}
::testing::AssertionResult ReadSchedule(const uint8_t* p, size_t n)
{
    return j5_test::ReadAs<CWrxCtrlTestSchedule>(p, n, 1);
}
// Break-point arrays: a double or unsigned value per 8 or 4 bytes, a flag per byte (a deque
// block at least), so a few times the input.
::testing::AssertionResult ReadSelfCheckDef(const uint8_t* p, size_t n)
{
    return j5_test::ReadAs<CWrxCtrlSelfCheckDef>(p, n, 4);
}

const j5_test::FuzzReader kReaders[] = {
    {"Param", &ReadParam, "param_populated.hex"},
    {"Stat", &ReadStat, "stat_populated.hex"},
    {"Schedule", &ReadSchedule, "schedule_hv_shock.hex"},
    {"SelfCheckDef", &ReadSelfCheckDef, "self_check_def_sine.hex"},
};

int WrxCtrlRecordReaderFuzz(const uint8_t* pData, size_t nSize)
{
    return j5_test::RunReaders(kReaders, pData, nSize);
}

}  // namespace

J5_FUZZ_ENTRY(WrxCtrlRecordReaderFuzz)

namespace {

TEST(WrxCtrlRecordFuzz, RandomAndMutatedBuffersAreReadSafely)
{
    uint32_t uSeed = 0x3A7C0001u;
    for (const j5_test::FuzzReader& reader : kReaders)
        j5_test::ReplayReader(reader, uSeed++, &WrxCtrlRecordReaderFuzz);
}

}  // namespace
