#pragma once

// Numeric constants of the Windows-shaped interfaces, with the values the system's files,
// messages and results were built with. Window-message numbers, dialog results and error codes
// are part of what the PC side stores and compares, so they never change here.

#include "Platform/Win/win_types.h"

// Limits.
inline constexpr int32_t MAX_PATH = 260;
inline constexpr int32_t _MAX_PATH = 260;
inline constexpr int32_t _MAX_DRIVE = 3;
inline constexpr int32_t _MAX_DIR = 256;
inline constexpr int32_t _MAX_FNAME = 256;
inline constexpr int32_t _MAX_EXT = 256;
inline constexpr int32_t MAX_COMPUTERNAME_LENGTH = 15;

// Waits.
inline constexpr DWORD INFINITE = 0xFFFFFFFFU;
inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000U;
inline constexpr DWORD WAIT_ABANDONED = 0x00000080U;
inline constexpr DWORD WAIT_ABANDONED_0 = 0x00000080U;
inline constexpr DWORD WAIT_IO_COMPLETION = 0x000000C0U;
inline constexpr DWORD WAIT_TIMEOUT = 258U;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFU;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
inline constexpr DWORD STILL_ACTIVE = 259U;

// Error codes of `GetLastError` and of the registry functions (which return them as `LONG`).
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG NO_ERROR = 0;
inline constexpr LONG ERROR_INVALID_FUNCTION = 1;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_PATH_NOT_FOUND = 3;
inline constexpr LONG ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_ARENA_TRASHED = 7;
inline constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LONG ERROR_BAD_FORMAT = 11;
inline constexpr LONG ERROR_INVALID_ACCESS = 12;
inline constexpr LONG ERROR_INVALID_DATA = 13;
inline constexpr LONG ERROR_OUTOFMEMORY = 14;
inline constexpr LONG ERROR_INVALID_DRIVE = 15;
inline constexpr LONG ERROR_CURRENT_DIRECTORY = 16;
inline constexpr LONG ERROR_NOT_SAME_DEVICE = 17;
inline constexpr LONG ERROR_NO_MORE_FILES = 18;
inline constexpr LONG ERROR_WRITE_PROTECT = 19;
inline constexpr LONG ERROR_NOT_READY = 21;
inline constexpr LONG ERROR_SEEK = 25;
inline constexpr LONG ERROR_WRITE_FAULT = 29;
inline constexpr LONG ERROR_READ_FAULT = 30;
inline constexpr LONG ERROR_GEN_FAILURE = 31;
inline constexpr LONG ERROR_SHARING_VIOLATION = 32;
inline constexpr LONG ERROR_LOCK_VIOLATION = 33;
inline constexpr LONG ERROR_HANDLE_EOF = 38;
inline constexpr LONG ERROR_HANDLE_DISK_FULL = 39;
inline constexpr LONG ERROR_BAD_LENGTH = 24;
inline constexpr LONG ERROR_NOT_SUPPORTED = 50;
inline constexpr LONG ERROR_DUP_NAME = 52;
inline constexpr LONG ERROR_BAD_NETPATH = 53;
inline constexpr LONG ERROR_NETWORK_ACCESS_DENIED = 65;
inline constexpr LONG ERROR_BAD_NET_NAME = 67;
inline constexpr LONG ERROR_FILE_EXISTS = 80;
inline constexpr LONG ERROR_CANNOT_MAKE = 82;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_BROKEN_PIPE = 109;
inline constexpr LONG ERROR_OPEN_FAILED = 110;
inline constexpr LONG ERROR_BUFFER_OVERFLOW = 111;
inline constexpr LONG ERROR_DISK_FULL = 112;
inline constexpr LONG ERROR_SEM_TIMEOUT = 121;
inline constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr LONG ERROR_INVALID_NAME = 123;
inline constexpr LONG ERROR_MOD_NOT_FOUND = 126;
inline constexpr LONG ERROR_PROC_NOT_FOUND = 127;
inline constexpr LONG ERROR_NEGATIVE_SEEK = 131;
inline constexpr LONG ERROR_DIR_NOT_EMPTY = 145;
inline constexpr LONG ERROR_PATH_BUSY = 148;
inline constexpr LONG ERROR_BAD_PATHNAME = 161;
inline constexpr LONG ERROR_BUSY = 170;
inline constexpr LONG ERROR_ALREADY_EXISTS = 183;
inline constexpr LONG ERROR_BAD_EXE_FORMAT = 193;
inline constexpr LONG ERROR_ENVVAR_NOT_FOUND = 203;
inline constexpr LONG ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_DIRECTORY = 267;
inline constexpr LONG ERROR_NOT_OWNER = 288;
inline constexpr LONG ERROR_TOO_MANY_POSTS = 298;
inline constexpr LONG ERROR_PARTIAL_COPY = 299;
inline constexpr LONG ERROR_INVALID_ADDRESS = 487;
inline constexpr LONG ERROR_ARITHMETIC_OVERFLOW = 534;
inline constexpr LONG ERROR_ABANDONED_WAIT_0 = 735;
inline constexpr LONG ERROR_NOACCESS = 998;
inline constexpr LONG ERROR_INVALID_FLAGS = 1004;
inline constexpr LONG ERROR_FILE_INVALID = 1006;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr LONG ERROR_BADKEY = 1010;
inline constexpr LONG ERROR_CANTOPEN = 1011;
inline constexpr LONG ERROR_CANTREAD = 1012;
inline constexpr LONG ERROR_CANTWRITE = 1013;
inline constexpr LONG ERROR_REGISTRY_CORRUPT = 1015;
inline constexpr LONG ERROR_KEY_DELETED = 1018;
inline constexpr LONG ERROR_CHILD_MUST_BE_VOLATILE = 1021;
inline constexpr LONG ERROR_NO_UNICODE_TRANSLATION = 1113;
inline constexpr LONG ERROR_NOT_FOUND = 1168;
inline constexpr LONG ERROR_NOT_LOCKED = 158;
inline constexpr LONG ERROR_NOT_LOCKED_OR_INVALID = 158;
inline constexpr LONG ERROR_MAPPED_ALIGNMENT = 1132;
inline constexpr LONG ERROR_CANCELLED = 1223;
inline constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr LONG ERROR_NO_SYSTEM_RESOURCES = 1450;
inline constexpr LONG ERROR_TIMEOUT = 1460;
inline constexpr LONG ERROR_CANT_RESOLVE_FILENAME_LOOP = 1921;
inline constexpr LONG ERROR_FILE_TOO_LARGE = 223;

