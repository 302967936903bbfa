#pragma once

#include <cstdint>

// Numbers shared by the broker client and its users: value kinds, expiry kinds and the events
// of a delivered message. The same numbers serve the controller and the PC side.
namespace j5_plus::micro_protocol_client::messageconst {

// Kind of value a message carries.
enum MESSAGE_TYPE : int32_t {
    MESSAGE_TYPE_NONE = 0,  // nothing set; cannot be sent
    MESSAGE_TYPE_NULL = 1,
    MESSAGE_TYPE_STRING = 2,
    MESSAGE_TYPE_BINARY = 3,
    MESSAGE_TYPE_INTEGER = 4,   // signed 64-bit
    MESSAGE_TYPE_FLOATING = 5,  // double
    MESSAGE_TYPE_BOOLEAN = 6,
    MESSAGE_TYPE_OBJECT = 7,  // ordered key/value entries; keys may repeat
    MESSAGE_TYPE_ARRAY = 8,
};

// Validity of a stored entry. The broker gives the kinds their meaning; the client only passes
// them on. A put without an expiry sends `EXPIRY_TYPE_1`.
enum EXPIRY_TYPE : int32_t {
    EXPIRY_TYPE_0 = 0,
    EXPIRY_TYPE_1 = 1,
    EXPIRY_TYPE_2 = 2,  // with a flag and a 32- or 64-bit value
    EXPIRY_TYPE_3 = 3,  // with a flag and a 32- or 64-bit value
};

// Event of a delivered message, numbered from the delivery's event byte (51 to 54).
// With `RECIEVE_EVENT_4` the delivery carries no value: the entry is gone.
enum RECIEVE_EVENT : int32_t {
    RECIEVE_EVENT_NONE = 0,
    RECIEVE_EVENT_1 = 1,
    RECIEVE_EVENT_2 = 2,
    RECIEVE_EVENT_3 = 3,
    RECIEVE_EVENT_4 = 4,
};

}  // namespace j5_plus::micro_protocol_client::messageconst
