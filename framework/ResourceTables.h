#pragma once
// The command resources as plain data: menus, accelerator tables, toolbars and the
// string table. The framework turns them into widgets; nothing here knows Qt.
// Texts are UTF-8. Lookups return null for an id that has no resource.

#include <cstdint>
#include <span>

namespace talo::res {

struct MenuPopup;

// One menu item. A separator has id 0 and no label; an item with a submenu opens that
// popup (its id is 0 and its own accelerator text unused).
struct MenuItem {
    const char* label;      // "&" marks the mnemonic
    const char* accelText;  // shown right of the label; null when none
    unsigned id;
    bool grayed;  // disabled in the resource itself
    const MenuPopup* submenu = nullptr;
};

struct MenuPopup {
    const char* label;
    std::span<const MenuItem> items;
};

struct Menu {
    unsigned id;
    std::span<const MenuPopup> popups;
};

// Modifier bits of an accelerator; keys are virtual-key codes.
inline constexpr std::uint8_t kAccelShift = 0x04;
inline constexpr std::uint8_t kAccelCtrl = 0x08;
inline constexpr std::uint8_t kAccelAlt = 0x10;

inline constexpr std::uint16_t kVkBack = 0x08;
inline constexpr std::uint16_t kVkInsert = 0x2D;
inline constexpr std::uint16_t kVkDelete = 0x2E;
inline constexpr std::uint16_t kVkF6 = 0x75;  // letters are their capital's ASCII code
inline constexpr std::uint16_t kVkEscape = 0x1B;
inline constexpr std::uint16_t kVkPrior = 0x21;  // Page Up
inline constexpr std::uint16_t kVkNext = 0x22;   // Page Down
inline constexpr std::uint16_t kVkAdd = 0x6B;    // + on the keypad, and the + that Shift gives
inline constexpr std::uint16_t kVkSubtract = 0x6D;
inline constexpr std::uint16_t kVkOemPlus = 0xBB;  // the = key
inline constexpr std::uint16_t kVkOemMinus = 0xBD;

struct Accelerator {
    std::uint16_t virtualKey;
    std::uint8_t modifiers;
    unsigned command;
};

struct AcceleratorTable {
    unsigned id;
    std::span<const Accelerator> entries;
};

// A toolbar's button list: command ids left to right, 0 for a separator. The image
// strip is the bitmap resource with the same id, one image per button in button order.
struct ToolBar {
    unsigned id;
    int buttonWidth;
    int buttonHeight;
    std::span<const unsigned> items;
};

inline constexpr unsigned kToolBarSeparator = 0;

struct StringEntry {
    unsigned id;
    const char* text;
};

const Menu* FindMenu(unsigned id);
const AcceleratorTable* FindAcceleratorTable(unsigned id);
const ToolBar* FindToolBar(unsigned id);
// The string with this id; for commands "prompt\ntooltip" or only the prompt.
const char* FindString(unsigned id);
std::span<const StringEntry> StringTable();

// Files kept whole: bitmap resources as BMP files, icon groups as ICO files.
// Empty when there is no resource with that id.
std::span<const std::uint8_t> FindBitmap(unsigned id);
std::span<const std::uint8_t> FindIcon(unsigned id);

}  // namespace talo::res
