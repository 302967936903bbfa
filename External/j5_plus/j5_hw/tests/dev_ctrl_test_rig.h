#pragma once

// Small builders of the board object's configuration records, shared by its unit and scenario
// tests.

#include "com_system/com_env_exc_sys.h"
#include "com_system/com_env_inp_info.h"
#include "com_system/com_env_out_ch_info.h"
#include "com_system/com_env_rmt_ctrl.h"
#include "com_system/com_module_info.h"

#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <utility>

namespace dev_ctrl_test {

using j5_plus::com_system::CComEnvExcGrp;
using j5_plus::com_system::CComEnvExcSys;
using j5_plus::com_system::CComEnvInpChInfo;
using j5_plus::com_system::CComEnvInpInfo;
using j5_plus::com_system::CComEnvOutChInfo;
using j5_plus::com_system::CComEnvRmtCtrl;
using j5_plus::com_system::CComEnvRmtSignal;
using j5_plus::com_system::CComModuleInfo;
using j5_plus::com_system::CComModuleInfoElm;

// (module ID, module type) in configuration order.
inline CComModuleInfo Modules(std::initializer_list<std::pair<int32_t, int32_t>> mods)
{
    CComModuleInfo info;
    for (const auto& [i32Id, i32Type] : mods) {
        CComModuleInfoElm elm;
        elm.SetModuleID(i32Id);
        elm.SetModuleType(static_cast<CComModuleInfoElm::MODULE_TYPE>(i32Type));
        info.Add(elm);
    }
    return info;
}

// One excitation group per list of (module ID, channel, output type).
inline CComEnvExcSys
ExcSys(std::initializer_list<std::initializer_list<std::tuple<int32_t, int32_t, int32_t>>> grps)
{
    CComEnvExcSys sys;
    for (const auto& grpChs : grps) {
        CComEnvExcGrp grp;
        for (const auto& [i32Id, i32Ch, i32Type] : grpChs) {
            CComEnvOutChInfo ch;
            ch.SetModuleID(i32Id);
            ch.SetChNo(i32Ch);
            ch.SetOutChType(static_cast<CComEnvOutChInfo::OUTCH_TYPE>(i32Type));
            grp.Add(ch);
        }
        sys.Add(grp);
    }
    return sys;
}

// (module ID, channel, input type) in configuration order.
inline CComEnvInpInfo Inputs(std::initializer_list<std::tuple<int32_t, int32_t, int32_t>> chs)
{
    CComEnvInpInfo info;
    for (const auto& [i32Id, i32Ch, i32Type] : chs) {
        CComEnvInpChInfo ch;
        ch.SetModuleID(i32Id);
        ch.SetChNo(i32Ch);
        ch.SetInpChType(static_cast<CComEnvInpChInfo::INPCH_TYPE>(i32Type));
        info.Add(ch);
    }
    return info;
}

inline CComEnvRmtSignal Signal(bool bIn, int32_t i32Code, bool bPolarity)
{
    CComEnvRmtSignal sig;
    sig.SetRmtIn(bIn);
    sig.SetRmtInfo(i32Code);
    sig.SetPolarity(bPolarity);
    return sig;
}

}  // namespace dev_ctrl_test
