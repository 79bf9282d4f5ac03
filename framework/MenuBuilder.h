#pragma once
// Turns a menu resource into the menu bar: one popup per entry, items labelled as the
// resource has them (mnemonics from "&", the accelerator text right of the label),
// each item's prompt as its status tip; an item with a submenu opens a popup of its own.

#include <functional>
#include <vector>

#include "framework/CommandUi.h"
#include "framework/ResourceTables.h"

class QMenuBar;

// onCommand runs when an item is chosen; beforeShow just before a popup opens.
// Returns the items that carry commands, submenus' included, in menu order.
std::vector<CommandAction> BuildMenuBar(const talo::res::Menu& menu, QMenuBar& bar,
                                        const std::function<void(unsigned)>& onCommand,
                                        const std::function<void()>& beforeShow);