// Dialog results.
inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t IDABORT = 3;
inline constexpr int32_t IDRETRY = 4;
inline constexpr int32_t IDIGNORE = 5;
inline constexpr int32_t IDYES = 6;
inline constexpr int32_t IDNO = 7;
inline constexpr int32_t IDCLOSE = 8;
inline constexpr int32_t IDHELP = 9;
inline constexpr int32_t IDTRYAGAIN = 10;
inline constexpr int32_t IDCONTINUE = 11;
inline constexpr int32_t IDTIMEOUT = 32000;
inline constexpr int32_t IDC_STATIC = -1;

// Message-box types: button set in the low four bits, then icon, default button and modality.
inline constexpr UINT MB_OK = 0x00000000U;
inline constexpr UINT MB_OKCANCEL = 0x00000001U;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002U;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003U;
inline constexpr UINT MB_YESNO = 0x00000004U;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005U;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006U;
inline constexpr UINT MB_TYPEMASK = 0x0000000FU;
inline constexpr UINT MB_ICONHAND = 0x00000010U;
inline constexpr UINT MB_ICONERROR = 0x00000010U;
inline constexpr UINT MB_ICONSTOP = 0x00000010U;
inline constexpr UINT MB_ICONQUESTION = 0x00000020U;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030U;
inline constexpr UINT MB_ICONWARNING = 0x00000030U;
inline constexpr UINT MB_ICONASTERISK = 0x00000040U;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040U;
inline constexpr UINT MB_ICONMASK = 0x000000F0U;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000U;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100U;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200U;
inline constexpr UINT MB_DEFBUTTON4 = 0x00000300U;
inline constexpr UINT MB_DEFMASK = 0x00000F00U;
inline constexpr UINT MB_APPLMODAL = 0x00000000U;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000U;
inline constexpr UINT MB_TASKMODAL = 0x00002000U;
inline constexpr UINT MB_HELP = 0x00004000U;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000U;
inline constexpr UINT MB_TOPMOST = 0x00040000U;

