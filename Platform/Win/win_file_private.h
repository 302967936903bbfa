#pragma once

// The kernel object behind a file handle; shared by this folder's .cpp files only.

#include "Platform/Win/win_kernel_private.h"

#include <string>

#include <unistd.h>

namespace plat_win::detail {

class CFileObject final : public CKernelObject {
public:
    CFileObject(int fd, std::string path, DWORD dwAccess)
        : CKernelObject(EObjectKind::File), m_fd(fd), m_path(std::move(path)), m_dwAccess(dwAccess)
    {
    }
    ~CFileObject() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    DWORD Access() const { return m_dwAccess; }

private:
    const int m_fd;
    const std::string m_path;
    const DWORD m_dwAccess;
};

}  // namespace plat_win::detail
