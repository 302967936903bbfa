#pragma once

#include <atomic>
#include <cstdint>

namespace j5_plus::com_sine {

// Sine and cosine by table lookup for drive synthesis and synchronous detection in the
// sine-family engines. The table is one process-wide quarter wave shared by every object;
// constructing an object only guarantees that the table exists with at least the requested
// points per cycle. The table only grows, so every object reads the finest table ever asked
// for.
//
// Lookups run on the engines' time-critical threads: they take no lock and allocate nothing.
// A build publishes a complete new table with one atomic pointer store, so a lookup always
// reads one whole table (one N) and a build never waits for lookups. Builds are serialized
// among themselves. Replaced tables stay alive until the library is unloaded, because a
// lookup that loaded the old pointer may still be reading it.
class CComSineSineTbl {
public:
    // Points per cycle of every engine's table.
    static constexpr uint64_t sm_uipCyclePoint = 65536;

    // Builds or enlarges the shared table to at least `uipCyclePoint` points per cycle.
    explicit CComSineSineTbl(uint64_t uipCyclePoint = sm_uipCyclePoint);
    CComSineSineTbl(const CComSineSineTbl&) = default;
    CComSineSineTbl& operator=(const CComSineSineTbl&) = default;
    ~CComSineSineTbl() = default;

    // Enlarges the shared table when `uipCyclePoint` asks for more points per cycle than it
    // has. The lookups use bit masks, so a request is rounded up to a power of two (at least
    // 4). Any thread; blocks only other builds.
    static void GenerateSinTbl(uint64_t uipCyclePoint);
    // Points per cycle of the table now published; 0 before the first object was built.
    static uint64_t GetMaxPoints() noexcept;

    // The table value at the step below the phase (radians): no interpolation, so the phase
    // error is below one step (2π/N). Phases of a cycle or more wrap; a negative phase is
    // truncated toward zero and taken in two's complement. Any thread, never blocks.
    double Sin(double dPhase) const noexcept;
    double Cos(double dPhase) const noexcept;
    // Both values from one phase; each output is written only when it is not null.
    void GetSinCos(double dPhase, double* pdSin, double* pdCos) const noexcept;

private:
    struct CTable;

    static const CTable& LclTable() noexcept;
    static double LclSinOfStep(const CTable& tbl, uint64_t k) noexcept;

    // Pairs the release store of a build with the acquire loads of the lookups.
    static std::atomic<const CTable*> sm_pTable;
};

}  // namespace j5_plus::com_sine
