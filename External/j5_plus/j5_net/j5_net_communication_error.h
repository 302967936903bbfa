#pragma once

#include <cstdint>

namespace j5_plus::j5_net {

// Result of every send and receive routine of the controller's TCP and UDP transports and of
// every client method, TCP and UDP alike: this is its one definition. The UDP datagram
// procedures produce 0, 5, 6, 8 and 9 only.
enum COMMUNICATION_ERROR : uint16_t {
    COMMUNICATION_ERROR_NONE = 0,
    COMMUNICATION_ERROR_CONNECT = 1,              // opening the connection failed
    COMMUNICATION_ERROR_REJECT_RUNNING = 2,       // the server answered `reject_running`
    COMMUNICATION_ERROR_MSGCODE_INVALID = 3,      // the server answered `msgcode_invalid`
    COMMUNICATION_ERROR_METHOD_FAILED = 4,        // the server answered `method_failed`
    COMMUNICATION_ERROR_SYSTEM = 5,               // a socket or system call failed (error number passed out)
    COMMUNICATION_ERROR_ARGUMENT = 6,             // no socket, no buffer, or a zero length
    COMMUNICATION_ERROR_SERIALIZE = 7,            // a payload could not be encoded or decoded
    COMMUNICATION_ERROR_TIMEOUT = 8,              // no progress within the allowed time
    COMMUNICATION_ERROR_DISCONNECT = 9,           // the peer closed or reset; an empty datagram
    COMMUNICATION_ERROR_ABORT = 10,               // aborted by the caller's abort event
    COMMUNICATION_ERROR_HEADER = 11,              // a header failed its checks
    COMMUNICATION_ERROR_NO_BUFFER = 12,           // no buffer for the announced payload length
    COMMUNICATION_ERROR_VERSION_MISMATCH = 13,    // the server answered `version_mismatch`
    COMMUNICATION_ERROR_SEND_EVENT_CREATE = 257,  // creating the socket event for sending failed
    COMMUNICATION_ERROR_SEND_EVENT_SELECT = 258,  // binding the socket to that event failed
    COMMUNICATION_ERROR_SEND_WAIT = 259,          // waiting for the socket to become writable failed
    COMMUNICATION_ERROR_SEND_SOCKET = 260,        // the socket reported a send error
    COMMUNICATION_ERROR_RECV_EVENT_CREATE = 261,  // creating the socket event for receiving failed
    COMMUNICATION_ERROR_RECV_EVENT_SELECT = 262,  // binding the socket to that event failed
    COMMUNICATION_ERROR_RECV_WAIT = 263,          // waiting for data failed
    COMMUNICATION_ERROR_RECV_SOCKET = 264,        // the socket reported a receive error other than a reset
};

}  // namespace j5_plus::j5_net
