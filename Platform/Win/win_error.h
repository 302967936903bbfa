#pragma once

// The calling thread's last error, as every Windows-shaped function of this layer sets it.

#include "Platform/Win/win_const.h"

DWORD GetLastError();
void SetLastError(DWORD dwErr);

namespace plat_win {

// The Windows error code closest to a POSIX `errno` value (ERROR_GEN_FAILURE when none is).
DWORD Win32ErrorFromErrno(int err);

// Sets the last error from `errno` and returns FALSE, for the common failure path.
BOOL FailFromErrno();
// Sets the last error and returns FALSE.
BOOL Fail(DWORD dwErr);

}  // namespace plat_win
