#include "support/temp_dir.h"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace j5_test {

CTempDir::CTempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "j5test.XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_path = tmpl;
    m_oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(m_path);
    if (const char* root = std::getenv("J5_ROOT")) {
        m_hadRoot = true;
        m_oldRoot = root;
    }
    ::setenv("J5_ROOT", m_path.c_str(), 1);
}

CTempDir::~CTempDir()
{
    std::error_code ec;
    std::filesystem::current_path(m_oldCwd, ec);
    if (m_hadRoot)
        ::setenv("J5_ROOT", m_oldRoot.c_str(), 1);
    else
        ::unsetenv("J5_ROOT");
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace j5_test
