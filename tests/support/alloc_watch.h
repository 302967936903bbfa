#pragma once

#include <cstddef>

namespace j5_test {

// Records the largest single allocation made through operator new on the calling thread
// while an object of this class lives. Readers of outside bytes must never allocate much
// more than the bytes they were given; fuzz tests check that with this watch.
class CAllocWatch final {
public:
    CAllocWatch();
    ~CAllocWatch();
    CAllocWatch(const CAllocWatch&) = delete;
    CAllocWatch& operator=(const CAllocWatch&) = delete;

    size_t Largest() const;
    void Reset();
};

}  // namespace j5_test
