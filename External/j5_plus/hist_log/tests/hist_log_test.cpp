#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "hist_log/hist_log.h"
#include "hist_log_test_records.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using namespace hist_log_test;
using j5_plus::common::CSerialData;

template <typename T>
j5_test::Bytes Written(T obj)
{
    CSerialData out;
    EXPECT_TRUE(obj.Serialize(&out));
    return j5_test::Content(out);
}

// Dates of the entries in list order.
std::vector<int64_t> Dates(const CHistLog& log)
{
    std::vector<int64_t> aDate;
    for (const CHistLogElm& elm : log.GetHistLogElmList())
        aDate.push_back(elm.GetDate());
    return aDate;
}

std::vector<int32_t> Codes(const CHistLog& log)
{
    std::vector<int32_t> aCode;
    for (const CHistLogElm& elm : log.GetHistLogElmList())
        aCode.push_back(elm.GetLogCode());
    return aCode;
}

TEST(HistLog, SerialForms)
{
    j5_test::ExpectSerialForm(CHistLog(), j5_test::DataFile("hist_log_default.hex"));
    j5_test::ExpectSerialForm(PopulatedLog(), j5_test::DataFile("hist_log_populated.hex"));
}

TEST(HistLogElm, SerialForms)
{
    j5_test::ExpectSerialForm(CHistLogElm(), j5_test::DataFile("hist_elm_default.hex"));
}

TEST(HistLogElm, ReadRecordsAreOfTheirTypesClass)
{
    CSerialData in = j5_test::Received(j5_test::DataFile("hist_log_populated.hex"));
    CHistLog log;
    ASSERT_TRUE(log.Serialize(&in));
    ASSERT_EQ(log.GetElmNum(), 6u);
    EXPECT_EQ(log[0].GetHistLogParam(), nullptr);
    const auto* pStr = dynamic_cast<const CHistLogParamString*>(log[1].GetHistLogParam());
    ASSERT_NE(pStr, nullptr);
    EXPECT_EQ(pStr->GetString(), "Start");
    const auto* pEnd = dynamic_cast<const CHistLogParamEndStat*>(log[2].GetHistLogParam());
    ASSERT_NE(pEnd, nullptr);
    EXPECT_EQ(pEnd->GetCtrlChNameByIndex(0), "Ch1");
    EXPECT_EQ(pEnd->GetCtrlChNameByIndex(1), "") << "the unnamed second result stays unnamed";
    auto* pCtrl = const_cast<CHistLogParamErrorCtrl*>(
        dynamic_cast<const CHistLogParamErrorCtrl*>(log[4].GetHistLogParam()));
    ASSERT_NE(pCtrl, nullptr);
    EXPECT_EQ(pCtrl->GetCtrlError(), -1);
    EXPECT_EQ(log[5].GetParamType(), CHistLogElm::PARAM_TYPE_LEVEL_SCHEDULE);
}

TEST(HistLogElm, UnknownTypeIsKeptAndWrittenBackAsRead)
{
    const j5_test::Bytes bytes = j5_test::DataFile("hist_elm_type13.hex");
    CSerialData in = j5_test::Received(bytes);
    CHistLogElm elm;
    ASSERT_TRUE(elm.Serialize(&in));
    EXPECT_EQ(in.GetRemainSize(), 0u);
    EXPECT_EQ(elm.GetParamType(), 13);
    EXPECT_EQ(elm.GetHistLogParam(), nullptr);
    EXPECT_EQ(elm.GetDate(), -5);

    CSerialData again = j5_test::Received(bytes);
    CHistLogElm second;
    ASSERT_TRUE(second.Serialize(&again));
    EXPECT_NE(elm, second) << "an unknown type equals nothing else";
    EXPECT_TRUE(elm == elm);

    // Written back, and through copies, as it was read.
    EXPECT_TRUE(j5_test::SameBytes(bytes, Written(elm)));
    const CHistLogElm copy(elm);
    EXPECT_EQ(copy.GetParamType(), 13);
    EXPECT_TRUE(j5_test::SameBytes(bytes, Written(copy)));
    CHistLog log;
    log.Add(elm);
    log.Add(Entry(7, 7));
    const CHistLog logCopy = log;
    EXPECT_EQ(Written(logCopy), Written(log));
    CHistLog changed;
    changed.Add(CHistLogElm());
    ASSERT_TRUE(changed.Change(0, elm));
    EXPECT_EQ(changed[0].GetParamType(), 13);
}

