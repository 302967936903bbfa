#pragma once

#include "common/data_array/data_array_integer_t_private.h"

#include <cstdint>

namespace j5_plus::com_system {
class CComModuleInfo;
class CComTedsDataElm;
class CComTedsDataInfo;
}  // namespace j5_plus::com_system

// The system environment's questions to the board, outside any test: which modules it carries
// and what the data sheets of the sensors on given inputs say. Each call opens the board
// through a board object of its own (on the emulator when `bEmulation` is set) and releases it
// before returning, so nothing stays reserved; while a test holds the board every call fails.
// Called by the controller's TCP server.
namespace j5_plus::com_system_hw::com_system_hw_ctrl {

// False (the target as it was) for a null target or when the board does not answer.
bool GetModuleInfo(com_system::CComModuleInfo* pModuleInfo, bool bEmulation);
// The data sheet of one input channel; a channel without a chip gives a cleared record.
bool GetTedsData(uint32_t ui32ModuleId, uint32_t ui32ChNo, com_system::CComTedsDataElm* pTeds,
                 bool bEmulation);
// Element i of both arrays names one channel; lists of different lengths are refused. The
// list holds the channels that answered, in the order of the arrays. The query runs on a worker
// thread of its own, joined before the call returns.
bool GetTedsDataList(const common::CDataArrayIntegerT<uint32_t>& aModuleId,
                     const common::CDataArrayIntegerT<uint32_t>& aChNo, com_system::CComTedsDataInfo* pList,
                     bool bEmulation);

}  // namespace j5_plus::com_system_hw::com_system_hw_ctrl
