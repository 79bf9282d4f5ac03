#pragma once
// Turns an accelerator table into window-wide shortcuts: one hidden action per
// command carrying all of that command's keys, so a disabled command's keys do nothing.

#include <functional>
#include <optional>
#include <vector>

#include <QKeySequence>

#include "framework/CommandUi.h"
#include "framework/ResourceTables.h"

class QWidget;

// The key of one table entry; empty for a virtual key this framework does not map.
std::optional<QKeySequence> KeySequenceFor(const talo::res::Accelerator& accelerator);

// Returns one action per command, in the order of first appearance in the table.
std::vector<CommandAction> BuildShortcuts(const talo::res::AcceleratorTable& table, QWidget& window,
                                          const std::function<void(unsigned)>& onCommand);