// Window messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_ENDSESSION = 0x0016;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_CHILDACTIVATE = 0x0022;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_DELETEITEM = 0x002D;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_DISPLAYCHANGE = 0x007E;
inline constexpr UINT WM_GETICON = 0x007F;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr UINT WM_NCMBUTTONUP = 0x00A8;
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_KEYLAST = 0x0109;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_MOUSELAST = 0x020E;
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
inline constexpr UINT WM_SIZING = 0x0214;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_MOVING = 0x0216;
inline constexpr UINT WM_DEVICECHANGE = 0x0219;
inline constexpr UINT WM_MDISETMENU = 0x0230;
inline constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
inline constexpr UINT WM_EXITSIZEMOVE = 0x0232;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr UINT WM_PRINT = 0x0317;
inline constexpr UINT WM_PRINTCLIENT = 0x0318;
inline constexpr UINT WM_THEMECHANGED = 0x031A;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// `WM_SIZE` kinds, `WM_ACTIVATE` states, `WM_MOUSEACTIVATE` answers.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;
inline constexpr int32_t MA_ACTIVATE = 1;
inline constexpr int32_t MA_ACTIVATEANDEAT = 2;
inline constexpr int32_t MA_NOACTIVATE = 3;
inline constexpr int32_t MA_NOACTIVATEANDEAT = 4;

// Scroll-bar requests (`WM_HSCROLL`, `WM_VSCROLL`) and bars.
inline constexpr int32_t SB_LINEUP = 0;
inline constexpr int32_t SB_LINELEFT = 0;
inline constexpr int32_t SB_LINEDOWN = 1;
inline constexpr int32_t SB_LINERIGHT = 1;
inline constexpr int32_t SB_PAGEUP = 2;
inline constexpr int32_t SB_PAGELEFT = 2;
inline constexpr int32_t SB_PAGEDOWN = 3;
inline constexpr int32_t SB_PAGERIGHT = 3;
inline constexpr int32_t SB_THUMBPOSITION = 4;
inline constexpr int32_t SB_THUMBTRACK = 5;
inline constexpr int32_t SB_TOP = 6;
inline constexpr int32_t SB_LEFT = 6;
inline constexpr int32_t SB_BOTTOM = 7;
inline constexpr int32_t SB_RIGHT = 7;
inline constexpr int32_t SB_ENDSCROLL = 8;
inline constexpr int32_t SB_HORZ = 0;
inline constexpr int32_t SB_VERT = 1;
inline constexpr int32_t SB_CTL = 2;
inline constexpr int32_t SB_BOTH = 3;

// System commands.
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000U;
inline constexpr DWORD WS_TABSTOP = 0x00010000U;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000U;
inline constexpr DWORD WS_GROUP = 0x00020000U;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000U;
inline constexpr DWORD WS_THICKFRAME = 0x00040000U;
inline constexpr DWORD WS_SYSMENU = 0x00080000U;
inline constexpr DWORD WS_HSCROLL = 0x00100000U;
inline constexpr DWORD WS_VSCROLL = 0x00200000U;
inline constexpr DWORD WS_DLGFRAME = 0x00400000U;
inline constexpr DWORD WS_BORDER = 0x00800000U;
inline constexpr DWORD WS_CAPTION = 0x00C00000U;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000U;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000U;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000U;
inline constexpr DWORD WS_DISABLED = 0x08000000U;
inline constexpr DWORD WS_VISIBLE = 0x10000000U;
inline constexpr DWORD WS_MINIMIZE = 0x20000000U;
inline constexpr DWORD WS_CHILD = 0x40000000U;
inline constexpr DWORD WS_POPUP = 0x80000000U;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
inline constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001U;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008U;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010U;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020U;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080U;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100U;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200U;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000U;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000U;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000U;
inline constexpr DWORD WS_EX_LAYERED = 0x00080000U;

