#include "Platform/Win/win_message_box.h"

#include "Platform/Win/win_text.h"

#include <cstdio>
#include <mutex>

namespace {

struct HandlerSlot {
    std::mutex mtx;  // guards `handler`
    plat_win::MessageBoxHandler handler;
};

HandlerSlot& Slot()
{
    static auto* p = new HandlerSlot;
    return *p;
}

// The results of each button set's buttons, left to right; sets 7-15 behave as MB_OK.
constexpr std::u16string_view kButtonSets[] = {
    std::u16string_view(u"\x01", 1),          // MB_OK
    std::u16string_view(u"\x01\x02", 2),      // MB_OKCANCEL
    std::u16string_view(u"\x03\x04\x05", 3),  // MB_ABORTRETRYIGNORE
    std::u16string_view(u"\x06\x07\x02", 3),  // MB_YESNOCANCEL
    std::u16string_view(u"\x06\x07", 2),      // MB_YESNO
    std::u16string_view(u"\x04\x02", 2),      // MB_RETRYCANCEL
    std::u16string_view(u"\x02\x0A\x0B", 3),  // MB_CANCELTRYCONTINUE
};

}  // namespace

plat_win::MessageBoxHandler plat_win::SetMessageBoxHandler(MessageBoxHandler handler)
{
    HandlerSlot& s = Slot();
    std::lock_guard<std::mutex> lk(s.mtx);
    MessageBoxHandler old = std::move(s.handler);
    s.handler = std::move(handler);
    return old;
}

std::u16string_view plat_win::MessageBoxButtons(UINT uType)
{
    const UINT uSet = uType & MB_TYPEMASK;
    return uSet < sizeof(kButtonSets) / sizeof(kButtonSets[0]) ? kButtonSets[uSet] : kButtonSets[0];
}

int32_t plat_win::DefaultMessageBoxResult(UINT uType)
{
    const std::u16string_view buttons = MessageBoxButtons(uType);
    const size_t iDefault = (uType & MB_DEFMASK) >> 8;
    return static_cast<int32_t>(iDefault < buttons.size() ? buttons[iDefault] : buttons[0]);
}

int32_t plat_win::AnswerMessageBox(const MessageBoxRequest& request)
{
    MessageBoxHandler handler;
    {
        HandlerSlot& s = Slot();
        std::lock_guard<std::mutex> lk(s.mtx);
        handler = s.handler;
    }
    // Called outside the lock: a handler may show a box of its own or replace itself.
    if (handler)
        return handler(request);
    const std::string line =
        "[MessageBox] " + Utf16ToUtf8(request.caption) + ": " + Utf16ToUtf8(request.text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return DefaultMessageBoxResult(request.uType);
}

int32_t MessageBoxW(HWND hWnd, LPCWSTR pszText, LPCWSTR pszCaption, UINT uType)
{
    plat_win::MessageBoxRequest r;
    r.hWndOwner = hWnd;
    r.text = pszText ? pszText : u"";
    r.caption = pszCaption ? pszCaption : u"Error";
    r.uType = uType;
    return plat_win::AnswerMessageBox(r);
}

int32_t MessageBoxA(HWND hWnd, LPCSTR pszText, LPCSTR pszCaption, UINT uType)
{
    const std::u16string text = pszText ? plat_win::AnsiToUtf16(pszText) : std::u16string();
    const std::u16string caption = pszCaption ? plat_win::AnsiToUtf16(pszCaption) : std::u16string(u"Error");
    return MessageBoxW(hWnd, text.c_str(), caption.c_str(), uType);
}
