#pragma once

#include <string_view>

namespace j5_plus::common {

// Writes one controller log line: "[Error] " or "[Trace] ", the source file, "(", the line,
// ")", the text and a line feed, then flushes. Errors go to standard error, traces to
// standard output. Never called on a time-critical path.
void LogErrorLine(const char* pszFile, int iLine, std::string_view text) noexcept;
void LogTraceLine(const char* pszFile, int iLine, std::string_view text) noexcept;

// Thread lines: "[Trace] <name> (tid = <id>) Thread Start. " and "... Thread End. ".
void LogThreadStart(std::string_view name) noexcept;
void LogThreadEnd(std::string_view name) noexcept;

}  // namespace j5_plus::common

// The file and line of the check that reports.
#define J5_LOG_ERROR(text) ::j5_plus::common::LogErrorLine(__FILE__, __LINE__, (text))
#define J5_LOG_TRACE(text) ::j5_plus::common::LogTraceLine(__FILE__, __LINE__, (text))
