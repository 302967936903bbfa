#include "j5_plusd_library/identity_file_private.h"

#include "Platform/Win/win_atomic_file.h"
#include "Platform/Win/win_path.h"

#include <cstddef>

namespace {

// The deepest nesting of objects and arrays in JSON text, strings skipped.
size_t MaxNesting(const std::string& text)
{
    size_t nDepth = 0;
    size_t nMax = 0;
    bool bInString = false;
    bool bEscape = false;
    for (const char c : text) {
        if (bInString) {
            if (bEscape)
                bEscape = false;
            else if (c == '\\')
                bEscape = true;
            else if (c == '"')
                bInString = false;
            continue;
        }
        if (c == '"') {
            bInString = true;
        } else if (c == '{' || c == '[') {
            if (++nDepth > nMax)
                nMax = nDepth;
        } else if ((c == '}' || c == ']') && nDepth > 0) {
            --nDepth;
        }
    }
    return nMax;
}

}  // namespace

std::string j5_plus::j5_plusd_library::identity_file::DefaultFolder()
{
    std::string strFolder;
    if (plat_win::MapPathLexical(u"C:\\OZM\\J5_Plus", strFolder))
        return strFolder;
    return plat_win::GetJ5Root() + "/C/OZM/J5_Plus";
}

bool j5_plus::j5_plusd_library::identity_file::ReadJsonFile(const std::string& strPath, nlohmann::json& value)
{
    std::string text;
    if (!plat_win::ReadWholeFile(strPath, kMaxFileSize, text))
        return false;
    // The library's parser keeps its own stack, but writing a value back recurses: a file
    // nested deeper than any identity file would be must not reach that far.
    if (MaxNesting(text) > kMaxNesting)
        return false;
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false, false);
    if (parsed.is_discarded())
        return false;
    value = std::move(parsed);
    return true;
}
