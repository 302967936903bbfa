#include "common/serial_data.h"
#include "common/tests/reader_fuzz_check.h"
#include "common/tests/serial_form_check.h"
#include "data_edit_log/data_edit_log.h"
#include "support/alloc_watch.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace j5_plus::data_edit_log;
using namespace j5_plus::common;
using EDIT_TYPE = CDataEditLogElm::EDIT_TYPE;

CUnitCtrl PsdUnit()
{
    return CUnitCtrl(CUnitCtrl::UNIT_CODE(0x10007), CUnitCtrl::UNIT_CALC_SQUARE,
                     CUnitCtrl::UNIT_CODE(0xA0001), CUnitCtrl::UNIT_CALC_DIVIDE, CUnitCtrl::UNIT_CODE_NONE,
                     CUnitCtrl::UNIT_CALC_NORMAL, CUnitCtrl::UNIT_CODE_NONE, CUnitCtrl::UNIT_CALC_NORMAL,
                     CUnitCtrl::UNIT_SUFFIX_NONE);
}

CSpecEditParamLevel Level()
{
    CSpecEditParamLevel level;
    level.SetBegFreq(20.0);
    level.SetEndFreq(100.0);
    level.SetRatio(true);
    level.SetValue(2.0);
    level.SetSlope(true, 3.0);
    return level;
}

CWaveEditParamFilter HighPass()
{
    CWaveEditParamFilterData data;
    data.SetFilterAttr(CMatEdit::FILTER_BUTTERWORTH);
    data.SetNline(400);
    data.SetFc(5.0);
    data.SetOrder(4);
    CWaveEditParamFilter filter;
    filter.SetHiPassFilter(&data);
    return filter;
}

// The log of log_four.hex.
CDataEditLog FourEntries()
{
    CDataEditLog log;
    EXPECT_TRUE(log.AddEditLogSpec(5, CDataEditLogElm::EDIT_TYPE_SPEC_LEVEL, 2.0, -1));
    EXPECT_TRUE(log.AddEditLogPsdLevel(9, Level(), PsdUnit(), -1));
    EXPECT_TRUE(log.AddEditLogWaveFilter(7, HighPass(), -1));
    CDataEditLogElm none;
    none.SetDate(-1);
    log.Add(none, -1);
    return log;
}

std::vector<int64_t> Dates(const CDataEditLog& log)
{
    std::vector<int64_t> dates;
    for (const CDataEditLogElm& elm : log.GetEditLogElmList())
        dates.push_back(elm.GetDate());
    return dates;
}

CDataEditLog Dated(std::initializer_list<int64_t> dates)
{
    CDataEditLog log;
    for (int64_t d : dates)
        EXPECT_TRUE(log.AddEditLogSpec(d, CDataEditLogElm::EDIT_TYPE_SPEC_HPF, double(d), -1));
    return log;
}

TEST(DataEditLogForm, EmptyLogAndEmptyEntry)
{
    j5_test::ExpectSerialForm(CDataEditLog(), j5_test::DataFile("log_empty.hex"));
    j5_test::ExpectSerialForm(CDataEditLogElm(), j5_test::DataFile("elm_none.hex"));
}

TEST(DataEditLogForm, EntriesOfSeveralKinds)
{
    j5_test::ExpectSerialForm(FourEntries(), j5_test::DataFile("log_four.hex"));
}

TEST(DataEditLogForm, UnknownTypeFailsTheWholeLog)
{
    j5_test::Bytes bytes = j5_test::DataFile("log_four.hex");
    bytes[194] = 0xCD;  // entry 2: type 205, which no edit has
    bytes[195] = 0x00;
    CSerialData in = j5_test::Received(bytes);
    CDataEditLog log = FourEntries();
    EXPECT_FALSE(log.Serialize(&in));
    EXPECT_EQ(log.GetElmNum(), 0u);
}

TEST(DataEditLogForm, CountBeyondTheBytesIsRefused)
{
    j5_test::Bytes bytes = j5_test::DataFile("log_four.hex");
    bytes[11] = 0x10;  // 2^60 + 4 entries
    CSerialData in = j5_test::Received(bytes);
    CDataEditLog log;
    j5_test::CAllocWatch watch;
    EXPECT_FALSE(log.Serialize(&in));
    EXPECT_LT(watch.Largest(), 1024u);
    EXPECT_EQ(log, CDataEditLog());
}