TEST(HistLogElm, CopyGivesTheRecordANewObject)
{
    CHistLogElm src = Entry(10, 1);
    ASSERT_TRUE(src.SetHistLogParamString(StringParam("src")));
    CHistLogElm copy = src;
    ASSERT_NE(copy.GetHistLogParam(), nullptr);
    EXPECT_NE(copy.GetHistLogParam(), src.GetHistLogParam());
    EXPECT_EQ(copy, src);
    ASSERT_TRUE(copy.SetHistLogParamString(StringParam("copy")));
    EXPECT_EQ(dynamic_cast<const CHistLogParamString*>(src.GetHistLogParam())->GetString(), "src");
    EXPECT_NE(copy, src);

    CHistLogElm assigned = Entry(99, 99);
    ASSERT_TRUE(assigned.SetHistLogParamRepeat(CHistLogParamRepeat()));
    assigned = src;
    EXPECT_EQ(assigned, src);
    EXPECT_EQ(assigned.GetParamType(), CHistLogElm::PARAM_TYPE_STRING);
}

TEST(HistLogElm, MovedFromEntryIsCleared)
{
    CHistLogElm src = Entry(10, 3);
    ASSERT_TRUE(src.SetHistLogParamEndStat(EndStatParam()));
    const CHistLogParam* pRecord = src.GetHistLogParam();
    CHistLogElm moved(std::move(src));
    EXPECT_EQ(moved.GetHistLogParam(), pRecord);
    EXPECT_EQ(src.GetDate(), 0);
    EXPECT_EQ(src.GetLogCode(), 0);
    EXPECT_EQ(src.GetParamType(), CHistLogElm::PARAM_TYPE_NONE);
    EXPECT_EQ(src.GetHistLogParam(), nullptr);
    CHistLogElm target;
    target = std::move(moved);
    EXPECT_EQ(target.GetParamType(), CHistLogElm::PARAM_TYPE_END_STAT);
    EXPECT_EQ(moved, CHistLogElm());
}

TEST(HistLogElm, EqualityComparesTheRecords)
{
    CHistLogElm a = Entry(1, 1);
    CHistLogElm b = Entry(1, 1);
    EXPECT_EQ(a, b) << "no record";
    ASSERT_TRUE(a.SetHistLogParamErrorEco(CHistLogParamErrorEco()));
    EXPECT_NE(a, b) << "type differs";
    CHistLogParamErrorEco eco;
    eco.SetError("other text");
    ASSERT_TRUE(b.SetHistLogParamErrorEco(eco));
    EXPECT_EQ(a, b) << "the record's own equality";
    eco.SetErrorCode(1);
    ASSERT_TRUE(b.SetHistLogParamErrorEco(std::move(eco)));
    EXPECT_NE(a, b);
    EXPECT_NE(Entry(1, 1), Entry(2, 1));
    EXPECT_NE(Entry(1, 1), Entry(1, 2));
    EXPECT_TRUE(Entry(1, 5) < Entry(2, 0));
    EXPECT_FALSE(Entry(2, 0) < Entry(2, 5));
}

// Reaches the common setter that the typed setters use.
class CHistLogElmProbe : public CHistLogElm {
public:
    using CHistLogElm::LclDeleteHistLogParam;
    using CHistLogElm::LclSetHistLogParam;
};

TEST(HistLogElm, CommonSetterChecksTheRecordsClass)
{
    CHistLogElmProbe elm;
    ASSERT_TRUE(elm.SetHistLogParamInteger(CHistLogParamInteger()));
    EXPECT_FALSE(elm.LclSetHistLogParam(CHistLogElm::PARAM_TYPE_STRING, CHistLogParamInteger()));
    EXPECT_EQ(elm.GetParamType(), CHistLogElm::PARAM_TYPE_NONE);
    EXPECT_EQ(elm.GetHistLogParam(), nullptr);
    EXPECT_FALSE(elm.LclSetHistLogParam(static_cast<CHistLogElm::PARAM_TYPE>(13), CHistLogParamInteger()));
    EXPECT_EQ(elm.GetParamType(), CHistLogElm::PARAM_TYPE_NONE);
    ASSERT_TRUE(elm.LclSetHistLogParam(CHistLogElm::PARAM_TYPE_LEVEL_SCHEDULE, LevelScheduleParam()));
    EXPECT_EQ(elm.GetParamType(), CHistLogElm::PARAM_TYPE_LEVEL_SCHEDULE);
    EXPECT_TRUE(elm.LclSetHistLogParam(CHistLogElm::PARAM_TYPE_NONE, CHistLogParamInteger()));
    EXPECT_EQ(elm.GetHistLogParam(), nullptr);
    ASSERT_TRUE(elm.SetHistLogParamFloating(CHistLogParamFloating()));
    elm.LclDeleteHistLogParam();
    EXPECT_EQ(elm.GetParamType(), CHistLogElm::PARAM_TYPE_NONE);
}

