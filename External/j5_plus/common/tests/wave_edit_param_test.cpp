#include "common/mat_edit.h"
#include "common/serial_data.h"
#include "common/wave_edit_param.h"
#include "edit_param_check.h"
#include "serial_form_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace j5_test {

using j5_plus::common::CMatEdit;
using j5_plus::common::CSerialData;
using j5_plus::common::CWaveEditParamAddComp;
using j5_plus::common::CWaveEditParamCalc;
using j5_plus::common::CWaveEditParamClipping;
using j5_plus::common::CWaveEditParamDataPoint;
using j5_plus::common::CWaveEditParamFilter;
using j5_plus::common::CWaveEditParamFilterData;
using j5_plus::common::CWaveEditParamFreq;

namespace {

CWaveEditParamFilterData Butterworth()
{
    CWaveEditParamFilterData r;
    r.SetFilterAttr(CMatEdit::FILTER_BUTTERWORTH);
    r.SetNline(800);
    r.SetFc(100.0);
    r.SetOrder(4);
    return r;
}

CWaveEditParamFilterData LinearPhase()
{
    CWaveEditParamFilterData r;
    r.SetFilterAttr(CMatEdit::FILTER_LINEAR_PHASE);
    r.SetNline(400);
    r.SetFc(1000.0);
    r.SetSlope(20.0);
    return r;
}

CWaveEditParamFilterData Truncation()
{
    CWaveEditParamFilterData r;
    r.SetFilterAttr(CMatEdit::FILTER_TRUNCATE);
    r.SetNline(1024);
    r.SetFc(0.25);
    return r;
}

CWaveEditParamClipping Clipping(CWaveEditParamClipping::CLIPPING_TYPE eType, double dLevel)
{
    CWaveEditParamClipping r;
    r.SetClippingType(eType);
    r.SetLevel(dLevel);
    return r;
}

CWaveEditParamClipping ClippingRegion(CWaveEditParamClipping::CLIPPING_TYPE eType, double dLevel, double dBeg,
                                      double dEnd)
{
    CWaveEditParamClipping r = Clipping(eType, dLevel);
    r.SetRegionBeg(dBeg);
    r.SetRegionEnd(dEnd);
    return r;
}

CWaveEditParamDataPoint DataPointRegion(CWaveEditParamDataPoint::CHANGE_TYPE eType)
{
    CWaveEditParamDataPoint r;
    r.SetChangeType(eType);
    r.SetRegionBeg(0.5);
    r.SetRegionEnd(1.0);
    return r;
}

CWaveEditParamAddComp HalfSine()
{
    CWaveEditParamAddComp r;
    r.SetFsamp(1024.0);
    r.SetCompType(CWaveEditParamAddComp::COMP_HALF_SINE);
    r.SetMunual(true);
    r.SetPreZeroPoint(16);
    r.SetHalfBegPos(100);
    r.SetWidth(50);
    r.SetLevel(2.0);
    r.SetHalfDispMax(0.01);
    return r;
}

CWaveEditParamFilter BothFilters()
{
    CWaveEditParamFilter r;
    const CWaveEditParamFilterData lo = Butterworth();
    const CWaveEditParamFilterData hi = LinearPhase();
    r.SetLoPassFilter(&lo);
    r.SetHiPassFilter(&hi);
    return r;
}

}  // namespace

template <>
struct EditParamTraits<CWaveEditParamCalc> {
    using T = CWaveEditParamCalc;
    static constexpr const char* kFixture = "wave_calc.hex";
    static T Populated()
    {
        T r;
        r.SetCalcMode(CMatEdit::CALC_MUL);
        r.SetAssignType(CWaveEditParamCalc::ASSIGN_REGION);
        r.SetValue(-1.5);
        r.SetRegionBeg(0.25);
        r.SetRegionEnd(1.75);
        return r;
    }
    static std::vector<std::function<void(T&)>> Changes()
    {
        return {[](T& r) { r.SetCalcMode(CMatEdit::CALC_ADD); },
                [](T& r) { r.SetAssignType(CWaveEditParamCalc::ASSIGN_POSITION); },
                [](T& r) { r.SetValue(1.5); }, [](T& r) { r.SetRegionBeg(0.5); },
                [](T& r) { r.SetRegionEnd(2.0); }};
    }
    static void SetNaN(T& r) { r.SetRegionEnd(std::nan("")); }
};

