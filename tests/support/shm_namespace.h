#pragma once

#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include <unistd.h>

namespace j5_test {

// Gives the test its own name space of controller shared-memory blocks (`J5_SHM_NAMESPACE`),
// so that a page such as "j5_plus_daemon_key" never meets the page of a parallel test.
class CScopedShmNamespace final {
public:
    CScopedShmNamespace() : m_env("J5_SHM_NAMESPACE", MakeName()) {}

private:
    static std::string MakeName()
    {
        std::string strName = "j5test-" + std::to_string(::getpid());
        if (const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info()) {
            for (const char c : std::string(pInfo->test_suite_name()) + "-" + pInfo->name())
                strName += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '-';
        }
        return strName.substr(0, 180);
    }

    CScopedEnv m_env;
};

}  // namespace j5_test
