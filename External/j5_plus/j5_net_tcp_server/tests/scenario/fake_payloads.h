#pragma once

// Request payloads of the fake test types (`fake_type_server.h`) and of the system messages,
// written byte by byte.

#include "support/tcp_wire.h"

#include <cstdint>
#include <string>

namespace wire {

// Payload pieces of the records the fake types and the system messages use.
inline Bytes EmptyModuleInfo()
{
    return Cat({U32(1), U64(0)});
}
inline Bytes FakeDef(int32_t i32Value, const std::string& strName = "def")
{
    return Cat({U32(1), U32(static_cast<uint32_t>(i32Value)), Str(strName)});
}
// A test begin of a fake type without status record.
inline Bytes BeginPayload(const std::string& strFile, bool bStopCommErr, int32_t i32Value = 1)
{
    return Cat({EmptyModuleInfo(), Str(strFile), FakeDef(i32Value), U8(0), U8(0) /*ratio*/,
                U8(0) /*reserved*/, U8(0) /*emulation*/, U8(bStopCommErr ? 1 : 0)});
}
inline Bytes ExcStartPayload()
{
    return Cat({U8(1), DefaultTestRecord()});
}

}  // namespace wire
