#include "j5_net_tcp_server/j5_net_tcp_server_setting.h"
#include "support/scoped_env.h"

#include <gtest/gtest.h>

namespace {

using j5_plus::j5_net_tcp_server::CJ5NetTcpServerSetting;

TEST(J5NetTcpServerSetting, EnvironmentNamesAddressPeersAndCap)
{
    const j5_test::CScopedEnv listen(CJ5NetTcpServerSetting::sm_pszListenAddressEnv, "0.0.0.0");
    const j5_test::CScopedEnv peers(CJ5NetTcpServerSetting::sm_pszAllowedPeersEnv,
                                    "192.168.1.5, pc-7 10.0.0.1,,");
    const j5_test::CScopedEnv cap(CJ5NetTcpServerSetting::sm_pszMaxPayloadEnv, "1048576");
    const CJ5NetTcpServerSetting setting = CJ5NetTcpServerSetting::FromEnvironment();
    EXPECT_EQ(setting.m_ui32ListenAddress, 0u);
    EXPECT_EQ(setting.m_aui32AllowedPeers, (std::vector<uint32_t>{0xC0A80105u, 0x0A000001u}))
        << "a name that is no address is left out";
    EXPECT_EQ(setting.m_ui64MaxPayload, 1048576u);
    EXPECT_TRUE(setting.IsPeerAllowed(0x0A000001u));
    EXPECT_FALSE(setting.IsPeerAllowed(0x0A000002u));
}

TEST(J5NetTcpServerSetting, ValuesThatDoNotParseKeepTheSafeDefaults)
{
    for (const char* pszAddress : {"127.1", "localhost", "256.0.0.1", "0.0.0.0.0"}) {
        const j5_test::CScopedEnv listen(CJ5NetTcpServerSetting::sm_pszListenAddressEnv, pszAddress);
        const j5_test::CScopedEnv cap(CJ5NetTcpServerSetting::sm_pszMaxPayloadEnv, "12 MB");
        const CJ5NetTcpServerSetting setting = CJ5NetTcpServerSetting::FromEnvironment();
        EXPECT_EQ(setting.m_ui32ListenAddress, 0x7F000001u) << pszAddress;
        EXPECT_EQ(setting.m_ui64MaxPayload, CJ5NetTcpServerSetting::sm_ui64DefaultMaxPayload);
    }
    EXPECT_EQ(CJ5NetTcpServerSetting::FormatAddress(0xC0A80105u), "192.168.1.5");
}

}  // namespace
