#include "Platform/BoardEmulator/panel/emu_panel_script.h"

#include "Platform/BoardEmulator/emu_page.h"

#include <charconv>

namespace {

struct VerbName {
    std::string_view name;
    plat_emu::PanelVerb eVerb;
    uint32_t ui32MaxValue;  // 0: the verb takes no value
};

constexpr VerbName kVerbs[] = {
    {"estop-press", plat_emu::PanelVerb::EStopPress, 0},
    {"estop-release", plat_emu::PanelVerb::EStopRelease, 0},
    {"stop-press", plat_emu::PanelVerb::StopPress, 0},
    {"stop-release", plat_emu::PanelVerb::StopRelease, 0},
    {"remote-in", plat_emu::PanelVerb::RemoteIn, 255},
    {"remote-in-on", plat_emu::PanelVerb::RemoteInOn, 7},
    {"remote-in-off", plat_emu::PanelVerb::RemoteInOff, 7},
    {"exit", plat_emu::PanelVerb::Exit, 0},
};

// Splits off the next blank-separated word.
std::string_view NextWord(std::string_view& rest)
{
    const size_t uStart = rest.find_first_not_of(" \t\r");
    if (uStart == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(uStart);
    const size_t uEnd = rest.find_first_of(" \t\r");
    const std::string_view word = rest.substr(0, uEnd);
    rest.remove_prefix(uEnd == std::string_view::npos ? rest.size() : uEnd);
    return word;
}

bool ParseNumber(std::string_view word, uint64_t* pui64)
{
    int iBase = 10;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        iBase = 16;
    }
    if (word.empty())
        return false;
    const auto res = std::from_chars(word.data(), word.data() + word.size(), *pui64, iBase);
    return res.ec == std::errc() && res.ptr == word.data() + word.size();
}

}  // namespace

bool plat_emu::ParsePanelLine(std::string_view line, PanelAction* pAction, bool* pbAction,
                              std::string* pError)
{
    const size_t uHash = line.find('#');
    if (uHash != std::string_view::npos)
        line = line.substr(0, uHash);
    std::string_view rest = line;
    const std::string_view time = NextWord(rest);
    *pbAction = false;
    if (time.empty())
        return true;
    PanelAction action;
    if (!ParseNumber(time, &action.ui64TimeMs)) {
        *pError = "time \"" + std::string(time) + "\" is not a number of milliseconds";
        return false;
    }
    const std::string_view verb = NextWord(rest);
    const VerbName* pVerb = nullptr;
    for (const VerbName& v : kVerbs)
        if (v.name == verb)
            pVerb = &v;
    if (pVerb == nullptr) {
        *pError = "unknown action \"" + std::string(verb) + "\"";
        return false;
    }
    action.eVerb = pVerb->eVerb;
    const std::string_view value = NextWord(rest);
    if (pVerb->ui32MaxValue != 0) {
        uint64_t ui64Value = 0;
        if (!ParseNumber(value, &ui64Value) || ui64Value > pVerb->ui32MaxValue) {
            *pError =
                std::string(pVerb->name) + " needs a value from 0 to " + std::to_string(pVerb->ui32MaxValue);
            return false;
        }
        action.ui8Value = static_cast<uint8_t>(ui64Value);
    } else if (!value.empty()) {
        *pError = std::string(pVerb->name) + " takes no value";
        return false;
    }
    if (!NextWord(rest).empty()) {
        *pError = "text after the action";
        return false;
    }
    *pAction = action;
    *pbAction = true;
    return true;
}

bool plat_emu::ParsePanelScript(std::string_view text, std::vector<PanelAction>& aActions,
                                std::string* pError)
{
    if (text.size() > kMaxScriptBytes) {
        *pError = "script larger than " + std::to_string(kMaxScriptBytes) + " bytes";
        return false;
    }
    std::vector<PanelAction> aNew;
    size_t uLine = 0;
    while (!text.empty()) {
        ++uLine;
        const size_t uEnd = text.find('\n');
        const std::string_view line = text.substr(0, uEnd);
        text.remove_prefix(uEnd == std::string_view::npos ? text.size() : uEnd + 1);
        PanelAction action;
        bool bAction = false;
        std::string strWhy;
        if (!ParsePanelLine(line, &action, &bAction, &strWhy)) {
            *pError = "line " + std::to_string(uLine) + ": " + strWhy;
            return false;
        }
        if (!bAction)
            continue;
        if (aActions.size() + aNew.size() >= kMaxScriptActions) {
            *pError = "more than " + std::to_string(kMaxScriptActions) + " actions";
            return false;
        }
        aNew.push_back(action);
    }
    aActions.insert(aActions.end(), aNew.begin(), aNew.end());
    return true;
}

void plat_emu::ApplyPanelAction(const PanelAction& action, uint8_t* pui8RemoteIn, uint8_t* pui8Switches)
{
    switch (action.eVerb) {
    case PanelVerb::EStopPress:
        *pui8Switches = static_cast<uint8_t>(*pui8Switches | CEmuPage::sm_ui8SwitchEStop);
        break;
    case PanelVerb::EStopRelease:
        *pui8Switches = static_cast<uint8_t>(*pui8Switches & ~CEmuPage::sm_ui8SwitchEStop);
        break;
    case PanelVerb::StopPress:
        *pui8Switches = static_cast<uint8_t>(*pui8Switches | CEmuPage::sm_ui8SwitchStop);
        break;
    case PanelVerb::StopRelease:
        *pui8Switches = static_cast<uint8_t>(*pui8Switches & ~CEmuPage::sm_ui8SwitchStop);
        break;
    case PanelVerb::RemoteIn:
        *pui8RemoteIn = action.ui8Value;
        break;
    case PanelVerb::RemoteInOn:
        *pui8RemoteIn = static_cast<uint8_t>(*pui8RemoteIn | (1u << action.ui8Value));
        break;
    case PanelVerb::RemoteInOff:
        *pui8RemoteIn = static_cast<uint8_t>(*pui8RemoteIn & ~(1u << action.ui8Value));
        break;
    case PanelVerb::Exit:
        break;
    }
}
