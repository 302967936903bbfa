#pragma once

// The one way this layer writes a whole file: into a temporary file in the same folder, flushed
// to disk, then renamed over the target, so a crash leaves the old file or the new one, never a
// half-written one. The temporary file is removed on every failure path.

#include <string>
#include <string_view>

#include <sys/types.h>

namespace plat_win {

class CAtomicFileWriter final {
public:
    CAtomicFileWriter() = default;
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    // Starts the temporary file beside `path` (a file-system path). A new target gets `modeNew`;
    // an existing one keeps its mode. False with the last error set.
    bool Begin(const std::string& path, mode_t modeNew = 0600);
    bool Write(std::string_view bytes);
    // Flushes and renames over the target; false (target untouched) on any failure.
    bool Commit();
    // Drops the temporary file; also what the destructor does when not committed.
    void Abort() noexcept;

private:
    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    mode_t m_mode = 0600;
};

// Writes `bytes` as the whole file at `path` (file-system path) through `CAtomicFileWriter`.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t modeNew = 0600);

// Reads a whole file of at most `nMax` bytes; false (ERROR_FILE_NOT_FOUND, ERROR_FILE_TOO_LARGE,
// ...) otherwise. `out` is unchanged on failure.
bool ReadWholeFile(const std::string& path, size_t nMax, std::string& out);

}  // namespace plat_win
