#pragma once
// AfxMessageBox: a modal message box captioned with the program's name. Style bits
// pick the icon and buttons (MB_ICONSTOP with OK is the program's error box). A hook,
// when set, takes the call instead of showing anything, for tests.

#include <functional>
#include <string>

#include "framework/StandardIds.h"

inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_OKCANCEL = 0x01;
inline constexpr unsigned MB_YESNOCANCEL = 0x03;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Returns the id of the button that closed the box (IDOK, IDCANCEL, IDYES, IDNO).
int AfxMessageBox(const std::string& text, unsigned style = MB_OK, unsigned helpContext = 0);

using MessageBoxHook = std::function<int(const std::string& text, unsigned style)>;
// Sets the hook (empty to show real boxes again) and returns the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
