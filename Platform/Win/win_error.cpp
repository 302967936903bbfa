#include "Platform/Win/win_error.h"

#include <cerrno>

namespace {

// Thread-local as on the original platform: a failure on one thread never shows on another.
DWORD& LastErrorSlot()
{
    thread_local DWORD dwLast = ERROR_SUCCESS;
    return dwLast;
}

}  // namespace

DWORD GetLastError()
{
    return LastErrorSlot();
}

void SetLastError(DWORD dwErr)
{
    LastErrorSlot() = dwErr;
}

DWORD plat_win::Win32ErrorFromErrno(int err)
{
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EAGAIN:
        return ERROR_LOCK_VIOLATION;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ESPIPE:
        return ERROR_SEEK;
    case EIO:
        return ERROR_GEN_FAILURE;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case ENOSYS:
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME_LOOP;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    default:
        return ERROR_GEN_FAILURE;
    }
}

BOOL plat_win::FailFromErrno()
{
    SetLastError(Win32ErrorFromErrno(errno));
    return FALSE;
}

BOOL plat_win::Fail(DWORD dwErr)
{
    SetLastError(dwErr);
    return FALSE;
}