template <>
struct EditParamTraits<CWaveEditParamDataPoint> {
    using T = CWaveEditParamDataPoint;
    static constexpr const char* kFixture = "wave_datapoint_nsamp.hex";
    static T Populated()
    {
        T r;
        r.SetChangeType(CWaveEditParamDataPoint::CHANGE_NSAMP);
        r.SetDataPos(CMatEdit::DATA_POS_RIGHT);
        r.SetNewNsamp(4096);
        return r;
    }
    static std::vector<std::function<void(T&)>> Changes()
    {
        return {[](T& r) { r.SetChangeType(CWaveEditParamDataPoint::CHANGE_CUT); },
                [](T& r) { r.SetDataPos(CMatEdit::DATA_POS_LEFT); }, [](T& r) { r.SetNewNsamp(4097); },
                [](T& r) { r.SetRegionBeg(0.5); }, [](T& r) { r.SetRegionEnd(0.5); }};
    }
    static void SetNaN(T& r) { r.SetRegionBeg(std::nan("")); }
};

template <>
struct EditParamTraits<CWaveEditParamFreq> {
    using T = CWaveEditParamFreq;
    static constexpr const char* kFixture = "wave_freq.hex";
    static T Populated()
    {
        T r;
        r.SetNewFsamp(51200.0);
        r.SetSignalFreqRat(0.5);
        r.SetFilter(true);
        return r;
    }
    static std::vector<std::function<void(T&)>> Changes()
    {
        return {[](T& r) { r.SetNewFsamp(25600.0); }, [](T& r) { r.SetSignalFreqRat(2.0); },
                [](T& r) { r.SetFilter(false); }};
    }
    static void SetNaN(T& r) { r.SetNewFsamp(std::nan("")); }
};

template <>
struct EditParamTraits<CWaveEditParamClipping> {
    using T = CWaveEditParamClipping;
    static constexpr const char* kFixture = "wave_clipping_clip.hex";
    static T Populated()
    {
        T r = ClippingRegion(CWaveEditParamClipping::CLIPPING_CLIP, 2.5, 0.25, 1.0);
        r.SetSmooth(true);
        return r;
    }
    static std::vector<std::function<void(T&)>> Changes()
    {
        return {[](T& r) { r.SetClippingType(CWaveEditParamClipping::CLIPPING_HANNING); },
                [](T& r) { r.SetLevel(3.0); },
                [](T& r) { r.SetHalfHanningDirect(CMatEdit::HALFHANNING_LEFT); },
                [](T& r) { r.SetSmooth(false); },
                [](T& r) { r.SetRegionBeg(0.0); },
                [](T& r) { r.SetRegionEnd(2.0); },
                [](T& r) { r.SetWidth(0.1); }};
    }
    static void SetNaN(T& r) { r.SetWidth(std::nan("")); }
};

template <>
struct EditParamTraits<CWaveEditParamFilterData> {
    using T = CWaveEditParamFilterData;
    static constexpr const char* kFixture = "wave_filter_data_butterworth.hex";
    static T Populated() { return Butterworth(); }
    static std::vector<std::function<void(T&)>> Changes()
    {
        return {[](T& r) { r.SetFilterAttr(CMatEdit::FILTER_TRUNCATE); }, [](T& r) { r.SetNline(801); },
                [](T& r) { r.SetFc(101.0); }, [](T& r) { r.SetOrder(2); }, [](T& r) { r.SetSlope(1.0); }};
    }
    static void SetNaN(T& r) { r.SetSlope(std::nan("")); }
};

