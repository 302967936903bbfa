#pragma once

// Message boxes without a display. Every box the PC side shows goes to one answer handler:
// tests install one (`plat_testdriver::CMessageBoxScript`) that plays scripted answers and
// records the texts; without a handler a box is written to standard error and answered with its
// default button, so a program run headless never blocks on a box nobody can see. The window
// layer's message boxes (owner, caption and markup rules) end here too.

#include "Platform/Win/win_const.h"

#include <functional>
#include <string>

namespace plat_win {

struct MessageBoxRequest {
    HWND hWndOwner = nullptr;
    std::u16string text;
    std::u16string caption;
    UINT uType = MB_OK;
};

// Called on the thread that shows the box; returns the dialog result (IDOK, IDYES, ...).
using MessageBoxHandler = std::function<int32_t(const MessageBoxRequest&)>;

// Installs the handler for every later box; an empty one restores the headless default.
// Returns the handler it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
// The result of the type's default button (MB_DEFBUTTON1-4 over its button set).
int32_t DefaultMessageBoxResult(UINT uType);
// The buttons of the type's button set, left to right, as dialog results.
std::u16string_view MessageBoxButtons(UINT uType);
// Asks the installed handler, or gives the headless default.
int32_t AnswerMessageBox(const MessageBoxRequest& request);

}  // namespace plat_win

// The system message box; a null caption reads "Error" as on the original.
int32_t MessageBoxW(HWND hWnd, LPCWSTR pszText, LPCWSTR pszCaption, UINT uType);
int32_t MessageBoxA(HWND hWnd, LPCSTR pszText, LPCSTR pszCaption, UINT uType);
// The generic names of the original platform, always the wide forms.
inline int32_t MessageBox(HWND hWnd, LPCWSTR pszText, LPCWSTR pszCaption, UINT uType)
{
    return MessageBoxW(hWnd, pszText, pszCaption, uType);
}
