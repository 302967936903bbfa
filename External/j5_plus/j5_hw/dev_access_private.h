#pragma once

#include "j5_hw/j5_hw_const_def.h"

namespace j5_plus::j5_hw {

// Writes a board operation's result into its optional out-parameter; true for success.
inline bool ReportIoResult(j5_hw_const_def::IO_RESULT* peResult, j5_hw_const_def::IO_RESULT eResult)
{
    if (peResult != nullptr)
        *peResult = eResult;
    return eResult == j5_hw_const_def::IO_RESULT_SUCCESS;
}

}  // namespace j5_plus::j5_hw
