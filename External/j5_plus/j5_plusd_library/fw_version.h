#pragma once

#include <cstdint>
#include <string>
#include <tuple>

namespace j5_plus::j5_plusd_library {

// The unit's firmware version from "firmware_version.json" (member "FirmwareVersion", three
// decimal numbers joined by dots), read once when the device daemon starts and reported by the
// network service. Same folder rules as `CIdentificationData`; the file is never written.
class CFwVersion {
public:
    static constexpr const char* sm_pszFileName = "firmware_version.json";

    CFwVersion();
    explicit CFwVersion(std::string strFolder);
    CFwVersion(const CFwVersion&) = default;
    CFwVersion(CFwVersion&&) noexcept = default;
    CFwVersion& operator=(const CFwVersion&) = default;
    CFwVersion& operator=(CFwVersion&&) noexcept = default;
    virtual ~CFwVersion();

    // True when the file holds "FirmwareVersion" as a string. With exactly three parts
    // (a trailing dot adds none) each part's number keeps its low 8 bits and becomes the
    // version; with any other count the version stays as it was, still true. False, nothing
    // changed, for a missing, unreadable or damaged file or a missing or non-text member.
    [[nodiscard]] bool Read();

    // (major, minor, patch); 0.0.0 until read.
    std::tuple<uint8_t, uint8_t, uint8_t> GetVersion() const { return {m_ui8Major, m_ui8Minor, m_ui8Patch}; }

    const std::string& GetFolder() const { return m_strFolder; }
    std::string GetFilePath() const;

private:
    uint8_t m_ui8Major = 0;
    uint8_t m_ui8Minor = 0;
    uint8_t m_ui8Patch = 0;
    std::string m_strFolder;
};

}  // namespace j5_plus::j5_plusd_library
