#pragma once

// Shared by the board object's source files only.

#include "com_def/comdef_system_const.h"
#include "common/log_line.h"
#include "common/mat_mrf.h"
#include "j5_hw/j5_hw_const_def.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

namespace j5_plus::j5_hw::dev_ctrl_private {

// The board object's error line: the message (which ends in " errno:") and the current errno.
inline void LogErrno(const char* pszFile, int iLine, std::string_view text)
{
    const int iErrno = errno;
    std::string strLine(text);
    strLine += std::to_string(iErrno);
    common::LogErrorLine(pszFile, iLine, strLine);
}

// The difference of two of the board's 32-bit frame counters (frames queued, frames waiting).
// The counters wrap; the difference is taken modulo 2^32 and read as signed, so a wrap never
// looks like a huge backlog and a counter that is behind gives a negative count.
inline int64_t FrameCountDiff(uint32_t ui32Ahead, uint32_t ui32Behind)
{
    return static_cast<int32_t>(ui32Ahead - ui32Behind);
}

// The ring holds F frames: F waiting frames are all still intact, one more has overwritten the
// oldest unread frame.
inline bool IsInputOverrun(int64_t i64Pending, uint64_t ui64FrameNum)
{
    return i64Pending > 0 && static_cast<uint64_t>(i64Pending) > ui64FrameNum;
}

// What the fault watch records after the board's error or fault event, given the reason found
// so far and the one the interface status (with the emergency-stop switch folded in) reports:
// a status without a reason does not wipe out one that is already recorded, since the engine
// must still learn why its run stopped.
inline j5_hw_const_def::DEV_IRREG_STOP ReasonAfterFaultEvent(j5_hw_const_def::DEV_IRREG_STOP eRecorded,
                                                             j5_hw_const_def::DEV_IRREG_STOP eStatus)
{
    return eStatus != j5_hw_const_def::DEV_IRREG_STOP_NONE ? eStatus : eRecorded;
}

// The board samples only at FSAMP codes 1 to 11: an FSAMP code (1-24) runs at a hardware code
// with the over-sampling ratio the engine decimates by, from the first rate table or, with
// `bSelector`, the second. False for a code outside 1-24 (outputs untouched).
bool HwRateOfFsamp(com_def::comdefsystemconst::FSAMP eFsamp, bool bSelector,
                   com_def::comdefsystemconst::FSAMP* peHwFsamp, common::matmrf::OVS_RAT* peOvsRat);
// The output filter and input low-pass of a hardware code (1-11); false outside.
bool FiltersOfHwFsamp(com_def::comdefsystemconst::FSAMP eHwFsamp, j5_hw_const_def::FC_HW* peFc,
                      j5_hw_const_def::IN_LPF* peInLpf);

}  // namespace j5_plus::j5_hw::dev_ctrl_private

// An error line of the board object, with errno appended.
#define J5_DEV_CTRL_ERROR(text) ::j5_plus::j5_hw::dev_ctrl_private::LogErrno(__FILE__, __LINE__, (text))
