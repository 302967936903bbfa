#pragma once

#include "common/serial_data.h"

#include <cstdint>
#include <type_traits>

namespace j5_plus::common {

// Enumerations and unit codes travel as 64-bit values: the 32-bit value sign-extended on
// writing, and only the low 32 bits kept on reading, so that a writer with a wider
// enumeration type still reads back. For every record's `Serialize`.
template <typename E>
bool WriteEnum64(CSerialData& serial, E eVal)
{
    static_assert(std::is_enum_v<E> || std::is_integral_v<E>);
    return serial.Write(static_cast<int64_t>(static_cast<int32_t>(eVal)));
}

// False (target untouched) when fewer than 8 bytes remain.
template <typename E>
bool ReadEnum64(CSerialData& serial, E* peVal)
{
    static_assert(std::is_enum_v<E> || std::is_integral_v<E>);
    int64_t i64Val = 0;
    if (!serial.Read(&i64Val))
        return false;
    *peVal = static_cast<E>(
        static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(i64Val) & 0xFFFFFFFFU)));
    return true;
}

}  // namespace j5_plus::common
