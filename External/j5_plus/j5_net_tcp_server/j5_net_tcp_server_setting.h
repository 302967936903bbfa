#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace j5_plus::j5_net_tcp_server {

// Where the controller's TCP server listens, whom it admits and how much it lets a peer hold
// it. None of it changes a byte on the wire. A plain value.
//
// The defaults keep the controller on the local host: a controller unit that must be reached
// over the network names its address and the PCs allowed to connect, in the environment of the
// control daemon:
//   J5_NET_TCP_LISTEN_ADDRESS   dotted IPv4 address to listen on ("0.0.0.0": every address)
//   J5_NET_TCP_ALLOWED_PEERS    dotted IPv4 addresses separated by "," or spaces
//   J5_NET_TCP_MAX_PAYLOAD      largest request payload in bytes
class CJ5NetTcpServerSetting {
public:
    static constexpr const char* sm_pszListenAddressEnv = "J5_NET_TCP_LISTEN_ADDRESS";
    static constexpr const char* sm_pszAllowedPeersEnv = "J5_NET_TCP_ALLOWED_PEERS";
    static constexpr const char* sm_pszMaxPayloadEnv = "J5_NET_TCP_MAX_PAYLOAD";

    static constexpr const char* sm_pszDefaultListenAddress = "127.0.0.1";
    // Room for the largest record a client sends: measured data of 16 channels with 25,600
    // lines is about 127 MB.
    static constexpr uint64_t sm_ui64DefaultMaxPayload = 256ull << 20;
    // Beyond its time-out a request (or a response) may take one second per this many bytes.
    static constexpr uint64_t sm_ui64DefaultMinRateBytesPerSec = 1ull << 20;
    static constexpr int16_t sm_i16DefaultReceiveTimeOutSecCtrl = 10;
    static constexpr int16_t sm_i16DefaultReceiveTimeOutSecStat = 90;

    // The defaults, then whatever the environment names. A value that does not parse is
    // reported with an error line and the default stays.
    static CJ5NetTcpServerSetting FromEnvironment();

    // Parses a dotted IPv4 address into host order; false when it is not one.
    static bool ParseAddress(const std::string& strAddress, uint32_t* pui32Address);
    static std::string FormatAddress(uint32_t ui32Address);
    static bool IsLoopback(uint32_t ui32Address) { return (ui32Address >> 24) == 127; }

    // Whether a connection from this peer (host order) may be served. A listed peer always
    // may; with an empty list every peer of a loopback listener may (they are all local), and
    // a listener on the network admits only the local host.
    bool IsPeerAllowed(uint32_t ui32Peer) const;

    // Address to listen on, host order.
    uint32_t m_ui32ListenAddress = 0x7F000001;
    // Peers admitted at accept, host order (see `IsPeerAllowed`).
    std::vector<uint32_t> m_aui32AllowedPeers;
    // A header announcing more payload than this ends its connection (result 12).
    uint64_t m_ui64MaxPayload = sm_ui64DefaultMaxPayload;
    // Slowest average rate a peer may send a request at or read a response at, on top of the
    // port's time-out; a slower peer is closed so that it cannot hold a slot.
    uint64_t m_ui64MinRateBytesPerSec = sm_ui64DefaultMinRateBytesPerSec;
    // Longest silence of a peer (s) on the control and on the status port: the protocol's 10 s
    // and 90 s. A value below 1 keeps the protocol's, so that no setting lets an idle peer hold
    // a slot for ever.
    int16_t m_i16ReceiveTimeOutSecCtrl = sm_i16DefaultReceiveTimeOutSecCtrl;
    int16_t m_i16ReceiveTimeOutSecStat = sm_i16DefaultReceiveTimeOutSecStat;
};

}  // namespace j5_plus::j5_net_tcp_server
