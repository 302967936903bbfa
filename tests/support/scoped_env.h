#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace j5_test {

// Sets an environment variable for the life of the object and puts the old value (or its
// absence) back. Environment variables belong to the whole process: only for tests whose
// threads all end within the object's life.
class CScopedEnv final {
public:
    CScopedEnv(const char* pszName, const std::string& strValue) : m_strName(pszName)
    {
        if (const char* psz = std::getenv(pszName))
            m_old = psz;
        ::setenv(pszName, strValue.c_str(), 1);
    }
    ~CScopedEnv()
    {
        if (m_old)
            ::setenv(m_strName.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_strName.c_str());
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    std::string m_strName;
    std::optional<std::string> m_old;
};

}  // namespace j5_test
