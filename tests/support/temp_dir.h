#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace j5_test {

// A fresh folder for one test: it becomes the working directory and J5_ROOT, and is
// removed with everything in it when the test ends, so parallel tests never meet.
class CTempDir final {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_oldCwd;
    std::string m_oldRoot;
    bool m_hadRoot = false;
};

// Fixture form of `CTempDir`.
class TempDirTest : public ::testing::Test {
protected:
    CTempDir m_dir;
};

}  // namespace j5_test