TEST(DataEditLogForm, EveryKindRoundTrips)
{
    CDataEditLog log;
    CSpecEditParamFilter filter;
    filter.SetFc(12.5);
    filter.SetSlope(true, -24.0);
    CSpecEditParamRms rms;
    rms.SetRatio(false);
    rms.SetValue(9.81);
    CWaveEditParamCalc calc;
    calc.SetCalcMode(CMatEdit::CALC_MUL);
    calc.SetAssignType(CWaveEditParamCalc::ASSIGN_REGION);
    calc.SetValue(0.5);
    calc.SetRegionBeg(0.1);
    calc.SetRegionEnd(0.2);
    CWaveEditParamDataPoint point;
    point.SetChangeType(CWaveEditParamDataPoint::CHANGE_NSAMP);
    point.SetDataPos(CMatEdit::DATA_POS_LEFT);
    point.SetNewNsamp(4096);
    CWaveEditParamFreq freq;
    freq.SetNewFsamp(10240.0);
    freq.SetSignalFreqRat(2.0);
    freq.SetFilter(true);
    CWaveEditParamClipping clip;
    clip.SetClippingType(CWaveEditParamClipping::CLIPPING_EDGE);
    clip.SetLevel(3.0);
    clip.SetWidth(0.05);
    CWaveEditParamAddComp comp;
    comp.SetFsamp(5120.0);
    comp.SetCompType(CWaveEditParamAddComp::COMP_OPTIMIZE);
    comp.SetOptBegPos(10);
    comp.SetOptEndPos(20);
    comp.SetOptDispMax(0.01);
    const CUnitCtrl acc(CUnitCtrl::DIM_CODE_ACC);

    ASSERT_TRUE(log.AddEditLogSpec(1, CDataEditLogElm::EDIT_TYPE_SPEC_HPF, 5.0, -1));
    ASSERT_TRUE(log.AddEditLogSpec(2, CDataEditLogElm::EDIT_TYPE_SPEC_LPF, 2000.0, -1));
    ASSERT_TRUE(log.AddEditLogPsdFilter(true, 3, filter, -1));
    ASSERT_TRUE(log.AddEditLogPsdFilter(false, 4, filter, -1));
    ASSERT_TRUE(log.AddEditLogPsdLevel(5, Level(), PsdUnit(), -1));
    ASSERT_TRUE(log.AddEditLogPsdRms(6, rms, acc, -1));
    ASSERT_TRUE(log.AddEditLogWaveCalc(7, calc, acc, -1));
    ASSERT_TRUE(log.AddEditLogWaveDataPoint(8, point, -1));
    ASSERT_TRUE(log.AddEditLogWaveFreq(9, freq, -1));
    ASSERT_TRUE(log.AddEditLogWaveClipping(10, clip, acc, -1));
    ASSERT_TRUE(log.AddEditLogWaveFilter(11, HighPass(), -1));
    ASSERT_TRUE(log.AddEditLogWaveAddComp(12, comp, acc, -1));

    const int32_t aTypes[] = {101, 102, 201, 202, 203, 204, 301, 302, 303, 304, 305, 306};
    ASSERT_EQ(log.GetElmNum(), std::size(aTypes));
    for (uint64_t i = 0; i < log.GetElmNum(); ++i) {
        EXPECT_EQ(log.GetElmByIndex(i).GetEditType(), aTypes[i]);
        EXPECT_NE(log.GetElmByIndex(i).GetEditLogParam(), nullptr);
    }
    const auto* pRms = dynamic_cast<const CDataEditLogParamPsdRms*>(log.GetElmByIndex(5).GetEditLogParam());
    ASSERT_NE(pRms, nullptr);
    EXPECT_EQ(pRms->GetParamRms(), rms);
    EXPECT_EQ(pRms->GetUnitData(), acc);

    const j5_test::Bytes form = j5_test::WrittenBytes(log);
    CSerialData in = j5_test::Received(form);
    CDataEditLog back;
    ASSERT_TRUE(back.Serialize(&in));
    EXPECT_EQ(in.GetRemainSize(), 0u);
    EXPECT_EQ(back, log);
    // Every cut of a log with every kind fails and leaves the log empty.
    j5_test::ForEachTruncation(form, [&](const j5_test::Bytes& cut, size_t n) {
        CSerialData part = j5_test::Received(cut);
        CDataEditLog target = log;
        EXPECT_FALSE(target.Serialize(&part)) << n;
        EXPECT_EQ(target.GetElmNum(), 0u) << n;
    });
}

