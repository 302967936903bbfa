#include "common/log_line.h"

#include <cstdio>
#include <mutex>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Keeps lines from several threads whole.
std::mutex& LogMutex()
{
    static std::mutex mtx;
    return mtx;
}

// Controller sources are named from the controller tree on ("common/...", "hdr/common/..."),
// whatever folder the tree was built in.
std::string_view SourceName(const char* pszFile) noexcept
{
    if (pszFile == nullptr)
        return {};
    const std::string_view path(pszFile);
    constexpr std::string_view kRoot = "External/j5_plus/";
    const size_t pos = path.rfind(kRoot);
    return pos == std::string_view::npos ? path : path.substr(pos + kRoot.size());
}

void WriteLine(FILE* pOut, const char* pszKind, const char* pszFile, int iLine, std::string_view text) noexcept
{
    const std::string_view file = SourceName(pszFile);
    std::lock_guard<std::mutex> lock(LogMutex());
    std::fprintf(pOut, "%s%.*s(%d)%.*s\n", pszKind, static_cast<int>(file.size()), file.data(), iLine,
                 static_cast<int>(text.size()), text.data());
    std::fflush(pOut);
}

void WriteThreadLine(std::string_view name, const char* pszWhat) noexcept
{
    std::lock_guard<std::mutex> lock(LogMutex());
    std::fprintf(stdout, "[Trace] %.*s (tid = %lld) %s\n", static_cast<int>(name.size()), name.data(),
                 static_cast<long long>(::syscall(SYS_gettid)), pszWhat);
    std::fflush(stdout);
}

}  // namespace

void j5_plus::common::LogErrorLine(const char* pszFile, int iLine, std::string_view text) noexcept
{
    WriteLine(stderr, "[Error] ", pszFile, iLine, text);
}

void j5_plus::common::LogTraceLine(const char* pszFile, int iLine, std::string_view text) noexcept
{
    WriteLine(stdout, "[Trace] ", pszFile, iLine, text);
}

void j5_plus::common::LogThreadStart(std::string_view name) noexcept
{
    WriteThreadLine(name, "Thread Start. ");
}

void j5_plus::common::LogThreadEnd(std::string_view name) noexcept
{
    WriteThreadLine(name, "Thread End. ");
}