// `ShowWindow` commands.
inline constexpr int32_t SW_HIDE = 0;
inline constexpr int32_t SW_SHOWNORMAL = 1;
inline constexpr int32_t SW_NORMAL = 1;
inline constexpr int32_t SW_SHOWMINIMIZED = 2;
inline constexpr int32_t SW_SHOWMAXIMIZED = 3;
inline constexpr int32_t SW_MAXIMIZE = 3;
inline constexpr int32_t SW_SHOWNOACTIVATE = 4;
inline constexpr int32_t SW_SHOW = 5;
inline constexpr int32_t SW_MINIMIZE = 6;
inline constexpr int32_t SW_SHOWMINNOACTIVE = 7;
inline constexpr int32_t SW_SHOWNA = 8;
inline constexpr int32_t SW_RESTORE = 9;
inline constexpr int32_t SW_SHOWDEFAULT = 10;

// `SetWindowPos` flags.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// System metrics.
inline constexpr int32_t SM_CXSCREEN = 0;
inline constexpr int32_t SM_CYSCREEN = 1;
inline constexpr int32_t SM_CXVSCROLL = 2;
inline constexpr int32_t SM_CYHSCROLL = 3;
inline constexpr int32_t SM_CYCAPTION = 4;
inline constexpr int32_t SM_CXBORDER = 5;
inline constexpr int32_t SM_CYBORDER = 6;
inline constexpr int32_t SM_CXDLGFRAME = 7;
inline constexpr int32_t SM_CYDLGFRAME = 8;
inline constexpr int32_t SM_CXICON = 11;
inline constexpr int32_t SM_CYICON = 12;
inline constexpr int32_t SM_CYMENU = 15;
inline constexpr int32_t SM_CXFULLSCREEN = 16;
inline constexpr int32_t SM_CYFULLSCREEN = 17;
inline constexpr int32_t SM_CXFRAME = 32;
inline constexpr int32_t SM_CYFRAME = 33;
inline constexpr int32_t SM_CXEDGE = 45;
inline constexpr int32_t SM_CYEDGE = 46;
inline constexpr int32_t SM_CXSMICON = 49;
inline constexpr int32_t SM_CYSMICON = 50;

// Menu flags.
inline constexpr UINT MF_BYCOMMAND = 0x00000000U;
inline constexpr UINT MF_ENABLED = 0x00000000U;
inline constexpr UINT MF_STRING = 0x00000000U;
inline constexpr UINT MF_UNCHECKED = 0x00000000U;
inline constexpr UINT MF_GRAYED = 0x00000001U;
inline constexpr UINT MF_DISABLED = 0x00000002U;
inline constexpr UINT MF_CHECKED = 0x00000008U;
inline constexpr UINT MF_POPUP = 0x00000010U;
inline constexpr UINT MF_SEPARATOR = 0x00000800U;
inline constexpr UINT MF_BYPOSITION = 0x00000400U;
inline constexpr UINT TPM_LEFTALIGN = 0x0000U;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002U;
inline constexpr UINT TPM_RETURNCMD = 0x0100U;

// Virtual keys.
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_CANCEL = 0x03;
inline constexpr UINT VK_MBUTTON = 0x04;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_PAUSE = 0x13;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F2 = 0x71;
inline constexpr UINT VK_F3 = 0x72;
inline constexpr UINT VK_F4 = 0x73;
inline constexpr UINT VK_F5 = 0x74;
inline constexpr UINT VK_F6 = 0x75;
inline constexpr UINT VK_F7 = 0x76;
inline constexpr UINT VK_F8 = 0x77;
inline constexpr UINT VK_F9 = 0x78;
inline constexpr UINT VK_F10 = 0x79;
inline constexpr UINT VK_F11 = 0x7A;
inline constexpr UINT VK_F12 = 0x7B;

// Key-state bits of mouse messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// Message-queue peeking.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// Clipboard formats.
inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_HDROP = 15;

// Global and heap memory.
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
inline constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001U;
inline constexpr DWORD HEAP_GENERATE_EXCEPTIONS = 0x00000004U;
inline constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008U;
inline constexpr DWORD HEAP_REALLOC_IN_PLACE_ONLY = 0x00000010U;

// Pens of the drawing layer.
inline constexpr int32_t PS_SOLID = 0;
inline constexpr int32_t PS_DASH = 1;
inline constexpr int32_t PS_DOT = 2;
inline constexpr int32_t PS_DASHDOT = 3;
inline constexpr int32_t PS_DASHDOTDOT = 4;
inline constexpr int32_t PS_NULL = 5;
inline constexpr int32_t PS_INSIDEFRAME = 6;

