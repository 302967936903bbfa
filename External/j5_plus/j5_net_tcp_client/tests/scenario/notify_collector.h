#pragma once

// What the keep-alive thread handed to a client's callback, in order. A callback is a plain
// function, so the record is one per process; each test clears it first.

#include "support/wait_until.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace notify {

// A notification as "kind=value": "u64:7", "d:1.5", "i32:-1", or "null" without a value. How
// the value is read follows the kind, as the random type's table says (1 uint64, 2 and 3
// double, 4 int32).
inline std::string Describe(int32_t i32Kind, const void* pValue)
{
    std::string str = std::to_string(i32Kind) + "=";
    if (pValue == nullptr)
        return str + "null";
    switch (i32Kind) {
    case 1:
        return str + "u64:" + std::to_string(*static_cast<const uint64_t*>(pValue));
    case 2:
    case 3: {
        char szText[64] = {};
        std::snprintf(szText, sizeof(szText), "d:%g", *static_cast<const double*>(pValue));
        return str + szText;
    }
    case 4:
        return str + "i32:" + std::to_string(*static_cast<const int32_t*>(pValue));
    default:
        return str + "unexpected value";
    }
}

class Collector {
public:
    static Collector& Get()
    {
        static Collector collector;
        return collector;
    }
    void Clear()
    {
        std::lock_guard lock(m_mtx);
        m_aSeen.clear();
    }
    void Add(int32_t i32Kind, const void* pValue)
    {
        std::lock_guard lock(m_mtx);
        m_aSeen.push_back(Describe(i32Kind, pValue));
    }
    std::vector<std::string> Seen()
    {
        std::lock_guard lock(m_mtx);
        return m_aSeen;
    }
    // True once `n` notifications came.
    bool WaitFor(size_t n, std::chrono::nanoseconds timeout = std::chrono::seconds(20))
    {
        return j5_test::WaitUntil([&] { return Seen().size() >= n; }, timeout);
    }

private:
    std::mutex m_mtx;
    std::vector<std::string> m_aSeen;
};

}  // namespace notify
