#include "random_hw/random_hw_abort_leds.h"

#include "j5_hw/j5_hw_dev_ctrl.h"
#include "random/random_def.h"
#include "random/random_def_inp_ch.h"
#include "random/random_ope_stat.h"
#include "random/random_ope_stat_ch.h"
#include "random/random_ope_stat_sweep.h"

#include <algorithm>

using j5_plus::random::CRandomDef;
using j5_plus::random::CRandomOpeStat;
using j5_plus::random::CRandomOpeStatInpCh;

namespace {

constexpr int32_t kEndAbortCheck = 4;
constexpr int32_t kEndLoopCheck = 7;
constexpr int32_t kStatGainFell = 7;
constexpr int32_t kStatOverload = 8;

void AddCtrlChannels(const CRandomDef& def, std::vector<uint64_t>& aOut)
{
    const auto& list = def.GetDefInpChList();
    for (uint64_t i = 0; i < list.GetChNum(); ++i) {
        if (static_cast<int32_t>(list.GetElmByIndex(i).GetInpChMode()) == 2)
            aOut.push_back(i);
    }
}

bool ChannelAborted(const CRandomOpeStatInpCh& ch)
{
    if (ch.GetAbortU() || ch.GetAbortL() || ch.GetAbortR() || ch.GetOpeStatTol().GetAbort())
        return true;
    const auto& ext = ch.GetOpeStatTolExtList();
    return std::any_of(ext.begin(), ext.end(), [](const auto& s) { return s.GetAbort(); });
}

}  // namespace

std::vector<uint64_t> j5_plus::random_hw::CollectAbortLedChannels(const CRandomDef& def,
                                                                  const CRandomOpeStat& stat,
                                                                  com_def::comdefconst::END_STAT eEndStat)
{
    std::vector<uint64_t> aOut;
    const int32_t iEnd = static_cast<int32_t>(eEndStat);
    if (iEnd == kEndAbortCheck) {
        const auto& resp = stat.GetOpeStatResp();
        if (resp.GetAbortU() || resp.GetAbortL() || resp.GetAbortR())
            AddCtrlChannels(def, aOut);
        for (const CRandomOpeStatInpCh& ch : stat.GetOpeStatInpChList()) {
            if (ChannelAborted(ch))
                aOut.push_back(ch.GetChIndex());
        }
        const auto& tones = stat.GetOpeStatSorTones();
        if (tones.GetTonesActive()) {
            for (uint64_t i = 0; i < tones.GetElmNum(); ++i) {
                if (tones.GetElmByIndex(i).GetAbort()) {
                    AddCtrlChannels(def, aOut);
                    break;
                }
            }
        }
    } else if (iEnd == kEndLoopCheck) {
        for (const CRandomOpeStatInpCh& ch : stat.GetOpeStatInpChList()) {
            const int32_t iStat = static_cast<int32_t>(ch.GetInpChStat());
            if (iStat == kStatGainFell || iStat == kStatOverload)
                aOut.push_back(ch.GetChIndex());
        }
    }
    if (stat.GetOpeStatHead().GetAbort())
        AddCtrlChannels(def, aOut);
    return aOut;
}

void j5_plus::random_hw::BlinkAbortLeds(j5_hw::CJ5HwDevCtrl& board, const CRandomDef& def,
                                        const CRandomOpeStat& stat, com_def::comdefconst::END_STAT eEndStat)
{
    const auto& list = def.GetDefInpChList();
    for (const uint64_t i : CollectAbortLedChannels(def, stat, eEndStat)) {
        if (i >= list.GetChNum())
            continue;  // a status entry that names no channel of this definition
        const auto& ch = list.GetElmByIndex(i);
        // Module kinds without channel LEDs refuse; nothing else to do about it.
        (void)board.BlinkErrRedLedInCh(static_cast<unsigned int>(ch.GetModuleID()),
                                       static_cast<unsigned int>(ch.GetChNo()), nullptr);
    }
}
