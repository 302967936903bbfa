#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def_aux.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using j5_plus::common::CUnitCtrl;
using j5_plus::random::CRandomDefAux;
using j5_plus::random::CRandomDefAuxElm;
using Type = CRandomDefAuxElm::AUXINFO_TYPE;

CRandomDefAuxElm Output(Type eType, uint32_t ui32Ch)
{
    CRandomDefAuxElm elm;
    elm.SetModuleID(3);
    elm.SetChNo(ui32Ch);
    elm.SetAuxInfoType(eType);
    return elm;
}

// The outputs of aux_two.hex.
CRandomDefAux TwoOutputs()
{
    CRandomDefAux aux;
    aux.SetModuleID(3);
    aux.SetChNo(1);
    aux.SetStopAuxOutInPause(true);
    CRandomDefAuxElm inp = Output(CRandomDefAuxElm::AUXINFO_TYPE_INPCH_RMS, 2);
    inp.SetInpChIndex(2);
    inp.SetUnitMode(CUnitCtrl::DIM_CODE_ACC);
    inp.SetMinData(0.001);
    inp.SetMaxData(10.0);
    inp.SetMaxDrive(10.0);
    inp.SetLog(true);
    aux.Add(inp);
    CRandomDefAuxElm drv = Output(CRandomDefAuxElm::AUXINFO_TYPE_DRIVE_RMS, 3);
    drv.SetMaxData(10.0);
    drv.SetMinDrive(-10.0);
    drv.SetMaxDrive(10.0);
    aux.Add(drv);
    return aux;
}

TEST(RandomDefAux, ByteForms)
{
    j5_test::ExpectSerialForm(CRandomDefAux(), j5_test::HexBytes("01 00 00 00  00 00 00 00  00 00 00 00  00"
                                                                 "00 00 00 00 00 00 00 00"));
    j5_test::ExpectSerialForm(TwoOutputs(), j5_test::DataFile("aux_two.hex"));
}

// Which of the input position and the unit travel with each type; the values are set on the
// sender and must read back as sent or as 0.
struct AuxTypeCase {
    const char* name;
    int32_t type;
    bool sendsIndex, sendsUnit;
};

class RandomDefAuxElmType : public ::testing::TestWithParam<AuxTypeCase> {};

TEST_P(RandomDefAuxElmType, SendsTheSourceFieldsOfItsType)
{
    const AuxTypeCase& c = GetParam();
    CRandomDefAuxElm elm = Output(Type(c.type), 0);
    elm.SetInpChIndex(5);
    elm.SetUnitMode(CUnitCtrl::DIM_CODE_VEL);
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(CRandomDefAuxElm(elm).Serialize(&out));
    EXPECT_EQ(out.GetDataSize(), 53u + (c.sendsIndex ? 4 : 0) + (c.sendsUnit ? 8 : 0));
    ASSERT_TRUE(out.Finalize());
    CRandomDefAuxElm back;
    ASSERT_TRUE(back.Serialize(&out));
    EXPECT_EQ(back.GetInpChIndex(), c.sendsIndex ? 5u : 0u);
    EXPECT_EQ(back.GetUnitMode(), c.sendsUnit ? CUnitCtrl::DIM_CODE_VEL : CUnitCtrl::DIM_CODE_NONE);
}

INSTANTIATE_TEST_SUITE_P(Types, RandomDefAuxElmType,
                         ::testing::Values(AuxTypeCase{"None", 0, false, false},
                                           AuxTypeCase{"Reference", 1, false, true},
                                           AuxTypeCase{"Response", 2, false, true},
                                           AuxTypeCase{"Drive", 3, false, false},
                                           AuxTypeCase{"InputChannel", 4, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefAuxElm, AnUnknownTypeIsNeitherWrittenNorRead)
{
    CRandomDefAuxElm elm = Output(Type(5), 1);
    j5_plus::common::CSerialData out;
    EXPECT_FALSE(elm.Serialize(&out));
    EXPECT_EQ(out.GetDataSize(), 20u) << "writing stops after the type";
    j5_plus::common::CSerialData in =
        j5_test::Received(j5_test::HexBytes("01 00 00 00  03 00 00 00  01 00 00 00  FF FF FF FF FF FF FF FF"
                                            "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 "
                                            "00 00 00 00  00 00 00 00 00 00 00 00  00"));
    CRandomDefAuxElm back = Output(Type(1), 9);
    EXPECT_FALSE(back.Serialize(&in));
    EXPECT_TRUE(back == CRandomDefAuxElm());
}

TEST(RandomDefAux, ListOperationsOrderAndMoves)
{
    CRandomDefAux aux = TwoOutputs();
    CRandomDefAux swapped = aux;
    ASSERT_TRUE(swapped.Change(0, aux[1]));
    ASSERT_TRUE(swapped.Change(1, aux[0]));
    EXPECT_TRUE(swapped != aux) << "same outputs in another order";

    EXPECT_FALSE(aux.Insert(2, Output(Type(1), 4)));
    ASSERT_TRUE(aux.Insert(0, Output(Type(1), 4)));
    EXPECT_EQ(aux.GetElmNum(), 3u);
    EXPECT_EQ(aux[0].GetChNo(), 4u);
    EXPECT_TRUE(aux.GetElmByIndex(3) == CRandomDefAuxElm());
    aux[9].SetChNo(1);
    EXPECT_TRUE(aux[9] == CRandomDefAuxElm());
    aux.DeleteElmByIndex(9);
    aux.DeleteElmByIndex(0);
    EXPECT_TRUE(aux == TwoOutputs());
    aux.DeleteAll();
    EXPECT_EQ(aux.GetModuleID(), 3u) << "DeleteAll keeps the fields";
    aux.Clear();
    EXPECT_TRUE(aux == CRandomDefAux());

    CRandomDefAux src = TwoOutputs();
    CRandomDefAux moved(std::move(src));
    EXPECT_TRUE(moved == TwoOutputs());
    EXPECT_TRUE(src == CRandomDefAux());  // NOLINT(bugprone-use-after-move): moves leave it cleared
}

}  // namespace
