#include "Platform/BoardEmulator/plant_tap.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace {

// The attached tap and the number of plant calls that may be using it. A plant raises the count
// before it reads the pointer and lowers it after its copy; `Detach` clears the pointer and then
// waits for the count to fall to zero. All four are sequentially consistent: a plant that read
// the old pointer raised the count before the pointer was cleared, so the wait sees it.
constinit std::atomic<plat_emu::CPlantTap*> g_pTap{nullptr};
constinit std::atomic<uint32_t> g_uUsers{0};

// Keeps the count raised for one plant call.
class CTapUse final {
public:
    CTapUse() noexcept { g_uUsers.fetch_add(1); }
    ~CTapUse() { g_uUsers.fetch_sub(1); }
    CTapUse(const CTapUse&) = delete;
    CTapUse& operator=(const CTapUse&) = delete;
};

}  // namespace

plat_emu::CPlantTap::CPlantTap(std::vector<uint32_t> auInCh, std::vector<uint32_t> auOutCh,
                               size_t uCapacitySamples)
    : m_auInCh(std::move(auInCh)), m_auOutCh(std::move(auOutCh)),
      m_uWidth(m_auInCh.size() + m_auOutCh.size()), m_uCapacity(std::max<size_t>(uCapacitySamples, 1)),
      m_ai32Ring(m_uCapacity * m_uWidth, 0)
{
}

plat_emu::CPlantTap::~CPlantTap()
{
    Detach();
}

bool plat_emu::CPlantTap::Attach()
{
    if (g_pTap.load() == this)
        return true;
    // Emptied before it becomes visible: no plant writes into it until the exchange below.
    m_ui64Write.store(0);
    m_ui64Read.store(0);
    m_ui64Dropped.store(0);
    m_ui64Resets.store(0);
    CPlantTap* pNone = nullptr;
    return g_pTap.compare_exchange_strong(pNone, this);
}

void plat_emu::CPlantTap::Detach() noexcept
{
    CPlantTap* pSelf = this;
    if (!g_pTap.compare_exchange_strong(pSelf, nullptr))
        return;
    // At most one frame's copy is under way; it ends within microseconds.
    while (g_uUsers.load() != 0)
        std::this_thread::yield();
}

bool plat_emu::CPlantTap::IsAttached() const noexcept
{
    return g_pTap.load() == this;
}

size_t plat_emu::CPlantTap::Read(int32_t* pi32Out, size_t uMaxSamples) noexcept
{
    const uint64_t ui64Read = m_ui64Read.load(std::memory_order_relaxed);
    const uint64_t ui64Write = m_ui64Write.load(std::memory_order_acquire);  // pairs with `LclPush`
    const size_t uTake = static_cast<size_t>(std::min<uint64_t>(ui64Write - ui64Read, uMaxSamples));
    for (size_t s = 0; s < uTake; ++s) {
        const size_t uSlot = static_cast<size_t>((ui64Read + s) % m_uCapacity);
        std::copy_n(m_ai32Ring.begin() + static_cast<ptrdiff_t>(uSlot * m_uWidth), m_uWidth,
                    pi32Out + s * m_uWidth);
    }
    m_ui64Read.store(ui64Read + uTake, std::memory_order_release);  // pairs with `LclPush`
    return uTake;
}

void plat_emu::CPlantTap::FeedFrame(const int32_t* pOut, uint32_t uOutCh, const int32_t* pIn, uint32_t uInCh,
                                    uint32_t uSamples) noexcept
{
    const CTapUse use;
    if (CPlantTap* const pTap = g_pTap.load())
        pTap->LclPush(pOut, uOutCh, pIn, uInCh, uSamples);
}

void plat_emu::CPlantTap::NoteReset() noexcept
{
    const CTapUse use;
    if (CPlantTap* const pTap = g_pTap.load())
        pTap->m_ui64Resets.fetch_add(1, std::memory_order_relaxed);
}

void plat_emu::CPlantTap::LclPush(const int32_t* pOut, uint32_t uOutCh, const int32_t* pIn, uint32_t uInCh,
                                  uint32_t uSamples) noexcept
{
    const uint64_t ui64Write = m_ui64Write.load(std::memory_order_relaxed);
    const uint64_t ui64Read = m_ui64Read.load(std::memory_order_acquire);  // pairs with `Read`
    if (m_uCapacity - (ui64Write - ui64Read) < uSamples) {
        m_ui64Dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const size_t uIns = m_auInCh.size();
    for (uint32_t s = 0; s < uSamples; ++s) {
        int32_t* const pDst =
            m_ai32Ring.data() + static_cast<size_t>((ui64Write + s) % m_uCapacity) * m_uWidth;
        for (size_t k = 0; k < uIns; ++k) {
            const uint32_t uCh = m_auInCh[k];
            pDst[k] = pIn != nullptr && uCh < uInCh ? pIn[static_cast<size_t>(s) * uInCh + uCh] : 0;
        }
        for (size_t k = 0; k < m_auOutCh.size(); ++k) {
            const uint32_t uCh = m_auOutCh[k];
            pDst[uIns + k] =
                pOut != nullptr && uCh < uOutCh ? pOut[static_cast<size_t>(s) * uOutCh + uCh] : 0;
        }
    }
    m_ui64Write.store(ui64Write + uSamples, std::memory_order_release);  // pairs with `Read`
}
