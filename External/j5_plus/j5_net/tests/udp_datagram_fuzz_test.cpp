// Fuzz body for the reading of a UDP datagram's header and payload length, and its replay under
// ASan/UBSan.

#include "j5_net/j5_net_header_udp.h"
#include "support/bytes.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

namespace {

using namespace j5_plus::j5_net;

// Splits the bytes as one datagram; a header that is taken must announce exactly the bytes
// that follow it. A finding stops the process as a fuzzer expects.
int ReadUdpDatagram(const uint8_t* pData, size_t nSize)
{
    CJ5NetHeaderUdp hdr;
    if (UdpSplitDatagram(pData, nSize, hdr)) {
        if (hdr.GetDataSize() != nSize - CJ5NetHeaderUdp::sm_nSize) {
            std::fprintf(stderr, "header of %zu bytes announces %" PRIu64 "\n", nSize, hdr.GetDataSize());
            __builtin_trap();
        }
        (void)UdpRequestDataSize(hdr.GetCode());
        (void)UdpResponseDataSize(hdr.GetCode());
    }
    return 0;
}

J5_FUZZ_ENTRY(ReadUdpDatagram)

TEST(UdpDatagramFuzz, RandomBuffersSplitCleanly)
{
    const j5_test::Bytes seed =
        j5_test::HexBytes("35 4A 01 00 0000 0200 03000000 0000 0100 0200000000000000 0000000000000000 0300");
    j5_test::FeedRandomBuffers(ReadUdpDatagram, 20240611, 20000, 400, seed);
}

TEST(UdpDatagramFuzz, EveryTruncationIsRefused)
{
    const j5_test::Bytes whole =
        j5_test::HexBytes("35 4A 01 00 0000 0200 07000000 0000 0100 1000000000000000 0000000000000000"
                          "00 00 00 00 10 00 00 00 00 00 00 80 00 00 00 00");
    CJ5NetHeaderUdp hdr;
    ASSERT_TRUE(UdpSplitDatagram(whole.data(), whole.size(), hdr));
    j5_test::ForEachTruncation(whole, [](const j5_test::Bytes& cut, size_t n) {
        CJ5NetHeaderUdp h;
        h.SetCode(99);
        EXPECT_FALSE(UdpSplitDatagram(cut.data(), cut.size(), h)) << n;
        EXPECT_EQ(static_cast<uint32_t>(h.GetCode()), 99u) << "a refused datagram leaves the header alone";
    });
}

}  // namespace