TEST(DataEditLogForm, AnEntryWithoutItsParametersIsNotWritten)
{
    // A parameter record that cannot be written (a clipping type 0) stops the entry after its
    // type.
    CDataEditLog log;
    ASSERT_TRUE(log.AddEditLogWaveClipping(1, CWaveEditParamClipping(), CUnitCtrl(), -1));
    CSerialData out;
    EXPECT_FALSE(log.Serialize(&out));
    EXPECT_FALSE(log.Serialize(nullptr));
}

struct LimitCase {
    const char* name;
    int64_t i64Max;
    std::vector<int64_t> expected;
};

class DataEditLogLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(DataEditLogLimit, AddDropsTheOldestBeyondTheLimit)
{
    CDataEditLog log = Dated({1, 2, 3});
    CDataEditLogElm elm = Dated({4}).GetElmByIndex(0);
    log.Add(elm, GetParam().i64Max);
    EXPECT_EQ(Dates(log), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataEditLogLimit,
                         ::testing::Values(LimitCase{"Three", 3, {2, 3, 4}}, LimitCase{"Zero", 0, {}},
                                           LimitCase{"NoLimit", -1, {1, 2, 3, 4}},
                                           LimitCase{"Roomy", 10, {1, 2, 3, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataEditLog, AppendSortsWhenAsked)
{
    CDataEditLog unsorted = Dated({7});
    unsorted.Append(Dated({5, 9}), false, -1);
    EXPECT_EQ(Dates(unsorted), (std::vector<int64_t>{7, 5, 9}));
    CDataEditLog sorted = Dated({7});
    sorted.Append(Dated({5, 9}), true, -1);
    EXPECT_EQ(Dates(sorted), (std::vector<int64_t>{5, 7, 9}));
    sorted.Append(sorted, true, 4);
    EXPECT_EQ(Dates(sorted), (std::vector<int64_t>{7, 7, 9, 9}));
}

TEST(DataEditLog, SortKeepsTheOrderOfEqualDates)
{
    CDataEditLog log;
    ASSERT_TRUE(log.AddEditLogSpec(3, CDataEditLogElm::EDIT_TYPE_SPEC_HPF, 1.0, -1));
    ASSERT_TRUE(log.AddEditLogSpec(1, CDataEditLogElm::EDIT_TYPE_SPEC_HPF, 2.0, -1));
    ASSERT_TRUE(log.AddEditLogSpec(3, CDataEditLogElm::EDIT_TYPE_SPEC_LPF, 3.0, -1));
    log.SortDate();
    EXPECT_EQ(Dates(log), (std::vector<int64_t>{1, 3, 3}));
    EXPECT_EQ(log.GetElmByIndex(1).GetEditType(), CDataEditLogElm::EDIT_TYPE_SPEC_HPF);
    EXPECT_EQ(log.GetElmByIndex(2).GetEditType(), CDataEditLogElm::EDIT_TYPE_SPEC_LPF);
}

TEST(DataEditLog, IndexOperationsStayInsideTheList)
{
    CDataEditLog log;
    const CDataEditLogElm elm = Dated({4}).GetElmByIndex(0);
    EXPECT_FALSE(log.Insert(0, elm, -1));
    EXPECT_EQ(log.GetElmNum(), 0u);

    log = Dated({1, 2, 3});
    EXPECT_FALSE(log.Insert(3, elm, -1));
    EXPECT_FALSE(log.Change(3, elm));
    log.DeleteElmByIndex(3);
    EXPECT_EQ(Dates(log), (std::vector<int64_t>{1, 2, 3}));
    // Past the end the getter gives an empty entry instead of reading outside the list.
    EXPECT_EQ(log.GetElmByIndex(3), CDataEditLogElm());
    EXPECT_EQ(log.GetElmByIndex(UINT64_MAX).GetEditLogParam(), nullptr);

    EXPECT_TRUE(log.Insert(1, elm, -1));
    EXPECT_EQ(Dates(log), (std::vector<int64_t>{1, 4, 2, 3}));
    // The limit applies after the insertion, from the front.
    EXPECT_TRUE(log.Insert(0, CDataEditLogElm(elm), 3));
    EXPECT_EQ(Dates(log), (std::vector<int64_t>{4, 2, 3}));
    EXPECT_TRUE(log.Change(0, Dated({8}).GetElmByIndex(0)));
    EXPECT_EQ(Dates(log), (std::vector<int64_t>{8, 2, 3}));
    log.DeleteElmByIndex(1);
    EXPECT_EQ(Dates(log), (std::vector<int64_t>{8, 3}));
    log.DeleteAll();
    EXPECT_EQ(log.GetElmNum(), 0u);
}

TEST(DataEditLog, SpecEntriesTakeOnlyTheirTypes)
{
    CDataEditLog log;
    EXPECT_FALSE(log.AddEditLogSpec(1, CDataEditLogElm::EDIT_TYPE_PSD_HPF, 5.0, -1));
    EXPECT_FALSE(log.AddEditLogSpec(1, CDataEditLogElm::EDIT_TYPE_NONE, 5.0, -1));
    EXPECT_EQ(log.GetElmNum(), 0u);
}

TEST(DataEditLog, CopiesAreDeepAndMovesEmptyTheSource)
{
    const CDataEditLog four = FourEntries();
    CDataEditLog copy(four);
    EXPECT_EQ(copy, four);
    EXPECT_NE(copy.GetElmByIndex(1).GetEditLogParam(), four.GetElmByIndex(1).GetEditLogParam());
    copy.Change(1, copy.GetElmByIndex(0));
    EXPECT_NE(copy, four);
    EXPECT_EQ(four, FourEntries());

    CDataEditLog moved(std::move(copy));
    EXPECT_EQ(copy.GetElmNum(), 0u);
    CDataEditLog target;
    target = std::move(moved);
    EXPECT_EQ(moved.GetElmNum(), 0u);
    EXPECT_EQ(target.GetElmNum(), 4u);

    CDataEditLog listed;
    listed.SetEditLogElmList(four.GetEditLogElmList());
    EXPECT_EQ(listed, four);
}

TEST(DataEditLogElm, EqualityNeedsDateTypeAndParameters)
{
    const CDataEditLog log = Dated({1, 2});
    CDataEditLogElm a = log.GetElmByIndex(0);
    CDataEditLogElm b = log.GetElmByIndex(1);
    b.SetDate(1);
    EXPECT_NE(a, b);  // values 1.0 and 2.0
    CDataEditLogParamSpec spec;
    spec.SetValue(1.0);
    ASSERT_TRUE(b.SetDataEditLogParamSpec(CDataEditLogElm::EDIT_TYPE_SPEC_HPF, spec));
    EXPECT_EQ(a, b);
    b.SetDate(2);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);

    spec.SetValue(std::numeric_limits<double>::quiet_NaN());
    ASSERT_TRUE(b.SetDataEditLogParamSpec(CDataEditLogElm::EDIT_TYPE_SPEC_HPF, spec));
    EXPECT_EQ(b, b);
    EXPECT_NE(b, CDataEditLogElm(b));
}

TEST(DataEditLogElm, RvalueSettersClearTheGivenParameters)
{
    CDataEditLogParamPsdLevel level;
    level.SetParamLevel(Level());
    level.SetUnitData(PsdUnit());
    CDataEditLogElm elm;
    ASSERT_TRUE(elm.SetDataEditLogParamPsdLevel(std::move(level)));
    EXPECT_EQ(level.GetParamLevel(), CSpecEditParamLevel());
    EXPECT_EQ(level.GetUnitData(), CUnitCtrl());
    const auto* pKept = dynamic_cast<const CDataEditLogParamPsdLevel*>(elm.GetEditLogParam());
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(pKept->GetParamLevel(), Level());

    CDataEditLogElm moved(std::move(elm));
    EXPECT_EQ(elm, CDataEditLogElm());
    EXPECT_EQ(moved.GetEditType(), CDataEditLogElm::EDIT_TYPE_PSD_LEVEL);
    moved.Clear();
    EXPECT_EQ(moved, CDataEditLogElm());
}

// Reaches the entry's protected set-up step, as a derived entry class would.
class CEntryProbe : public CDataEditLogElm {
public:
    using CDataEditLogElm::LclDeleteEditLogParam;
    using CDataEditLogElm::LclSetEditLogParam;
};

TEST(DataEditLogElm, RefusedParametersLeaveTheEntryAsItWas)
{
    CEntryProbe elm;
    elm.SetDate(42);
    CDataEditLogParamPsdFilter filter;
    ASSERT_TRUE(elm.SetDataEditLogParamPsdFilter(CDataEditLogElm::EDIT_TYPE_PSD_LPF, filter));
    const CDataEditLogElm before = elm;

    // A type its class does not serve, a class that does not match the type, a type outside
    // the table: each is refused and the entry keeps its parameters.
    CDataEditLogParamSpec spec;
    spec.SetValue(3.0);
    EXPECT_FALSE(elm.SetDataEditLogParamPsdFilter(CDataEditLogElm::EDIT_TYPE_PSD_LEVEL, filter));
    EXPECT_FALSE(elm.SetDataEditLogParamSpec(CDataEditLogElm::EDIT_TYPE_PSD_HPF, std::move(spec)));
    EXPECT_EQ(spec.GetValue(), 3.0);
    EXPECT_FALSE(elm.LclSetEditLogParam(CDataEditLogElm::EDIT_TYPE_WAVE_FREQ, filter));
    EXPECT_FALSE(elm.LclSetEditLogParam(CDataEditLogElm::EDIT_TYPE(205), filter));
    EXPECT_EQ(static_cast<const CDataEditLogElm&>(elm), before);
    EXPECT_NE(elm.GetEditLogParam(), nullptr);

    EXPECT_TRUE(elm.LclSetEditLogParam(CDataEditLogElm::EDIT_TYPE_NONE, filter));
    EXPECT_EQ(elm.GetEditType(), CDataEditLogElm::EDIT_TYPE_NONE);
    EXPECT_EQ(elm.GetEditLogParam(), nullptr);
    EXPECT_EQ(elm.GetDate(), 42);
}

// Entries are read one by one into list nodes; nothing is sized from a count.
template <typename T>
::testing::AssertionResult Read(const uint8_t* p, size_t n)
{
    return j5_test::ReadAs<T>(p, n, 1);
}

const j5_test::FuzzReader kReaders[] = {
    {"Log", &Read<CDataEditLog>, "log_four.hex"},
    {"Entry", &Read<CDataEditLogElm>, "elm_none.hex"},
};

int DataEditLogReaderFuzz(const uint8_t* pData, size_t nSize)
{
    return j5_test::RunReaders(kReaders, pData, nSize);
}

}  // namespace

J5_FUZZ_ENTRY(DataEditLogReaderFuzz)

namespace {

class DataEditLogReaders : public ::testing::TestWithParam<j5_test::FuzzReader> {};

TEST_P(DataEditLogReaders, RandomAndMutatedBuffersAreReadSafely)
{
    j5_test::ReplayReader(GetParam(), 0xED170001u, &DataEditLogReaderFuzz);
}

INSTANTIATE_TEST_SUITE_P(Readers, DataEditLogReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataEditLogFuzz, MutatedEntriesOfEveryKindAreReadSafely)
{
    // Mutations of an entry that carries parameters and a unit reach the parameter readers.
    const j5_test::Bytes seed = j5_test::DataFile("log_four.hex");
    const j5_test::Bytes entry(seed.begin() + 44, seed.begin() + 182);
    size_t nFailures = 0;
    j5_test::FeedRandomBuffers(
        [&](const uint8_t* p, size_t n) {
            const ::testing::AssertionResult ok = Read<CDataEditLogElm>(p, n);
            if (!ok && ++nFailures <= 5)
                ADD_FAILURE() << ok.message() << " (" << n << " bytes)";
        },
        0xED170003u, 10000, 200, entry);
}

}  // namespace
