#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// Every parser of outside bytes has a fuzz body `int Fn(const uint8_t*, size_t)`. Built with
// -DJ5_LIBFUZZER (clang, -fsanitize=fuzzer,address) the macro turns it into libFuzzer's entry
// point; in the GoogleTest programs it expands to nothing and `FeedRandomBuffers` replays
// seeded random buffers (and the seed corpus) through the same body under ASan and UBSan.
#ifdef J5_LIBFUZZER
#define J5_FUZZ_ENTRY(fn)                                                                \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)           \
    {                                                                                    \
        return fn(pData, nSize);                                                         \
    }
#else
#define J5_FUZZ_ENTRY(fn)
#endif

namespace j5_test {

// Calls `fn` with `nCount` buffers of random length up to `nMaxLen`, each in its own
// exact-size allocation. When `seed` is non-empty, each buffer starts as a copy of it with a
// few random bytes changed, cut or extended, which reaches deeper into a parser than noise.
template <typename Fn>
void FeedRandomBuffers(Fn&& fn, uint32_t uSeed, size_t nCount, size_t nMaxLen,
                       const std::vector<uint8_t>& seed = {})
{
    std::mt19937 rng(uSeed);
    for (size_t i = 0; i < nCount; ++i) {
        std::vector<uint8_t> buf;
        if (!seed.empty() && (i % 4) != 0) {
            buf = seed;
            const size_t nFlips = 1 + rng() % 4;
            for (size_t k = 0; k < nFlips && !buf.empty(); ++k)
                buf[rng() % buf.size()] = static_cast<uint8_t>(rng());
            if (rng() % 3 == 0)
                buf.resize(rng() % (buf.size() + 1));
        } else {
            buf.resize(rng() % (nMaxLen + 1));
            for (auto& b : buf)
                b = static_cast<uint8_t>(rng());
        }
        buf.shrink_to_fit();
        fn(buf.data(), buf.size());
    }
}

}  // namespace j5_test
