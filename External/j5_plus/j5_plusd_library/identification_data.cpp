#include "j5_plusd_library/identification_data.h"

#include "j5_plusd_library/identity_file_private.h"

#include "Platform/Win/win_atomic_file.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace {

constexpr const char* kKeySerial = "Serial";
constexpr const char* kKeyComment = "Comment";
constexpr const char* kKeyPowerShutdownDisable = "PowerShutdownDisable";

}  // namespace

using namespace j5_plus::j5_plusd_library;
using nlohmann::json;

CIdentificationData::CIdentificationData() : m_strFolder(identity_file::DefaultFolder()) {}

CIdentificationData::CIdentificationData(std::string strFolder) : m_strFolder(std::move(strFolder)) {}

CIdentificationData::~CIdentificationData() = default;

bool CIdentificationData::Read()
{
    json value;
    if (!identity_file::ReadJsonFile(GetFilePath(), value) || !value.is_object())
        return false;
    const auto itSerial = value.find(kKeySerial);
    const auto itComment = value.find(kKeyComment);
    const auto itFlag = value.find(kKeyPowerShutdownDisable);
    if (itSerial == value.end() || !itSerial->is_string() || itComment == value.end() ||
        !itComment->is_string() || itFlag == value.end() || !itFlag->is_boolean())
        return false;
    m_strSerial = itSerial->get<std::string>();
    m_strComment = itComment->get<std::string>();
    m_bPowerShutdownDisable = itFlag->get<bool>();
    return true;
}

bool CIdentificationData::Write()
{
    const std::string strPath = GetFilePath();
    json value;
    // Only a file that exists and was read whole is rewritten; a damaged one is left for
    // inspection rather than replaced by what little this class knows.
    if (!identity_file::ReadJsonFile(strPath, value) || !value.is_object())
        return false;
    value[kKeyComment] = m_strComment;
    value[kKeyPowerShutdownDisable] = m_bPowerShutdownDisable;
    // A comment arrives as 8-bit text from the network; bytes that are no UTF-8 must not stop
    // the write.
    const std::string text = value.dump(4, ' ', false, json::error_handler_t::replace) + "\n";
    return plat_win::WriteFileAtomically(strPath, text);
}

bool CIdentificationData::Reset()
{
    m_strComment.clear();
    m_bPowerShutdownDisable = false;
    return Write();
}

std::string CIdentificationData::GetFilePath() const
{
    return m_strFolder + "/" + sm_pszFileName;
}

std::string CIdentificationData::GetDefaultFolder()
{
    return identity_file::DefaultFolder();
}