template <>
struct EditParamTraits<CWaveEditParamFilter> {
    using T = CWaveEditParamFilter;
    static constexpr const char* kFixture = "wave_filter_both.hex";
    static T Populated() { return BothFilters(); }
    static std::vector<std::function<void(T&)>> Changes()
    {
        return {[](T& r) { r.SetLoPassFilter(nullptr); },
                [](T& r) {
                    const CWaveEditParamFilterData other = Truncation();
                    r.SetLoPassFilter(&other);
                },
                [](T& r) { r.SetHiPassFilter(nullptr); },
                [](T& r) {
                    const CWaveEditParamFilterData other = Truncation();
                    r.SetHiPassFilter(&other);
                }};
    }
    static void SetNaN(T& r)
    {
        CWaveEditParamFilterData nan = Butterworth();
        nan.SetFc(std::nan(""));
        r.SetLoPassFilter(&nan);
    }
};

template <>
struct EditParamTraits<CWaveEditParamAddComp> {
    using T = CWaveEditParamAddComp;
    static constexpr const char* kFixture = "wave_addcomp_opt.hex";
    static T Populated()
    {
        T r;
        r.SetFsamp(1024.0);
        r.SetCompType(CWaveEditParamAddComp::COMP_OPTIMIZE);
        r.SetOptBegPos(10);
        r.SetOptEndPos(900);
        r.SetOptDispMax(0.025);
        return r;
    }
    static std::vector<std::function<void(T&)>> Changes()
    {
        return {[](T& r) { r.SetFsamp(2048.0); },
                [](T& r) { r.SetCompType(CWaveEditParamAddComp::COMP_HALF_SINE); },
                [](T& r) { r.SetOptBegPos(11); },
                [](T& r) { r.SetOptEndPos(901); },
                [](T& r) { r.SetOptDispMax(0.5); },
                [](T& r) { r.SetMunual(true); },
                [](T& r) { r.SetPreZeroPoint(1); },
                [](T& r) { r.SetHalfBegPos(1); },
                [](T& r) { r.SetWidth(1); },
                [](T& r) { r.SetLevel(1.0); },
                [](T& r) { r.SetHalfDispMax(1.0); }};
    }
    static void SetNaN(T& r) { r.SetOptDispMax(std::nan("")); }
};

using WaveRecords =
    ::testing::Types<CWaveEditParamCalc, CWaveEditParamDataPoint, CWaveEditParamFreq, CWaveEditParamClipping,
                     CWaveEditParamFilterData, CWaveEditParamFilter, CWaveEditParamAddComp>;
INSTANTIATE_TYPED_TEST_SUITE_P(Wave, EditParamRecord, WaveRecords);

