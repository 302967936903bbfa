#pragma once

// Reading of the device daemon's small JSON files, shared by this folder's sources only.

#include <nlohmann/json.hpp>
#include <string>

namespace j5_plus::j5_plusd_library::identity_file {

// Files larger than this, or nested deeper than `kMaxNesting`, count as damaged.
inline constexpr size_t kMaxFileSize = 64 * 1024;
inline constexpr size_t kMaxNesting = 32;

// The folder "C:\OZM\J5_Plus" mapped under J5_ROOT.
std::string DefaultFolder();

// Reads and parses the whole file; false when it cannot be read, is too large or too deeply
// nested, or is no JSON (comments are not allowed). `value` is untouched on failure.
bool ReadJsonFile(const std::string& strPath, nlohmann::json& value);

}  // namespace j5_plus::j5_plusd_library::identity_file
