#pragma once

#include <cstddef>
#include <cstdint>

namespace j5_test {

// Records the largest single allocation made through operator new on the calling thread (or,
// when asked, on every thread: a server reads its peers on threads of its own) while an object
// of this class lives. Readers of outside bytes must never allocate much more than the bytes
// they were given; fuzz tests check that with this watch.
class CAllocWatch final {
public:
    enum WATCH_SCOPE : uint8_t { kThisThread, kAllThreads };

    explicit CAllocWatch(WATCH_SCOPE eScope = kThisThread);
    ~CAllocWatch();
    CAllocWatch(const CAllocWatch&) = delete;
    CAllocWatch& operator=(const CAllocWatch&) = delete;

    size_t Largest() const;
    void Reset();

private:
    WATCH_SCOPE m_eScope;
};

}  // namespace j5_test