TEST(HistLogElm, FailedReadClearsTheEntry)
{
    j5_test::Bytes bytes = Written(PopulatedLog()[2]);
    bytes.resize(bytes.size() - 1);
    CSerialData in = j5_test::Received(bytes);
    CHistLogElm elm = PopulatedLog()[1];
    EXPECT_FALSE(elm.Serialize(&in));
    EXPECT_EQ(elm, CHistLogElm());
}

TEST(HistLog, AppendKeepsOrderAndSortsStably)
{
    CHistLog log;
    log.Add(Entry(30, 1));
    log.Add(Entry(10, 2));
    CHistLog more;
    more.Add(Entry(20, 3));
    more.Add(Entry(10, 4));
    more.Add(Entry(30, 5));

    CHistLog unsorted = log;
    unsorted.Append(more, false);
    EXPECT_EQ(Dates(unsorted), (std::vector<int64_t>{30, 10, 20, 10, 30}));

    CHistLog sorted = log;
    sorted.Append(more, true);
    EXPECT_EQ(Dates(sorted), (std::vector<int64_t>{10, 10, 20, 30, 30}));
    EXPECT_EQ(Codes(sorted), (std::vector<int32_t>{2, 4, 3, 1, 5})) << "equal dates keep their order";

    CHistLog self = log;
    self.Append(self, false);
    EXPECT_EQ(Codes(self), (std::vector<int32_t>{1, 2, 1, 2}));
    self.SortDate();
    EXPECT_EQ(Codes(self), (std::vector<int32_t>{2, 2, 1, 1}));
}

TEST(HistLog, ListEdits)
{
    CHistLog log;
    EXPECT_FALSE(log.Insert(0, Entry(1, 1)));
    log.Add(Entry(1, 1));
    EXPECT_FALSE(log.Insert(1, Entry(2, 2))) << "index equal to the count";
    ASSERT_TRUE(log.Insert(0, Entry(2, 2)));
    EXPECT_EQ(Codes(log), (std::vector<int32_t>{2, 1}));
    CHistLogElm moved = Entry(3, 3);
    ASSERT_TRUE(log.Insert(1, std::move(moved)));
    EXPECT_EQ(Codes(log), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_FALSE(log.Change(3, Entry(4, 4)));
    ASSERT_TRUE(log.Change(2, Entry(4, 4)));
    EXPECT_EQ(log.GetElmByIndex(2), Entry(4, 4));
    log[0].SetDate(77);
    EXPECT_EQ(log[0].GetDate(), 77);
    EXPECT_THROW((void)log[3], std::out_of_range);
    EXPECT_THROW((void)log.GetElmByIndex(3), std::out_of_range);
    log.DeleteElmByIndex(3);
    EXPECT_EQ(log.GetElmNum(), 3u);
    log.DeleteElmByIndex(1);
    EXPECT_EQ(Codes(log), (std::vector<int32_t>{2, 4}));
    log.SetHistLogElmList(PopulatedLog().GetHistLogElmList());
    EXPECT_EQ(log, PopulatedLog());
    CHistLog moved2(std::move(log));
    EXPECT_EQ(moved2, PopulatedLog());
    EXPECT_EQ(log.GetElmNum(), 0u);
    moved2.DeleteAll();
    EXPECT_EQ(moved2, CHistLog());
}

TEST(HistLog, CountTheBytesCannotHoldIsRefused)
{
    j5_test::Bytes bytes = j5_test::DataFile("hist_log_default.hex");
    bytes[4] = 0x01;  // one entry, but no bytes for it
    CSerialData in = j5_test::Received(bytes);
    CHistLog log = PopulatedLog();
    EXPECT_FALSE(log.Serialize(&in));
    EXPECT_EQ(log, CHistLog());
}

}  // namespace
