#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace j5_plus::random_hw {

// The CPU time one kind of work took on its own thread, per occurrence (the control step of the
// control thread, the output frame of the board's wave-out thread), kept for the control-quality
// benchmark. The working thread adds each value into a fixed ring without allocating or locking;
// any thread copies the values recorded since a count it noted before. Values the writer laps
// while a copy runs may be mixed: these are statistics, not data.
class CRandomHwCpuStat final {
public:
    static constexpr size_t kSlots = 8192;

    // Writer thread only: the ring starts empty.
    void Reset() noexcept;
    // Writer thread: one occurrence of `ui64Ns` nanoseconds of thread CPU time.
    void Add(uint64_t ui64Ns) noexcept;
    // Occurrences recorded so far.
    uint64_t GetCount() const noexcept { return m_ui64Count.load(std::memory_order_acquire); }
    // The values (ns) recorded after the first `ui64Since` occurrences, oldest first; at most the
    // newest `kSlots`.
    std::vector<uint64_t> CopySince(uint64_t ui64Since) const;

    // The calling thread's CPU time, ns.
    static uint64_t ThreadCpuNs() noexcept;

private:
    std::array<std::atomic<uint64_t>, kSlots> m_aui64Ns{};
    // Stored with release after the slot, which pairs with the acquire load in `CopySince`.
    std::atomic<uint64_t> m_ui64Count{0};
};

}  // namespace j5_plus::random_hw
