// Fuzz body for the readers of the broker's bytes (packed values, deliveries, acknowledgement
// and set-up reply, entry replies), and its replay under ASan/UBSan.

#include "micro_protocol_client/message_codec.h"
#include "support/alloc_watch.h"
#include "support/bytes.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::micro_protocol_client;
using namespace j5_plus::micro_protocol_client::messagecodec;

// A reader may allocate in proportion to its input, never from a length or count alone: each
// value read costs one `CMessageData` (held in a vector that at most doubles), each byte at most
// a few bytes of text.
constexpr size_t kFactor = 4 * sizeof(CMessageData);
constexpr size_t kSlack = 16384;

// Reads the bytes with every reader; a finding stops the process as a fuzzer expects.
int ReadBrokerBytes(const uint8_t* pData, size_t nSize)
{
    j5_test::CAllocWatch watch;
    {
        CMessageData value;
        (void)DecodePackedValue(pData, nSize, &value);
    }
    {
        CMemorySource src(pData, nSize);
        DELIVERY delivery;
        // Consume the bytes the way the receive thread does: record after record.
        while (src.Remaining() > 0 && ReadDelivery(src, &delivery) != DeliveryResult::Broken) {
        }
    }
    {
        CMemorySource src(pData, nSize);
        std::string text;
        (void)ReadAck(src);
        (void)ReadSetupReply(src, &text);
    }
    {
        CMemorySource src(pData, nSize);
        std::vector<std::string> names;
        std::vector<CMessageData> values;
        std::vector<CMessageExpiry> expiries;
        std::vector<uint64_t> numbers;
        (void)ReadEntryReply(src, &names, &values, &expiries, &numbers);
    }
    if (watch.Largest() > kFactor * nSize + kSlack) {
        std::fprintf(stderr, "allocated %zu bytes for %zu\n", watch.Largest(), nSize);
        __builtin_trap();
    }
    return 0;
}

J5_FUZZ_ENTRY(ReadBrokerBytes)

TEST(BrokerBytesFuzz, RandomAndMutatedInputsAreReadSafely)
{
    const std::vector<j5_test::Bytes> seeds = {
        j5_test::HexBytes(
            "1E 00 00 00 02 15 00 00 00 01 61 28 00 00 00 02 17 00 00 00 01 19 3F F0 00 00 00 00 00 00"
            " 15 00 00 00 01 62 16 00 00 00 02 AB CD"),
        j5_test::HexBytes("00 00 00 01 34 00 00 00 02 3A 61 00 00 00 09 15 00 00 00 04 49 44 4C 45"
                          " 00 00 00 01 36 00 00 00 02 3A 61"),
        j5_test::HexBytes(
            "3C 04 00 00 00 01 3C 06 00 00 00 02 3A 61 3D 1E 3C 04 00 00 00 01 3D 15 3C 04 00 00 00"
            " 01 3D 6B 3D 28 3C 04 00 00 00 01 3D 18 3C 08 00 00 00 00 00 00 00 01"
            " 3D 22 3D 19 3D 1B 3C 04 00 00 27 10 3C 08 00 00 00 00 00 00 00 07"),
    };
    uint32_t uSeed = 101;
    for (const j5_test::Bytes& seed : seeds) {
        j5_test::FeedRandomBuffers(ReadBrokerBytes, uSeed++, 3000, 256);
        j5_test::FeedRandomBuffers(ReadBrokerBytes, uSeed++, 20000, 128, seed);
        j5_test::ForEachTruncation(
            seed, [](const j5_test::Bytes& cut, size_t) { ReadBrokerBytes(cut.data(), cut.size()); });
    }
}

}  // namespace
