#include "j5_hw/j5_hw_module_info.h"

#include "com_system/com_env_exc_sys.h"
#include "com_system/com_env_inp_info.h"
#include "com_system/com_env_out_ch_info.h"
#include "com_system/com_module_info.h"

#include <algorithm>
#include <cassert>
#include <utility>

using namespace j5_plus::j5_hw;

namespace {

using j5_plus::com_system::CComEnvInpChInfo;
using j5_plus::com_system::CComModuleInfoElm;

template <typename Ch>
const Ch* FindCh(const std::vector<Ch>& vct, int32_t i32ChNo, uint64_t* pui64Index)
{
    const auto it =
        std::find_if(vct.begin(), vct.end(), [&](const Ch& ch) { return ch.GetChNo() == i32ChNo; });
    if (pui64Index != nullptr)
        *pui64Index = static_cast<uint64_t>(it - vct.begin());
    return it == vct.end() ? nullptr : &*it;
}

}  // namespace

j5_plus::j5_hw::CJ5HwInputChInfo::~CJ5HwInputChInfo() = default;

j5_plus::j5_hw::CJ5HwOutputChInfo::~CJ5HwOutputChInfo() = default;

j5_plus::j5_hw::CJ5HwModuleInfoElm::CJ5HwModuleInfoElm(CJ5HwModuleInfoElm&& src) noexcept
    : m_i32ModuleID(src.m_i32ModuleID), m_i32ModuleType(src.m_i32ModuleType),
      m_vctOutCh(std::move(src.m_vctOutCh)), m_vctLevelOutCh(std::move(src.m_vctLevelOutCh)),
      m_vctInpCh(std::move(src.m_vctInpCh))
{
    src.m_vctOutCh.clear();
    src.m_vctLevelOutCh.clear();
    src.m_vctInpCh.clear();
}

CJ5HwModuleInfoElm& j5_plus::j5_hw::CJ5HwModuleInfoElm::operator=(CJ5HwModuleInfoElm&& src) noexcept
{
    if (this == &src)
        return *this;
    m_i32ModuleID = src.m_i32ModuleID;
    m_i32ModuleType = src.m_i32ModuleType;
    m_vctOutCh = std::move(src.m_vctOutCh);
    m_vctLevelOutCh = std::move(src.m_vctLevelOutCh);
    m_vctInpCh = std::move(src.m_vctInpCh);
    src.m_vctOutCh.clear();
    src.m_vctLevelOutCh.clear();
    src.m_vctInpCh.clear();
    return *this;
}

j5_plus::j5_hw::CJ5HwModuleInfoElm::~CJ5HwModuleInfoElm() = default;

void j5_plus::j5_hw::CJ5HwModuleInfoElm::Clear()
{
    m_i32ModuleID = 0;
    m_i32ModuleType = 0;
    m_vctOutCh.clear();
    m_vctLevelOutCh.clear();
    m_vctInpCh.clear();
}

void j5_plus::j5_hw::CJ5HwModuleInfoElm::AddOutCh(const CJ5HwOutputChInfo& ch)
{
    if (ch.GetType() == sm_i32LevelOutType)
        m_vctLevelOutCh.push_back(ch);
    else
        m_vctOutCh.push_back(ch);
}

const CJ5HwOutputChInfo& j5_plus::j5_hw::CJ5HwModuleInfoElm::GetOutCh(uint64_t ui64Index) const
{
    assert(ui64Index < m_vctOutCh.size() && "output channel index below the count");
    return m_vctOutCh[static_cast<size_t>(ui64Index)];
}

const CJ5HwOutputChInfo& j5_plus::j5_hw::CJ5HwModuleInfoElm::GetLevelOutCh(uint64_t ui64Index) const
{
    assert(ui64Index < m_vctLevelOutCh.size() && "level-output channel index below the count");
    return m_vctLevelOutCh[static_cast<size_t>(ui64Index)];
}

uint64_t j5_plus::j5_hw::CJ5HwModuleInfoElm::GetInpChNum(int32_t i32Type) const
{
    if (i32Type == 0)
        return m_vctInpCh.size();
    return static_cast<uint64_t>(
        std::count_if(m_vctInpCh.begin(), m_vctInpCh.end(),
                      [&](const CJ5HwInputChInfo& ch) { return ch.GetType() == i32Type; }));
}

const CJ5HwInputChInfo& j5_plus::j5_hw::CJ5HwModuleInfoElm::GetInpCh(uint64_t ui64Index) const
{
    assert(ui64Index < m_vctInpCh.size() && "input channel index below the count");
    return m_vctInpCh[static_cast<size_t>(ui64Index)];
}

const CJ5HwInputChInfo* j5_plus::j5_hw::CJ5HwModuleInfoElm::FindInpCh(int32_t i32ChNo,
                                                                      uint64_t* pui64Index) const
{
    return FindCh(m_vctInpCh, i32ChNo, pui64Index);
}

const CJ5HwOutputChInfo* j5_plus::j5_hw::CJ5HwModuleInfoElm::FindOutCh(int32_t i32ChNo,
                                                                       uint64_t* pui64Index) const
{
    return FindCh(m_vctOutCh, i32ChNo, pui64Index);
}

