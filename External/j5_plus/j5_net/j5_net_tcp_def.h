#pragma once

#include "j5_net/j5_net_communication_error.h"

#include <cstdint>

// Codes of the controller's TCP protocol (ports 7760 and 7761), shared by the server and the
// client: message codes, application types, connection kinds, the header's error and result
// codes, and the rules that read a code.
namespace j5_plus::j5_net {

// Message code, laid out as 0x00TTcMMM: application type TT, connection bit c, method MMM.
enum J5_MSG_TCP_CODE : uint32_t {
    J5_MSG_TCP_CODE_GET_CTRL_INFO = 0x1001,
    J5_MSG_TCP_CODE_SET_TEST_RECORD_TEST_INFO = 0x1002,
    J5_MSG_TCP_CODE_GET_TEST_RECORD_TEST_INFO = 0x2003,
};

// Application type: TT shifted into bits 16 to 23 of a message code.
enum CTRL_APP_TYPE : uint32_t {
    CTRL_APP_TYPE_NONE = 0,
    CTRL_APP_TYPE_SYSTEM = 0x00020000,
    CTRL_APP_TYPE_SINE = 0x00030000,
    CTRL_APP_TYPE_RANDOM = 0x00040000,
    CTRL_APP_TYPE_SHOCK = 0x00050000,
    CTRL_APP_TYPE_MULTI_SWEEP_SINE = 0x00060000,
    CTRL_APP_TYPE_SCHEDULER = 0x00070000,
    CTRL_APP_TYPE_RESONANCE_DWELL = 0x00080000,
    CTRL_APP_TYPE_CAPTURE = 0x00090000,
    CTRL_APP_TYPE_NON_GAUSSIAN = 0x000A0000,
    CTRL_APP_TYPE_MULTI_RANDOM = 0x000B0000,
    CTRL_APP_TYPE_MULTI_SINE = 0x000C0000,
    CTRL_APP_TYPE_SHOCK_TARV = 0x000D0000,  // reported by `GetCtrlInfo` only, never in a code
    CTRL_APP_TYPE_ENDURANCE2 = 0x000E0000,
    CTRL_APP_TYPE_TORSIONAL_TARV = 0x000F0000,
};

// Connection kind: the same values as the connection bits of a message code.
enum CONNECTION_TYPE : uint32_t {
    CONNECTION_TYPE_CTRL = 0x1000,
    CONNECTION_TYPE_STAT = 0x2000,
};

// Error code of a response header. The names are what the client prints after "ErrorCode:".
enum J5_MSG_ERROR_CODE : uint16_t {
    J5_MSG_ERROR_NONE = 0,
    reject_running = 1,    // another application type is served or holds control
    msgcode_invalid = 2,   // the code lacks the bit of its connection
    method_failed = 3,     // no such method, undecodable arguments, failed query, no server
    version_mismatch = 4,  // the header's version differs from the server's
};

// Result field of a response header: the outcome of the engine call behind the method.
enum J5_MSG_RESULT_CODE : uint16_t {
    J5_MSG_RESULT_FALSE = 0,
    J5_MSG_RESULT_TRUE = 1,
};

// Header mark.
inline constexpr uint16_t J5_NET_MARK_REQUEST = 1;
inline constexpr uint16_t J5_NET_MARK_RESPONSE = 2;

inline constexpr uint32_t J5_NET_TCP_MAGIC = 0x00004A35;
// The product version from which both sides derive the header's version number.
inline constexpr const char* J5_NET_TCP_VERSION_STRING = "23.3.0";

inline constexpr uint16_t J5_NET_TCP_PORT_CTRL = 7760;
inline constexpr uint16_t J5_NET_TCP_PORT_STAT = 7761;

// Bits of a message code.
inline constexpr uint32_t J5_NET_CODE_TYPE_MASK = 0x00FF0000;
inline constexpr uint32_t J5_NET_CODE_CONNECTION_MASK = 0x0000F000;
inline constexpr uint32_t J5_NET_CODE_METHOD_MASK = 0x00000FFF;

// Method numbers (with the control bit) that every test type shares.
inline constexpr uint32_t J5_NET_METHOD_TEST_BEGIN = 0x1006;
inline constexpr uint32_t J5_NET_METHOD_TEST_END = 0x1008;
// The shock type's test begin in Tarv mode.
inline constexpr uint32_t J5_NET_CODE_SHOCK_TEST_BEGIN_TARV = 0x00051030;

// The application type a server object serves for this code's type byte; `CTRL_APP_TYPE_NONE`
// (system level) for 0x00, 0x0D and every value outside the table.
constexpr CTRL_APP_TYPE GetAppType(uint32_t ui32Code)
{
    const uint32_t ui32Type = ui32Code & J5_NET_CODE_TYPE_MASK;
    if (ui32Type < CTRL_APP_TYPE_SYSTEM || ui32Type > CTRL_APP_TYPE_TORSIONAL_TARV ||
        ui32Type == CTRL_APP_TYPE_SHOCK_TARV)
        return CTRL_APP_TYPE_NONE;
    return static_cast<CTRL_APP_TYPE>(ui32Type);
}

// Whether a type's methods need it to hold control first (all but system and scheduler).
constexpr bool IsTestAppType(CTRL_APP_TYPE eType)
{
    return eType != CTRL_APP_TYPE_NONE && eType != CTRL_APP_TYPE_SYSTEM && eType != CTRL_APP_TYPE_SCHEDULER &&
           eType == GetAppType(eType);
}

// Codes that make their type the controlling one (0xTT1006, and 0x51030 for shock in Tarv mode).
constexpr bool IsTestBeginCode(uint32_t ui32Code)
{
    const CTRL_APP_TYPE eType = GetAppType(ui32Code);
    if (!IsTestAppType(eType) || (ui32Code & 0xFF000000) != 0)
        return false;
    return (ui32Code & 0xFFFF) == J5_NET_METHOD_TEST_BEGIN || ui32Code == J5_NET_CODE_SHOCK_TEST_BEGIN_TARV;
}

// Codes that end a type's test (0xTT1008).
constexpr bool IsTestEndCode(uint32_t ui32Code)
{
    return IsTestAppType(GetAppType(ui32Code)) && (ui32Code & 0xFF000000) == 0 &&
           (ui32Code & 0xFFFF) == J5_NET_METHOD_TEST_END;
}

// The full code of a type's method number (connection bit included).
constexpr J5_MSG_TCP_CODE MakeTcpCode(CTRL_APP_TYPE eType, uint32_t ui32Method)
{
    return static_cast<J5_MSG_TCP_CODE>(eType | (ui32Method & 0xFFFF));
}

}  // namespace j5_plus::j5_net
