#include "j5_hw/j5_hw_rmt_info.h"

#include "com_system/com_env_rmt_ctrl.h"

using namespace j5_plus::j5_hw;

namespace {

// What an index outside the table reads: a contact without a function, which every user skips.
constexpr CJ5HwRmtInfo::RMT_ENTRY kUnassigned{};

}  // namespace

j5_plus::j5_hw::CJ5HwRmtInfo::~CJ5HwRmtInfo() = default;

void j5_plus::j5_hw::CJ5HwRmtInfo::Set(const com_system::CComEnvRmtCtrl& rmtCtrl)
{
    Clear();
    for (size_t i = 0; i < sm_ui64ContactNum; ++i) {
        const com_system::CComEnvRmtSignal& out = rmtCtrl.GetRmtOutByIndex(i);
        const com_system::CComEnvRmtSignal& in = rmtCtrl.GetRmtInByIndex(i);
        m_aEntry[i] = RMT_ENTRY{out.GetRmtInfo(), out.GetPolarity()};
        m_aEntry[sm_ui64ContactNum + i] = RMT_ENTRY{in.GetRmtInfo(), in.GetPolarity()};
    }
}

void j5_plus::j5_hw::CJ5HwRmtInfo::Clear()
{
    m_aEntry.fill(RMT_ENTRY{});
}

const CJ5HwRmtInfo::RMT_ENTRY& j5_plus::j5_hw::CJ5HwRmtInfo::GetRmtOut(uint64_t ui64Index) const
{
    return ui64Index < sm_ui64ContactNum ? m_aEntry[static_cast<size_t>(ui64Index)] : kUnassigned;
}

const CJ5HwRmtInfo::RMT_ENTRY& j5_plus::j5_hw::CJ5HwRmtInfo::GetRmtIn(uint64_t ui64Index) const
{
    return ui64Index < sm_ui64ContactNum ? m_aEntry[static_cast<size_t>(sm_ui64ContactNum + ui64Index)]
                                         : kUnassigned;
}
