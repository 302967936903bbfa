#pragma once

// Fixtures of the UDP device protocol shared by the tests of the server and the client; their
// programs define J5_NET_TEST_DATA_DIR as this folder's data.

#include "support/bytes.h"

#include <string>

namespace j5_net_test {

// The device information record of device_info_full.hex (see its .txt).
inline j5_test::Bytes FullRecord()
{
    return j5_test::HexFile(std::string(J5_NET_TEST_DATA_DIR) + "/device_info_full.hex");
}

inline j5_test::Bytes Cat(j5_test::Bytes a, const j5_test::Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace j5_net_test
