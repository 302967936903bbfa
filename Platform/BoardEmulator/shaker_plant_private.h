#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The shaker plant's section cascade, shared with its tests.
namespace plat_emu::shaker_detail {

// The cascade runs eight paths side by side: two vectors of four with AVX2, four of two with
// plain SSE2 (AVX-512 was no faster: its units are as wide as AVX2's on the machines at hand).
// Both give the same numbers: the library is built without fused multiply-add, so that a
// rig's samples do not depend on the machine.
inline constexpr size_t kLanes = 8;
// Offsets in one (section, lane group) block: b0, b1, b2, a1, a2, s1, s2, each kLanes wide,
// for y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y (transposed direct form II).
inline constexpr size_t kB0 = 0, kB1 = kLanes, kB2 = 2 * kLanes, kA1 = 3 * kLanes, kA2 = 4 * kLanes,
                        kS1 = 5 * kLanes, kS2 = 6 * kLanes, kBlock = 7 * kLanes;

// One sample through every section: pSignal holds uGroups x kLanes values, pBlock the blocks
// ordered by section, then lane group. Each path's value passes its sections in order.
using CascadeFn = void (*)(double* pSignal, double* pBlock, size_t uSections, size_t uGroups) noexcept;

// The widest cascade this machine runs.
CascadeFn ChooseCascade() noexcept;
// Every cascade this machine runs, by name, the portable one first.
std::vector<std::pair<const char*, CascadeFn>> CascadeKernels();

}  // namespace plat_emu::shaker_detail
