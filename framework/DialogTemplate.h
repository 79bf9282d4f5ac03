#pragma once
// Dialog templates as data: the window's style, size, caption and font, and its
// controls with ids, positions and sizes. Positions and sizes are dialog units,
// which CDialog turns into pixels from the template's font.

#include <cstddef>
#include <cstdint>

#include "framework/StandardIds.h"

enum class DialogControlKind { StaticIcon, StaticText, PushButton };

struct DialogControlTemplate {
    DialogControlKind kind;
    const char* text;         // UTF-8; unused for icons
    unsigned iconResource;    // icon resource id for StaticIcon, else 0
    int id;                   // -1 for controls nobody addresses
    int x, y, width, height;  // dialog units
    std::uint32_t style;
};

struct DialogTemplate {
    unsigned resourceId;
    std::uint32_t style;
    int x, y, width, height;  // dialog units
    const char* caption;      // UTF-8
    int pointSize;
    const char* faceName;  // UTF-8
    const DialogControlTemplate* controls;
    std::size_t controlCount;
};

// Window and control style bits of templates; in their own namespace because other
// parts of the framework name some of the same bits with other types.
namespace dialogstyle {
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_GROUP = 0x00020000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
inline constexpr std::uint32_t DS_MODALFRAME = 0x80;
inline constexpr std::uint32_t DS_SETFONT = 0x40;
inline constexpr std::uint32_t SS_LEFT = 0x0;
inline constexpr std::uint32_t SS_ICON = 0x3;
inline constexpr std::uint32_t SS_NOPREFIX = 0x80;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1;
}  // namespace dialogstyle

// The two standard buttons, IDOK and IDCANCEL, have the framework's standard ids,
// which are also the results they end a dialog with.
