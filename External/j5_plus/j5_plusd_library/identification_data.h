#pragma once

#include <string>

namespace j5_plus::j5_plusd_library {

// The unit's identity in "identification.json": serial number, the user's comment and the
// PowerShutdownDisable setting (when true, the power button is ignored while a client holds
// control). The device daemon reads it once at start; the network service reports it and
// writes the comment and the setting back; a reset request clears both.
//
// The file lives in a configured folder (default: the folder of "C:\OZM\J5_Plus" under
// J5_ROOT). It is rewritten, never created: a rewrite goes through a temporary file that is
// synced and renamed over the old one, keeps the members it does not know, and happens only
// when the old file was read as a JSON object. Files over 64 KiB or nested deeper than 32
// levels count as damaged.
//
// One thread at a time; the network service writes it only while the daemon's worker thread
// leaves it alone.
class CIdentificationData {
public:
    static constexpr const char* sm_pszFileName = "identification.json";
    static constexpr const char* sm_pszDefaultSerial = "00000000";

    CIdentificationData();
    explicit CIdentificationData(std::string strFolder);
    CIdentificationData(const CIdentificationData&) = default;
    CIdentificationData(CIdentificationData&&) noexcept = default;
    CIdentificationData& operator=(const CIdentificationData&) = default;
    CIdentificationData& operator=(CIdentificationData&&) noexcept = default;
    virtual ~CIdentificationData();

    // True when the file holds "Serial" and "Comment" as strings and "PowerShutdownDisable" as
    // a boolean; then all three are taken. Otherwise (missing, unreadable, damaged, a member
    // missing or of another type) false, and nothing changes.
    [[nodiscard]] bool Read();
    // Rewrites "Comment" and "PowerShutdownDisable" in the existing file, every other member as
    // it was (keys sorted, 4-space indent, a final newline). False, the file untouched, when it
    // is missing or damaged or cannot be replaced. A comment that is no valid UTF-8 is written
    // with U+FFFD in place of each bad byte.
    [[nodiscard]] bool Write();
    // Empty comment, PowerShutdownDisable false, then `Write`.
    [[nodiscard]] bool Reset();

    const std::string& GetSerial() const { return m_strSerial; }
    const std::string& GetComment() const { return m_strComment; }
    void SetComment(const std::string& strComment) { m_strComment = strComment; }
    bool GetPowerShutdownDisable() const { return m_bPowerShutdownDisable; }
    void SetPowerShutdownDisable(bool bDisable) { m_bPowerShutdownDisable = bDisable; }

    const std::string& GetFolder() const { return m_strFolder; }
    std::string GetFilePath() const;
    // The folder of the identity files when none is configured: "C:\OZM\J5_Plus" mapped under
    // J5_ROOT.
    static std::string GetDefaultFolder();

private:
    std::string m_strSerial = sm_pszDefaultSerial;
    std::string m_strComment;
    bool m_bPowerShutdownDisable = false;
    std::string m_strFolder;
};

}  // namespace j5_plus::j5_plusd_library