// Text drawing formats.
inline constexpr UINT DT_TOP = 0x00000000U;
inline constexpr UINT DT_LEFT = 0x00000000U;
inline constexpr UINT DT_CENTER = 0x00000001U;
inline constexpr UINT DT_RIGHT = 0x00000002U;
inline constexpr UINT DT_VCENTER = 0x00000004U;
inline constexpr UINT DT_BOTTOM = 0x00000008U;
inline constexpr UINT DT_WORDBREAK = 0x00000010U;
inline constexpr UINT DT_SINGLELINE = 0x00000020U;
inline constexpr UINT DT_EXPANDTABS = 0x00000040U;
inline constexpr UINT DT_NOCLIP = 0x00000100U;
inline constexpr UINT DT_CALCRECT = 0x00000400U;
inline constexpr UINT DT_NOPREFIX = 0x00000800U;
inline constexpr UINT DT_EDITCONTROL = 0x00002000U;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000U;

// Framework command and window ids. Panes, bars and the standard commands carry these ids in
// stored layouts and in command routing.
inline constexpr UINT ID_FILE_NEW = 0xE100;
inline constexpr UINT ID_FILE_OPEN = 0xE101;
inline constexpr UINT ID_FILE_CLOSE = 0xE102;
inline constexpr UINT ID_FILE_SAVE = 0xE103;
inline constexpr UINT ID_FILE_SAVE_AS = 0xE104;
inline constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;
inline constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
inline constexpr UINT ID_FILE_PRINT = 0xE107;
inline constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
inline constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
inline constexpr UINT ID_EDIT_CLEAR = 0xE120;
inline constexpr UINT ID_EDIT_CLEAR_ALL = 0xE121;
inline constexpr UINT ID_EDIT_COPY = 0xE122;
inline constexpr UINT ID_EDIT_CUT = 0xE123;
inline constexpr UINT ID_EDIT_FIND = 0xE124;
inline constexpr UINT ID_EDIT_PASTE = 0xE125;
inline constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
inline constexpr UINT ID_EDIT_UNDO = 0xE12B;
inline constexpr UINT ID_EDIT_REDO = 0xE12C;
inline constexpr UINT ID_WINDOW_NEW = 0xE130;
inline constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
inline constexpr UINT ID_WINDOW_CASCADE = 0xE132;
inline constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
inline constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
inline constexpr UINT ID_WINDOW_SPLIT = 0xE135;
inline constexpr UINT ID_APP_ABOUT = 0xE140;
inline constexpr UINT ID_APP_EXIT = 0xE141;
inline constexpr UINT ID_HELP_INDEX = 0xE142;
inline constexpr UINT ID_HELP_FINDER = 0xE143;
inline constexpr UINT ID_HELP_USING = 0xE144;
inline constexpr UINT ID_CONTEXT_HELP = 0xE145;
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr UINT ID_DEFAULT_HELP = 0xE147;
inline constexpr UINT ID_NEXT_PANE = 0xE150;
inline constexpr UINT ID_PREV_PANE = 0xE151;
inline constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
inline constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;
inline constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
inline constexpr UINT AFX_IDW_PREVIEW_BAR = 0xE802;
inline constexpr UINT AFX_IDW_RESIZE_BAR = 0xE803;
inline constexpr UINT AFX_IDW_REBAR = 0xE804;
inline constexpr UINT AFX_IDW_DIALOGBAR = 0xE805;
inline constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
inline constexpr UINT AFX_IDW_HSCROLL_FIRST = 0xEA00;
inline constexpr UINT AFX_IDW_VSCROLL_FIRST = 0xEA10;
inline constexpr UINT AFX_IDW_SIZE_BOX = 0xEA20;
inline constexpr UINT AFX_IDW_PANE_SAVE = 0xEA21;

