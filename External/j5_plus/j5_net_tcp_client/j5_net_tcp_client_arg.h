#pragma once

// How a client method writes its arguments into a request payload, in the order of its
// parameters: bool as one byte, 32- and 64-bit integers and double little-endian, enumerations
// as int32, strings with their 32-bit length, records by their `Serialize`.

#include "common/serial_data.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

namespace j5_plus::j5_net_tcp_client {

inline bool WriteArg(common::CSerialData& payload, bool bValue)
{
    return payload.Write(bValue);
}
inline bool WriteArg(common::CSerialData& payload, int32_t i32Value)
{
    return payload.Write(i32Value);
}
inline bool WriteArg(common::CSerialData& payload, uint32_t ui32Value)
{
    return payload.Write(ui32Value);
}
inline bool WriteArg(common::CSerialData& payload, uint64_t ui64Value)
{
    return payload.Write(ui64Value);
}
inline bool WriteArg(common::CSerialData& payload, double dValue)
{
    return payload.Write(dValue);
}
inline bool WriteArg(common::CSerialData& payload, const std::string& strValue)
{
    return payload.Write(strValue);
}

template <typename E>
requires std::is_enum_v<E>
bool WriteArg(common::CSerialData& payload, E eValue)
{
    return payload.Write(static_cast<int32_t>(eValue));
}

// A record the caller handed over for writing (its `Serialize` is not const).
template <typename R>
requires(!std::is_const_v<R>) && requires(R& record, common::CSerialData* p)
{
    {
        record.Serialize(p)
        } -> std::same_as<bool>;
}
bool WriteArg(common::CSerialData& payload, R& record)
{
    return record.Serialize(&payload);
}

// A record passed as const: written from a copy.
template <typename R>
requires requires(R& record, common::CSerialData* p)
{
    {
        record.Serialize(p)
        } -> std::same_as<bool>;
}
bool WriteArg(common::CSerialData& payload, const R& record)
{
    R copy = record;
    return copy.Serialize(&payload);
}

// An optional record: a presence byte, then the record when there is one.
template <typename R>
bool WriteOptionalArg(common::CSerialData& payload, R* pRecord)
{
    return WriteArg(payload, pRecord != nullptr) && (pRecord == nullptr || WriteArg(payload, *pRecord));
}

}  // namespace j5_plus::j5_net_tcp_client
