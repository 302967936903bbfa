#pragma once

#include <cstdint>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace j5_test {

// A port on 127.0.0.1 that the system hands out as free now, for `SOCK_STREAM` or
// `SOCK_DGRAM`; 0 when none can be had. Another program may take it before the caller binds.
inline uint16_t FreeLoopbackPort(int iType)
{
    const int fd = ::socket(AF_INET, iType | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof(sa);
    uint16_t ui16Port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &n) == 0)
        ui16Port = ntohs(sa.sin_port);
    ::close(fd);
    return ui16Port;
}

// Whether a TCP connection to 127.0.0.1 on the port is taken now.
inline bool CanConnectLoopback(uint16_t ui16Port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(ui16Port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bOk = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == 0;
    ::close(fd);
    return bOk;
}

}  // namespace j5_test