// Kernel-object access rights; accepted and ignored (objects are owner-only here).
inline constexpr DWORD DELETE = 0x00010000U;
inline constexpr DWORD SYNCHRONIZE = 0x00100000U;
inline constexpr DWORD STANDARD_RIGHTS_REQUIRED = 0x000F0000U;
inline constexpr DWORD EVENT_MODIFY_STATE = 0x0002U;
inline constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003U;
inline constexpr DWORD MUTEX_MODIFY_STATE = 0x0001U;
inline constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001U;
inline constexpr DWORD SEMAPHORE_MODIFY_STATE = 0x0002U;
inline constexpr DWORD SEMAPHORE_ALL_ACCESS = 0x001F0003U;
inline constexpr DWORD PROCESS_TERMINATE = 0x0001U;
inline constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400U;
inline constexpr DWORD PROCESS_ALL_ACCESS = 0x001FFFFFU;
inline constexpr DWORD THREAD_ALL_ACCESS = 0x001FFFFFU;
inline constexpr DWORD GENERIC_ALL = 0x10000000U;
inline constexpr DWORD GENERIC_EXECUTE = 0x20000000U;
inline constexpr DWORD GENERIC_WRITE = 0x40000000U;
inline constexpr DWORD GENERIC_READ = 0x80000000U;

// Files.
inline constexpr DWORD FILE_SHARE_READ = 0x00000001U;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002U;
inline constexpr DWORD FILE_SHARE_DELETE = 0x00000004U;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFU;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFU;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFU;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001U;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002U;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004U;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010U;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020U;
inline constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x00000040U;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080U;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100U;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400U;
inline constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000U;
inline constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000U;
inline constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000U;
inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001U;
inline constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002U;
inline constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x00000004U;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008U;
inline constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
inline constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
inline constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// File mappings.
inline constexpr DWORD PAGE_NOACCESS = 0x01U;
inline constexpr DWORD PAGE_READONLY = 0x02U;
inline constexpr DWORD PAGE_READWRITE = 0x04U;
inline constexpr DWORD PAGE_WRITECOPY = 0x08U;
inline constexpr DWORD SEC_COMMIT = 0x08000000U;
inline constexpr DWORD FILE_MAP_COPY = 0x0001U;
inline constexpr DWORD FILE_MAP_WRITE = 0x0002U;
inline constexpr DWORD FILE_MAP_READ = 0x0004U;
inline constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001FU;

// Threads and processes.
inline constexpr DWORD CREATE_SUSPENDED = 0x00000004U;
inline constexpr DWORD DETACHED_PROCESS = 0x00000008U;
inline constexpr DWORD CREATE_NEW_CONSOLE = 0x00000010U;
inline constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020U;
inline constexpr DWORD IDLE_PRIORITY_CLASS = 0x00000040U;
inline constexpr DWORD HIGH_PRIORITY_CLASS = 0x00000080U;
inline constexpr DWORD REALTIME_PRIORITY_CLASS = 0x00000100U;
inline constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x00000400U;
inline constexpr DWORD CREATE_NO_WINDOW = 0x08000000U;
inline constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000U;
inline constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001U;
inline constexpr DWORD STARTF_USESTDHANDLES = 0x00000100U;
inline constexpr int32_t THREAD_PRIORITY_IDLE = -15;
inline constexpr int32_t THREAD_PRIORITY_LOWEST = -2;
inline constexpr int32_t THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int32_t THREAD_PRIORITY_NORMAL = 0;
inline constexpr int32_t THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int32_t THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int32_t THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int32_t THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// Registry.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0x00000000U;
inline constexpr DWORD REG_OPTION_VOLATILE = 0x00000001U;
inline constexpr DWORD REG_CREATED_NEW_KEY = 0x00000001U;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 0x00000002U;
inline constexpr DWORD KEY_QUERY_VALUE = 0x0001U;
inline constexpr DWORD KEY_SET_VALUE = 0x0002U;
inline constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004U;
inline constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008U;
inline constexpr DWORD KEY_NOTIFY = 0x0010U;
inline constexpr DWORD KEY_WOW64_64KEY = 0x0100U;
inline constexpr DWORD KEY_WOW64_32KEY = 0x0200U;
inline constexpr DWORD KEY_READ = 0x00020019U;
inline constexpr DWORD KEY_WRITE = 0x00020006U;
inline constexpr DWORD KEY_EXECUTE = 0x00020019U;
inline constexpr DWORD KEY_ALL_ACCESS = 0x000F003FU;
// Predefined keys: fixed values, never opened and never closed.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000U)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001U)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002U)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003U)))

// Code pages (see win_text.h).
inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr DWORD MB_PRECOMPOSED = 0x00000001U;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008U;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400U;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080U;
