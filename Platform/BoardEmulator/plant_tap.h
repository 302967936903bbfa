#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// A copy of chosen channels of the emulated board's frames, for measurements that must not rely
// on the controller that is being measured (control-quality tests and benchmarks).
namespace plat_emu {

// One tap serves the process at a time (the emulator runs one plant). Once attached, every plant
// copies the words of the chosen input and output channels of each frame it processes into the
// tap's ring, on the emulator's DMA thread: a single-producer/single-consumer ring with
// acquire/release indexes; the DMA thread never allocates, locks or waits on it, and a frame that
// finds no room is dropped and counted. One reader thread takes the samples with `Read`.
//
// A ring sample holds the chosen input words, then the chosen output words of one sample instant,
// as the board carries them (input counts, output codes; `board_plant.h` gives their scales). An
// output word is the drive sent at that instant: its response arrives `kRespDelaySamples` later.
// Channels a frame lacks read 0.
class CPlantTap final {
public:
    // `auInCh` and `auOutCh`: board channel numbers in the order a sample holds them; the ring
    // holds `uCapacitySamples` samples.
    CPlantTap(std::vector<uint32_t> auInCh, std::vector<uint32_t> auOutCh, size_t uCapacitySamples);
    CPlantTap(const CPlantTap&) = delete;
    CPlantTap& operator=(const CPlantTap&) = delete;
    // Detaches first.
    ~CPlantTap();

    // Becomes the process's tap and empties the ring; false when another tap is attached.
    [[nodiscard]] bool Attach();
    // Returns once no plant touches this tap any more (a frame being copied is finished first).
    void Detach() noexcept;
    bool IsAttached() const noexcept;

    // Words per sample: the input channels, then the output channels.
    size_t GetWidth() const noexcept { return m_uWidth; }
    size_t GetInChNum() const noexcept { return m_auInCh.size(); }
    // Reader thread: up to `uMaxSamples` samples into pi32Out (`GetWidth()` words each); the
    // number of samples taken.
    size_t Read(int32_t* pi32Out, size_t uMaxSamples) noexcept;
    // Frames dropped for want of room since `Attach`: the samples read are then not contiguous.
    uint64_t GetDroppedFrames() const noexcept { return m_ui64Dropped.load(std::memory_order_relaxed); }
    // Plant resets (a new DMA set-up) seen since `Attach`.
    uint64_t GetResets() const noexcept { return m_ui64Resets.load(std::memory_order_relaxed); }

    // ---- Called by the plants on the emulator's DMA thread ----

    // One frame of `uSamples` instants; pOut null when the board has no outputs.
    static void FeedFrame(const int32_t* pOut, uint32_t uOutCh, const int32_t* pIn, uint32_t uInCh,
                          uint32_t uSamples) noexcept;
    static void NoteReset() noexcept;

private:
    void LclPush(const int32_t* pOut, uint32_t uOutCh, const int32_t* pIn, uint32_t uInCh,
                 uint32_t uSamples) noexcept;

    std::vector<uint32_t> m_auInCh;
    std::vector<uint32_t> m_auOutCh;
    size_t m_uWidth = 0;
    size_t m_uCapacity = 0;  // samples
    std::vector<int32_t> m_ai32Ring;
    // Samples written and read since `Attach`; the writer (DMA thread) stores `m_ui64Write`
    // with release after the words, which pairs with the acquire load in `Read`; the reader
    // stores `m_ui64Read` with release after copying out, which pairs with the acquire load in
    // `LclPush`.
    std::atomic<uint64_t> m_ui64Write{0};
    std::atomic<uint64_t> m_ui64Read{0};
    std::atomic<uint64_t> m_ui64Dropped{0};  // statistics only
    std::atomic<uint64_t> m_ui64Resets{0};   // statistics only
};

}  // namespace plat_emu
