#pragma once

// The populated records of the byte fixtures in tests/data, built through the public setters.
// Each builder matches the field map (.txt) of its fixture.

#include "com_system/com_env_system_info.h"
#include "com_system/com_iepe_stablevolt_info.h"
#include "com_system/com_teds_data.h"

#include <array>
#include <cstdint>
#include <string>

namespace com_system_test {

using namespace j5_plus::com_system;
using j5_plus::common::CUnitCtrl;

inline CUnitCtrl::UNIT_CODE Unit(int32_t i32Code)
{
    return static_cast<CUnitCtrl::UNIT_CODE>(i32Code);
}

inline CComModuleInfoElm Module(int32_t i32Id, int32_t i32Type)
{
    CComModuleInfoElm elm;
    elm.SetModuleID(i32Id);
    elm.SetModuleType(static_cast<CComModuleInfoElm::MODULE_TYPE>(i32Type));
    return elm;
}

// module_info_populated.hex
inline CComModuleInfo PopulatedModules()
{
    CComModuleInfo info;
    info.Add(Module(1, 0x20201));
    info.Add(Module(2, 0x20303));
    return info;
}

inline CComEnvOutChInfo OutCh(const std::string& name, int32_t i32Module, int32_t i32Ch, bool bPolarity,
                              CComEnvOutChInfo::OUTCH_TYPE eType)
{
    CComEnvOutChInfo ch;
    ch.SetName(name);
    ch.SetModuleID(i32Module);
    ch.SetChNo(i32Ch);
    ch.SetPolarity(bPolarity);
    ch.SetOutChType(eType);
    return ch;
}

// The first channel of the populated input environment, calibrated.
inline CComEnvInpChInfo CalibratedInpCh()
{
    CComEnvInpChInfo ch;
    ch.SetName("Ctrl1");
    ch.SetModuleID(1);
    ch.SetChNo(0);
    ch.SetInpUnit(Unit(0x10007));
    ch.SetInpChType(CComEnvInpChInfo::INPCH_TYPE_IEPE);
    ch.SetSens(0.0102);
    ch.SetPolarity(true);
    ch.SetCalib(true, 1.02, 1700000000);
    return ch;
}

// inp_ch_no_calib.hex
inline CComEnvInpChInfo UncalibratedInpCh()
{
    CComEnvInpChInfo ch;
    ch.SetName("Mon");
    ch.SetModuleID(2);
    ch.SetChNo(7);
    ch.SetInpUnit(Unit(0x40001));
    ch.SetInpChType(CComEnvInpChInfo::INPCH_TYPE_CHARGE_1);
    ch.SetSens(4e-12);
    ch.SetPolarity(false);
    return ch;
}

// The group of system_info_populated.hex: frequency range and engineering unit both set.
inline CComEnvExcGrp PopulatedGroup()
{
    CComEnvExcGrp grp;
    grp.SetGroupNo(3);
    grp.SetName("Vertical");
    grp.SetInitDrive(0.05);
    grp.SetMaxDrive(5.0);
    grp.SetFreqRange(true);
    grp.SetMaxFreq(2000.0);
    grp.SetMinFreq(5.0);
    grp.SetAxisDirection(CComEnvExcGrp::AXIS_DIRECTION_Z);
    grp.SetUnitArmatureMass(Unit(0x150005));
    grp.SetArmatureMass(12.5);
    grp.SetUnitForce(Unit(0x40001));
    grp.SetForceMaxSin0P(9800.0);
    grp.SetForceMaxRanRMS(7000.0);
    grp.SetForceMaxShock0P(19600.0);
    grp.SetUnitAcc(Unit(0x10004));
    grp.SetAccMaxSin0P(980.665);
    grp.SetAccMaxRanRMS(686.0);
    grp.SetAccMaxShock0P(1961.33);
    grp.SetUnitVel(Unit(0x20004));
    grp.SetVelMaxSin0P(1.8);
    grp.SetVelMaxRan0P(1.2);
    grp.SetVelMaxShock0P(2.0);
    grp.SetUnitDisp(Unit(0x30003));
    grp.SetDispMaxSin0P(0.0254);
    grp.SetDispMaxRan0P(0.02);
    grp.SetDispMaxShock0P(0.051);
    grp.SetCtrlEU(true);
    grp.SetUnitEU(Unit(0xC0002));
    grp.SetEUMaxSin0P(10.0);
    grp.SetEUMaxRanRMS(7.0);
    grp.SetEUMaxShock0P(20.0);
    grp.SetForceMaxHVShock0P(30000.0);
    grp.SetAccMaxHVShock0P(2941.995);
    grp.SetVelMaxHVShock0P(3.5);
    grp.SetDispMaxHVShock0P(0.076);
    grp.SetEUMaxHVShock0P(25.0);
    grp.Add(OutCh("Drive", 1, 0, true, CComEnvOutChInfo::OUTCH_TYPE_DRIVE));
    grp.Add(OutCh("Osc", 1, 1, false, CComEnvOutChInfo::OUTCH_TYPE_AUX_OSC));
    return grp;
}

inline CComEnvRmtSignal Signal(bool bIn, int32_t i32Info, bool bPolarity)
{
    CComEnvRmtSignal sig;
    sig.SetRmtIn(bIn);
    sig.SetRmtInfo(i32Info);
    sig.SetPolarity(bPolarity);
    return sig;
}

// rmt_ctrl_populated.hex: start, abort (inverted) and auxiliary input 16; test running and
// alarm (inverted) outputs.
inline CComEnvRmtCtrl PopulatedContacts()
{
    CComEnvRmtCtrl rmt;
    rmt.SetRmtInByIndex(0, Signal(true, 3, true));
    rmt.SetRmtInByIndex(1, Signal(true, 4, false));
    rmt.SetRmtInByIndex(7, Signal(true, 116, true));
    rmt.SetRmtOutByIndex(0, Signal(false, 6, true));
    rmt.SetRmtOutByIndex(7, Signal(false, 12, false));
    return rmt;
}

// system_info_populated.hex
inline CComEnvSystemInfo PopulatedSystem()
{
    CComEnvSystemInfo sys;
    sys.SetModuleInfo(PopulatedModules());
    CComEnvExcSys exc;
    exc.SetName("Shaker A");
    exc.Add(PopulatedGroup());
    sys.AddEnvExcSys(exc);
    CComEnvInpInfo inp;
    inp.SetName("Inputs");
    inp.Add(CalibratedInpCh());
    inp.Add(UncalibratedInpCh());
    sys.AddEnvInpInfo(inp);
    CComEnvInpInfo spare;
    spare.SetName("Spare");
    sys.AddEnvInpInfo(spare);
    sys.AddEnvRmtCtrl(PopulatedContacts());
    return sys;
}

inline CComIepeStablevoltInfoElm IepeCh(uint32_t ui32Module, uint32_t ui32Ch, bool bReady, double dVolt)
{
    CComIepeStablevoltInfoElm elm;
    elm.SetModuleID(ui32Module);
    elm.SetChIndex(ui32Ch);
    elm.SetReadyFlag(bReady);
    elm.SetVolt(dVolt);
    return elm;
}

// iepe_populated.hex
inline CComIepeStablevoltInfo PopulatedIepe()
{
    CComIepeStablevoltInfo info;
    info.SetStatusKind(CComIepeStablevoltInfo::STATUS_KIND_FINISHED);
    info.SetFinishKind(CComIepeStablevoltInfo::FINISH_KIND_TIMEOUT);
    info.Add(IepeCh(1, 0, true, 11.75));
    info.Add(IepeCh(1, 3, false, 2.5));
    return info;
}

// The template-1 record of teds_elm_v09.hex.
inline CComTedsDataElmV09 PopulatedV09()
{
    CComTedsDataElmV09 rec;
    rec.SetCheckSum(0x5A);
    rec.SetManufacturerID(0x123);
    rec.SetModelNumber(4321);
    rec.SetVersion('C');
    rec.SetVersionNumber(7);
    rec.SetSerialNumber(0xABCDEF);
    rec.SetTemplateID(1);
    rec.SetCalibration(892220400);
    rec.SetSensitivity(0.0102);
    rec.SetRefFreq(100.0);
    rec.SetSensPolarity(false);
    rec.SetHighPassFc(0.5);
    rec.SetLowPassFc(10000.0);
    rec.SetResonanceFreq(30000.0);
    rec.SetQualityFactor(2.5);
    rec.SetAmpSlope(0.9);
    rec.SetTempCoeff(1.5e-6);
    rec.SetRefTemp(23.0);
    rec.SetSensDirection(tedsdataconst::SENSOR_DIRECTION_Z);
    rec.SetMeasLcationID(17);
    rec.SetPhaseCorrect(-1.5);
    std::array<uint8_t, 32> aUser{};
    for (uint8_t i = 0; i < 32; ++i)
        aUser[i] = static_cast<uint8_t>(i + 1);
    rec.SetUserData(aUser.data(), 32);
    return rec;
}

// The extended template-25 record of teds_elm_v10.hex.
inline CComTedsDataElmV10 PopulatedV10()
{
    CComTedsDataElmV10 rec;
    rec.SetCheckSum(0x33);
    rec.SetManufacturerID(0x2A5);
    rec.SetModelNumber(0x1234);
    rec.SetVersion('B');
    rec.SetVersionNumber(3);
    rec.SetSerialNumber(999999);
    rec.SetTemplateID(25);
    rec.SetSensType(tedsdataconst::SENSOR_TYPE_ACC);
    rec.SetExtendFunc(tedsdataconst::EXTEND_FUNC_EXTENDED);
    rec.SetDefaultSens(tedsdataconst::DEFAULT_SENSOR_2);
    rec.SetMultiMode(true);
    rec.SetLowSensitivity(0.001);
    rec.SetHighSensitivity(0.01);
    rec.SetLowSensHighPassFc(0.5);
    rec.SetHighSensHighPassFc(1.0);
    rec.SetSensDirection(tedsdataconst::SENSOR_DIRECTION_Y);
    rec.SetTransWeight(0.025);
    rec.SetSensPolarity(true);
    rec.SetTransFunc(tedsdataconst::TRANS_FUNC_PRESENT);
    rec.SetLowPassFc(8000.0);
    rec.SetResonanceFreq(25000.0);
    rec.SetQualityFactor(12.0);
    rec.SetAmpSlope(-0.5);
    rec.SetTempCoeff(0.05);
    rec.SetRefFreq(159.2);
    rec.SetRefTemp(23.5);
    rec.SetCalibration(1600000000);
    rec.SetCalibInitial("KT");
    rec.SetCalibPeriod(365);
    rec.SetMeasLcationID(1025);
    const uint8_t aUser[] = {0xDE, 0xAD, 0xBE, 0xEF};
    rec.SetUserData(aUser, sizeof(aUser));
    return rec;
}

inline CComTedsDataElm TedsElm(int32_t i32Module, int32_t i32Ch, uint8_t ui8CheckSum, uint8_t ui8Family)
{
    CComTedsDataElm elm;
    elm.SetModuleID(i32Module);
    elm.SetChNo(i32Ch);
    elm.SetCheckSum(ui8CheckSum);
    elm.SetFamily(ui8Family);
    return elm;
}

// teds_elm_v09.hex
inline CComTedsDataElm PopulatedTedsV09()
{
    CComTedsDataElm elm = TedsElm(2, 5, 0xA5, 20);
    (void)elm.SetTedsVersion(tedsdataconst::TEDS_VERSION_V09);
    (void)elm.SetTedsDataElmV09(PopulatedV09());
    return elm;
}

// teds_elm_v10.hex
inline CComTedsDataElm PopulatedTedsV10()
{
    CComTedsDataElm elm = TedsElm(1, 0, 0x0F, 45);
    (void)elm.SetTedsVersion(tedsdataconst::TEDS_VERSION_V10);
    (void)elm.SetTedsDataElmV10(PopulatedV10());
    return elm;
}

// teds_info_populated.hex
inline CComTedsDataInfo PopulatedTedsInfo()
{
    CComTedsDataInfo info;
    info.Add(TedsElm(1, 2, 0, 20));
    info.Add(PopulatedTedsV09());
    return info;
}

}  // namespace com_system_test
