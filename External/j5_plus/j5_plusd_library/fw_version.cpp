#include "j5_plusd_library/fw_version.h"

#include "j5_plusd_library/identity_file_private.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace {

constexpr const char* kKeyFirmwareVersion = "FirmwareVersion";

// Splits at every "."; text after the last dot is a part only when it is not empty, so a
// trailing dot adds no part.
std::vector<std::string> SplitAtDots(const std::string& text)
{
    std::vector<std::string> aParts;
    size_t nStart = 0;
    while (nStart < text.size()) {
        const size_t nDot = text.find('.', nStart);
        if (nDot == std::string::npos) {
            aParts.push_back(text.substr(nStart));
            break;
        }
        aParts.push_back(text.substr(nStart, nDot - nStart));
        nStart = nDot + 1;
    }
    return aParts;
}

// A decimal number as the C library reads it (leading white space, an optional sign, digits up
// to the first other character; none is 0), reduced to its low 8 bits. Digits are summed
// modulo 2^32, which keeps the low 8 bits of any length of number exact.
uint8_t LowByteOfDecimal(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        bNegative = text[i++] == '-';
    uint32_t ui32Value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        ui32Value = ui32Value * 10U + static_cast<uint32_t>(text[i] - '0');
    if (bNegative)
        ui32Value = 0U - ui32Value;
    return static_cast<uint8_t>(ui32Value);
}

}  // namespace

using namespace j5_plus::j5_plusd_library;

CFwVersion::CFwVersion() : m_strFolder(identity_file::DefaultFolder()) {}

CFwVersion::CFwVersion(std::string strFolder) : m_strFolder(std::move(strFolder)) {}

CFwVersion::~CFwVersion() = default;

bool CFwVersion::Read()
{
    nlohmann::json value;
    if (!identity_file::ReadJsonFile(GetFilePath(), value) || !value.is_object())
        return false;
    const auto it = value.find(kKeyFirmwareVersion);
    if (it == value.end() || !it->is_string())
        return false;
    const std::vector<std::string> aParts = SplitAtDots(it->get<std::string>());
    if (aParts.size() == 3) {
        m_ui8Major = LowByteOfDecimal(aParts[0]);
        m_ui8Minor = LowByteOfDecimal(aParts[1]);
        m_ui8Patch = LowByteOfDecimal(aParts[2]);
    }
    return true;
}

std::string CFwVersion::GetFilePath() const
{
    return m_strFolder + "/" + sm_pszFileName;
}