j5_plus::j5_hw::CJ5HwModuleInfo::~CJ5HwModuleInfo() = default;

bool j5_plus::j5_hw::CJ5HwModuleInfo::Set(const com_system::CComModuleInfo& moduleInfo,
                                          const com_system::CComEnvExcSys* pExcSys,
                                          const com_system::CComEnvInpInfo& inpInfo)
{
    std::vector<CJ5HwModuleInfoElm> vctElm;
    vctElm.reserve(static_cast<size_t>(moduleInfo.GetElmNum()));
    for (const CComModuleInfoElm& mod : moduleInfo.GetModuleInfo())
        vctElm.emplace_back(mod.GetModuleID(), static_cast<int32_t>(mod.GetModuleType()));

    // Generation-3 boards report their modules in no fixed order. The generation of this
    // configuration is known only after the walk below, so the one of the previous table
    // decides (the board object sets the table more than once per board).
    if (m_i32Generation == 3)
        std::stable_sort(vctElm.begin(), vctElm.end(),
                         [](const CJ5HwModuleInfoElm& a, const CJ5HwModuleInfoElm& b) {
                             return a.GetModuleID() < b.GetModuleID();
                         });

    for (CJ5HwModuleInfoElm& elm : vctElm) {
        const int32_t i32ID = elm.GetModuleID();
        const auto eType = static_cast<CComModuleInfoElm::MODULE_TYPE>(elm.GetModuleType());
        const auto i32OutNum = static_cast<int32_t>(CComModuleInfoElm::GetOutChNum(eType));
        const auto i32InpNum = static_cast<int32_t>(CComModuleInfoElm::GetInpChNum(eType));
        if (pExcSys != nullptr) {
            for (int32_t i = 0; i < i32OutNum; ++i) {
                if (pExcSys->GetOutChInfoIndexByModuleID(i32ID, i) == -1)
                    continue;
                const com_system::CComEnvOutChInfo& ch = pExcSys->GetOutChInfoByModuleID(i32ID, i);
                elm.AddOutCh(CJ5HwOutputChInfo(ch.GetChNo(), static_cast<int32_t>(ch.GetOutChType())));
            }
        }
        for (int32_t i = 0; i < i32InpNum; ++i) {
            if (inpInfo.GetInpChInfoIndexByModuleID(i32ID, i) == -1)
                continue;
            const CComEnvInpChInfo& ch = inpInfo.GetInpChInfoByModuleID(i32ID, i);
            elm.AddInpCh(CJ5HwInputChInfo(ch.GetChNo(), static_cast<int32_t>(ch.GetInpChType())));
        }
    }

    m_i32Generation = vctElm.empty() ? 0 : GenerationOfType(vctElm.front().GetModuleType());
    m_vctElm = std::move(vctElm);
    return true;
}

const CJ5HwModuleInfoElm& j5_plus::j5_hw::CJ5HwModuleInfo::GetElm(uint64_t ui64Index) const
{
    assert(ui64Index < m_vctElm.size() && "module index below the count");
    return m_vctElm[static_cast<size_t>(ui64Index)];
}

const CJ5HwModuleInfoElm* j5_plus::j5_hw::CJ5HwModuleInfo::FindByModuleId(int32_t i32ModuleID,
                                                                          uint64_t* pui64Index) const
{
    const auto it = std::find_if(m_vctElm.begin(), m_vctElm.end(), [&](const CJ5HwModuleInfoElm& elm) {
        return elm.GetModuleID() == i32ModuleID;
    });
    if (pui64Index != nullptr)
        *pui64Index = static_cast<uint64_t>(it - m_vctElm.begin());
    return it == m_vctElm.end() ? nullptr : &*it;
}

uint64_t j5_plus::j5_hw::CJ5HwModuleInfo::GetOutChNum() const
{
    uint64_t ui64Num = 0;
    for (const CJ5HwModuleInfoElm& elm : m_vctElm)
        ui64Num += elm.GetOutChNum();
    return ui64Num;
}

uint64_t j5_plus::j5_hw::CJ5HwModuleInfo::GetInpChNum(int32_t i32Type) const
{
    uint64_t ui64Num = 0;
    for (const CJ5HwModuleInfoElm& elm : m_vctElm)
        ui64Num += elm.GetInpChNum(i32Type);
    return ui64Num;
}

bool j5_plus::j5_hw::CJ5HwModuleInfo::HasIepeCh() const
{
    return GetInpChNum(CComEnvInpChInfo::INPCH_TYPE_IEPE) != 0;
}

int32_t j5_plus::j5_hw::CJ5HwModuleInfo::GenerationOfType(int32_t i32ModuleType)
{
    const int32_t i32Kind = i32ModuleType & 0xFF;
    if (i32Kind < 1 || i32Kind > 3)
        return 0;
    switch (i32ModuleType & ~0xFF) {
    case 0x20000:
        return 1;
    case 0x20100:
        return 2;
    case 0x20200:
    case 0x20300:
        return 3;
    default:
        return 0;
    }
}
