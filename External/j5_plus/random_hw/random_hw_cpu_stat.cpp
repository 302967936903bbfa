#include "random_hw/random_hw_cpu_stat.h"

#include <algorithm>
#include <ctime>

using namespace j5_plus::random_hw;

void CRandomHwCpuStat::Reset() noexcept
{
    m_ui64Count.store(0, std::memory_order_release);
}

void CRandomHwCpuStat::Add(uint64_t ui64Ns) noexcept
{
    const uint64_t ui64Count = m_ui64Count.load(std::memory_order_relaxed);
    m_aui64Ns[ui64Count % kSlots].store(ui64Ns, std::memory_order_relaxed);
    m_ui64Count.store(ui64Count + 1, std::memory_order_release);  // pairs with `CopySince`
}

std::vector<uint64_t> CRandomHwCpuStat::CopySince(uint64_t ui64Since) const
{
    const uint64_t ui64Count = m_ui64Count.load(std::memory_order_acquire);  // pairs with `Add`
    const uint64_t ui64First = std::max(ui64Since, ui64Count > kSlots ? ui64Count - kSlots : 0);
    std::vector<uint64_t> aOut;
    for (uint64_t i = ui64First; i < ui64Count; ++i)
        aOut.push_back(m_aui64Ns[i % kSlots].load(std::memory_order_relaxed));
    return aOut;
}

uint64_t CRandomHwCpuStat::ThreadCpuNs() noexcept
{
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0)
        return 0;
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}