namespace {

// The other type-dependent layouts, each against its own hand-written form.
struct FormCase {
    const char* name;
    std::function<void()> check;
};

class WaveEditParamForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(WaveEditParamForm, WritesAndReadsTheLayoutOfItsType)
{
    GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, WaveEditParamForm,
    ::testing::Values(
        FormCase{"DataPointCut",
                 [] {
                     ExpectSerialForm(DataPointRegion(CWaveEditParamDataPoint::CHANGE_CUT),
                                      DataFile("wave_datapoint_cut.hex"));
                 }},
        FormCase{"DataPointExtract",
                 [] {
                     ExpectSerialForm(DataPointRegion(CWaveEditParamDataPoint::CHANGE_EXTRACT),
                                      HexBytes("01 00 00 00  03 00 00 00 00 00 00 00"
                                               "00 00 00 00 00 00 E0 3F  00 00 00 00 00 00 F0 3F"));
                 }},
        FormCase{"ClippingEdge",
                 [] {
                     CWaveEditParamClipping r = Clipping(CWaveEditParamClipping::CLIPPING_EDGE, 1.0);
                     r.SetWidth(0.01);
                     ExpectSerialForm(r, DataFile("wave_clipping_edge.hex"));
                 }},
        FormCase{"ClippingHanning",
                 [] {
                     ExpectSerialForm(
                         ClippingRegion(CWaveEditParamClipping::CLIPPING_HANNING, 2.0, 0.25, 1.75),
                         DataFile("wave_clipping_hanning.hex"));
                 }},
        FormCase{"ClippingInverseHanning",
                 [] {
                     CWaveEditParamClipping r =
                         ClippingRegion(CWaveEditParamClipping::CLIPPING_INV_HANNING, 2.0, 0.25, 1.75);
                     r.SetHalfHanningDirect(CMatEdit::HALFHANNING_LEFT);
                     ExpectSerialForm(r,
                                      HexBytes("01 00 00 00  03 00 00 00 00 00 00 00  00 00 00 00 00 00 00 40"
                                               "01 00 00 00 00 00 00 00"
                                               "00 00 00 00 00 00 D0 3F  00 00 00 00 00 00 FC 3F"));
                 }},
        FormCase{"ClippingHalfHanning",
                 [] {
                     CWaveEditParamClipping r =
                         ClippingRegion(CWaveEditParamClipping::CLIPPING_HALF_HANNING, 0.8, 0.5, 1.0);
                     r.SetHalfHanningDirect(CMatEdit::HALFHANNING_RIGHT);
                     ExpectSerialForm(r, DataFile("wave_clipping_half_hanning.hex"));
                 }},
        FormCase{"FilterDataLinearPhase",
                 [] { ExpectSerialForm(LinearPhase(), DataFile("wave_filter_data_linear.hex")); }},
        FormCase{"FilterDataTruncation",
                 [] {
                     ExpectSerialForm(Truncation(),
                                      HexBytes("01 00 00 00  03 00 00 00 00 00 00 00  00 04 00 00"
                                               "00 00 00 00 00 00 D0 3F"));
                 }},
        FormCase{"FilterHighPassOnly",
                 [] {
                     CWaveEditParamFilter r;
                     const CWaveEditParamFilterData hi = Truncation();
                     r.SetHiPassFilter(&hi);
                     ExpectSerialForm(r, DataFile("wave_filter_hipass.hex"));
                 }},
        FormCase{"FilterNone",
                 [] { ExpectSerialForm(CWaveEditParamFilter(), HexBytes("01 00 00 00  00  00")); }},
        FormCase{"AddCompHalfSine",
                 [] { ExpectSerialForm(HalfSine(), DataFile("wave_addcomp_half_sine.hex")); }},
        FormCase{"CalcDefault",
                 [] {
                     ExpectSerialForm(CWaveEditParamCalc(),
                                      HexBytes("01 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
                                               "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
                                               "00 00 00 00 00 00 00 00"));
                 }},
        FormCase{"FreqDefault",
                 [] {
                     ExpectSerialForm(CWaveEditParamFreq(), HexBytes("01 00 00 00  00 00 00 00 00 00 00 00"
                                                                     "00 00 00 00 00 00 00 00  00"));
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A record whose type it does not know cannot be written: the write stops with false where
// the typed part would begin, and what came before is already in the buffer.
struct UnwritableCase {
    const char* name;
    std::function<bool(CSerialData*)> write;
    const char* prefix;
};

class WaveEditParamUnwritable : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(WaveEditParamUnwritable, StopsWhereTheTypedPartBegins)
{
    CSerialData out;
    EXPECT_FALSE(GetParam().write(&out));
    EXPECT_TRUE(SameBytes(HexBytes(GetParam().prefix), Content(out)));
}

template <typename T>
std::function<bool(CSerialData*)> Writer(T rec)
{
    return [rec](CSerialData* p) mutable { return rec.Serialize(p); };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaveEditParamUnwritable,
    ::testing::Values(
        UnwritableCase{"DataPointDefault", Writer(CWaveEditParamDataPoint()),
                       "01 00 00 00  00 00 00 00 00 00 00 00"},
        UnwritableCase{"ClippingDefault", Writer(CWaveEditParamClipping()),
                       "01 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"},
        UnwritableCase{"ClippingType6",
                       Writer(Clipping(static_cast<CWaveEditParamClipping::CLIPPING_TYPE>(6), 1.0)),
                       "01 00 00 00  06 00 00 00 00 00 00 00  00 00 00 00 00 00 F0 3F"},
        UnwritableCase{"ClippingNegativeType",
                       Writer(Clipping(static_cast<CWaveEditParamClipping::CLIPPING_TYPE>(-1), 1.0)),
                       "01 00 00 00  FF FF FF FF FF FF FF FF  00 00 00 00 00 00 F0 3F"},
        UnwritableCase{"FilterDataDefault", Writer(CWaveEditParamFilterData()),
                       "01 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00  00 00 00 00 00 00 00 00"},
        UnwritableCase{"AddCompDefault", Writer(CWaveEditParamAddComp()),
                       "01 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"},
        UnwritableCase{"FilterWithDefaultLowPass",
                       [](CSerialData* p) {
                           CWaveEditParamFilter r;
                           const CWaveEditParamFilterData unset;
                           r.SetLoPassFilter(&unset);
                           return r.Serialize(p);
                       },
                       "01 00 00 00  01  01 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00"
                       "00 00 00 00 00 00 00 00"}),
    [](const auto& info) { return std::string(info.param.name); });

// A type the record does not know fails the read and leaves the record at its defaults.
struct UnknownTypeCase {
    const char* name;
    std::function<bool(CSerialData*)> read;  // into a populated record; true when it read
    const char* bytes;
};

class WaveEditParamUnknownType : public ::testing::TestWithParam<UnknownTypeCase> {};

TEST_P(WaveEditParamUnknownType, FailsAndClears)
{
    CSerialData in = Received(HexBytes(GetParam().bytes));
    EXPECT_FALSE(GetParam().read(&in));
}

template <typename T>
std::function<bool(CSerialData*)> ReaderFrom(T populated)
{
    return [populated](CSerialData* p) {
        T rec = populated;
        const bool bOk = rec.Serialize(p);
        EXPECT_EQ(rec, T()) << "not cleared";
        return bOk;
    };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaveEditParamUnknownType,
    ::testing::Values(
        UnknownTypeCase{
            "DataPointType0", ReaderFrom(EditParamTraits<CWaveEditParamDataPoint>::Populated()),
            "01 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 E0 3F  00 00 00 00 00 00 F0 3F"},
        UnknownTypeCase{
            "DataPointType4", ReaderFrom(EditParamTraits<CWaveEditParamDataPoint>::Populated()),
            "01 00 00 00  04 00 00 00 00 00 00 00  00 00 00 00 00 00 E0 3F  00 00 00 00 00 00 F0 3F"},
        UnknownTypeCase{"ClippingType6", ReaderFrom(EditParamTraits<CWaveEditParamClipping>::Populated()),
                        "01 00 00 00  06 00 00 00 00 00 00 00  00 00 00 00 00 00 F0 3F"
                        "7B 14 AE 47 E1 7A 84 3F"},
        UnknownTypeCase{"ClippingHighHalfOnly",
                        ReaderFrom(EditParamTraits<CWaveEditParamClipping>::Populated()),
                        "01 00 00 00  00 00 00 00 01 00 00 00  00 00 00 00 00 00 F0 3F"
                        "7B 14 AE 47 E1 7A 84 3F"},
        UnknownTypeCase{"FilterDataKind4", ReaderFrom(Butterworth()),
                        "01 00 00 00  04 00 00 00 00 00 00 00  20 03 00 00  00 00 00 00 00 00 59 40"
                        "04 00 00 00"},
        UnknownTypeCase{"FilterWithBadHighPass", ReaderFrom(BothFilters()),
                        "01 00 00 00  00  01  01 00 00 00  07 00 00 00 00 00 00 00  00 04 00 00"
                        "00 00 00 00 00 00 D0 3F"},
        UnknownTypeCase{"AddCompType3", ReaderFrom(HalfSine()),
                        "01 00 00 00  00 00 00 00 00 00 90 40  03 00 00 00 00 00 00 00"
                        "0A 00 00 00  84 03 00 00  9A 99 99 99 99 99 99 3F"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the low 32 bits of a 64-bit type count: 0x1_00000001 is type 1.
TEST(WaveEditParam, TypeKeepsTheLowHalf)
{
    Bytes bytes = DataFile("wave_clipping_edge.hex");
    bytes[8] = 0x01;  // upper half of the type
    CSerialData in = Received(bytes);
    CWaveEditParamClipping r;
    ASSERT_TRUE(r.Serialize(&in));
    EXPECT_EQ(r.GetClippingType(), CWaveEditParamClipping::CLIPPING_EDGE);
    EXPECT_EQ(r.GetWidth(), 0.01);
}

// Fields that the type does not use are neither written nor read: they come back at 0.
TEST(WaveEditParam, FieldsOutsideTheTypeComeBackAsDefaults)
{
    CWaveEditParamClipping edge = Clipping(CWaveEditParamClipping::CLIPPING_EDGE, 1.0);
    edge.SetWidth(0.01);
    edge.SetRegionBeg(5.0);
    edge.SetRegionEnd(6.0);
    edge.SetSmooth(true);
    CSerialData out;
    ASSERT_TRUE(edge.Serialize(&out));
    EXPECT_TRUE(SameBytes(DataFile("wave_clipping_edge.hex"), Content(out)));
    CSerialData in = Received(Content(out));
    CWaveEditParamClipping back = ClippingRegion(CWaveEditParamClipping::CLIPPING_CLIP, 9.0, 1.0, 2.0);
    ASSERT_TRUE(back.Serialize(&in));
    EXPECT_EQ(back.GetWidth(), 0.01);
    EXPECT_EQ(back.GetRegionBeg(), 0.0);
    EXPECT_EQ(back.GetRegionEnd(), 0.0);
    EXPECT_FALSE(back.GetSmooth());
    EXPECT_NE(back, edge);
}

TEST(WaveEditParam, FilterSettersAndReadReplaceBothFilters)
{
    CWaveEditParamFilter r = BothFilters();
    EXPECT_TRUE(r.GetLoPass());
    EXPECT_EQ(r.GetLoPassData(), Butterworth());
    EXPECT_TRUE(r.GetHiPass());
    EXPECT_EQ(r.GetHiPassData(), LinearPhase());
    r.SetLoPassFilter(nullptr);
    EXPECT_FALSE(r.GetLoPass());
    EXPECT_EQ(r.GetLoPassData(), CWaveEditParamFilterData());

    // Reading the high-pass-only form into a record holding both leaves no low-pass behind.
    CSerialData in = Received(DataFile("wave_filter_hipass.hex"));
    CWaveEditParamFilter both = BothFilters();
    ASSERT_TRUE(both.Serialize(&in));
    EXPECT_FALSE(both.GetLoPass());
    EXPECT_EQ(both.GetLoPassData(), CWaveEditParamFilterData());
    EXPECT_EQ(both.GetHiPassData(), Truncation());

    // Moving a filter record moves its nested filters and clears the source's flags.
    CWaveEditParamFilter src = BothFilters();
    CWaveEditParamFilter dst(std::move(src));
    EXPECT_EQ(dst, BothFilters());
    EXPECT_FALSE(src.GetLoPass());
    EXPECT_FALSE(src.GetHiPass());
    EXPECT_EQ(src, CWaveEditParamFilter());
}

}  // namespace
}  // namespace j5_test
