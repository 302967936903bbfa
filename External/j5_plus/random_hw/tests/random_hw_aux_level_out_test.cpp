#include "random/random_def_aux.h"
#include "random_hw/random_hw_aux_level_out.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

using j5_plus::random::CRandomDefAux;
using j5_plus::random::CRandomDefAuxElm;
using j5_plus::random_hw::CRandomHwAuxLevelOut;
using j5_plus::random_hw::CRandomHwAuxValues;

struct CodeCase {
    const char* name;
    double dVolt;
    uint16_t ui16Code;
};
class RandomHwAuxLevelCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(RandomHwAuxLevelCode, VoltToLevelCode)
{
    EXPECT_EQ(CRandomHwAuxLevelOut::ConvVoltToCode(GetParam().dVolt), GetParam().ui16Code);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomHwAuxLevelCode,
                         ::testing::Values(CodeCase{"TenVolt", 10.0, 0xFFFF},
                                           CodeCase{"AboveTen", 10.5, 0xFFFF}, CodeCase{"Negative", -0.1, 0},
                                           CodeCase{"Zero", 0.0, 0},
                                           CodeCase{"FiveVolt", 5.0, 32768},  // 32767.5 rounds up
                                           CodeCase{"NotANumber", std::nan(""), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

CRandomDefAuxElm MakeElm(CRandomDefAuxElm::AUXINFO_TYPE eType, double dMin, double dMax, bool bLog,
                         uint32_t ui32Module, uint32_t ui32Ch, uint32_t ui32InpCh = 0)
{
    CRandomDefAuxElm elm;
    elm.SetModuleID(ui32Module);
    elm.SetChNo(ui32Ch);
    elm.SetAuxInfoType(eType);
    elm.SetInpChIndex(ui32InpCh);
    elm.SetMinData(dMin);
    elm.SetMaxData(dMax);
    elm.SetMinDrive(1.0);
    elm.SetMaxDrive(9.0);
    elm.SetLog(bLog);
    return elm;
}

struct Written {
    std::vector<std::tuple<uint32_t, uint32_t, uint16_t>> aWrite;
    size_t nFailAt = 1000;
};

bool Record(uint32_t ui32Module, uint32_t ui32Ch, uint16_t ui16Code, void* pUser)
{
    auto* pWritten = static_cast<Written*>(pUser);
    if (pWritten->aWrite.size() == pWritten->nFailAt)
        return false;
    pWritten->aWrite.emplace_back(ui32Module, ui32Ch, ui16Code);
    return true;
}

// Each output maps its own value onto its drive range: linearly, or on logarithms, where a
// value of 0 gives the minimum drive; values outside the data range give the range's ends.
TEST(RandomHwAuxLevelOut, MapsEachValueOntoItsDriveRange)
{
    CRandomDefAux aux;
    aux.Add(MakeElm(CRandomDefAuxElm::AUXINFO_TYPE_REF_RMS, 0.0, 4.0, false, 3, 0));        // 1 of 4: 3 V
    aux.Add(MakeElm(CRandomDefAuxElm::AUXINFO_TYPE_RESP_RMS, 1.0, 100.0, true, 3, 1));      // 0: min
    aux.Add(MakeElm(CRandomDefAuxElm::AUXINFO_TYPE_DRIVE_RMS, 0.0, 2.0, false, 4, 0));      // above: max
    aux.Add(MakeElm(CRandomDefAuxElm::AUXINFO_TYPE_INPCH_RMS, 1.0, 100.0, true, 4, 1, 2));  // 10: half
    CRandomHwAuxLevelOut out;
    out.Setup(aux);
    EXPECT_NEAR(out.GetElmList()[1].dMaxData, std::log(100.0), 1e-15);

    const std::vector<double> aCh{0.0, 0.0, 10.0};
    CRandomHwAuxValues values;
    values.dRefRms = 1.0;
    values.dRespRms = 0.0;
    values.dDriveRms = 3.0;
    values.aInpChRms = aCh;
    Written w;
    ASSERT_TRUE(out.Output(values, &Record, &w));
    const auto code = [](double v) { return CRandomHwAuxLevelOut::ConvVoltToCode(v); };
    EXPECT_EQ(w.aWrite, (std::vector<std::tuple<uint32_t, uint32_t, uint16_t>>{
                            {3, 0, code(3.0)}, {3, 1, code(1.0)}, {4, 0, code(9.0)}, {4, 1, code(5.0)}}));

    w = Written{};
    ASSERT_TRUE(out.Clear(&Record, &w));
    EXPECT_EQ(w.aWrite, (std::vector<std::tuple<uint32_t, uint32_t, uint16_t>>{
                            {3, 0, 0}, {3, 1, 0}, {4, 0, 0}, {4, 1, 0}}));
}

// The outputs stop at the first one that cannot be formed or written; none at all succeeds.
TEST(RandomHwAuxLevelOut, StopsAtTheFirstFailure)
{
    CRandomDefAux aux;
    aux.Add(MakeElm(CRandomDefAuxElm::AUXINFO_TYPE_REF_RMS, 0.0, 1.0, false, 1, 0));
    aux.Add(MakeElm(CRandomDefAuxElm::AUXINFO_TYPE_INPCH_RMS, 0.0, 1.0, false, 1, 1, 5));  // no channel 5
    aux.Add(MakeElm(CRandomDefAuxElm::AUXINFO_TYPE_REF_RMS, 0.0, 1.0, false, 1, 2));
    CRandomHwAuxLevelOut out;
    out.Setup(aux);
    Written w;
    EXPECT_FALSE(out.Output(CRandomHwAuxValues{}, &Record, &w));
    EXPECT_EQ(w.aWrite.size(), 1U);

    w = Written{};
    w.nFailAt = 1;
    EXPECT_FALSE(out.Clear(&Record, &w));
    EXPECT_EQ(w.aWrite.size(), 1U);

    CRandomDefAux bad;
    bad.Add(MakeElm(CRandomDefAuxElm::AUXINFO_TYPE_NONE, 0.0, 1.0, false, 1, 0));
    out.Setup(bad);
    w = Written{};
    EXPECT_FALSE(out.Output(CRandomHwAuxValues{}, &Record, &w));
    EXPECT_TRUE(w.aWrite.empty());

    out.Setup(CRandomDefAux{});
    EXPECT_TRUE(out.Output(CRandomHwAuxValues{}, nullptr, nullptr));
    EXPECT_TRUE(out.Clear(nullptr, nullptr));
}

}  // namespace
