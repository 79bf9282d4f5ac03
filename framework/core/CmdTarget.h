#pragma once
// Command targets: every class that receives commands has a static command table,
// one { command id, handler } entry a line, linked to its base class's table.
// A target handles an id when some table along that chain holds it.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "framework/core/Object.h"

class CCmdTarget;

// Collects what an update pass decides about one command's menu item, button or shortcut.
class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : m_nID(id) {}
    unsigned m_nID;
    bool m_enabled = true;
    std::optional<bool> m_checked;      // empty: the command shows no check mark
    std::optional<std::string> m_text;  // a status-bar pane's text, when its handler sets one
    void Enable(bool on = true) { m_enabled = on; }
    void SetCheck(bool on = true) { m_checked = on; }
    void SetText(std::string text) { m_text = std::move(text); }
};

using CommandHandler = void (CCmdTarget::*)();
using CommandUpdateHandler = void (CCmdTarget::*)(CCmdUI*);

struct CommandEntry {
    unsigned id;                  // 0 ends a table
    CommandHandler handler;       // may be null for an entry that only updates
    CommandUpdateHandler update;  // null: enabled, no check mark
};

struct CommandTable {
    const CommandTable* base;     // null at the root
    const CommandEntry* entries;  // ends with id 0
};

class CCmdTarget : public CObject {
public:
    TALO_DECLARE_DYNAMIC(CCmdTarget)

    virtual const CommandTable* GetCommandTable() const { return &commandTable_; }

    // The first entry for id along this object's table chain, or null.
    const CommandEntry* FindCommand(unsigned id) const;

    // Offers a command to this object. With ui null, runs the handler; with ui given,
    // only asks for its state. Returns true when this object handles the id.
    // Derived classes that forward to other targets (frame to view, and so on) override it.
    virtual bool OnCmdMsg(unsigned id, CCmdUI* ui);

protected:
    static const CommandEntry commandEntries_[];
    static const CommandTable commandTable_;
};

// In a class body that has its own command table.
#define TALO_DECLARE_COMMAND_TABLE()             \
protected:                                       \
    static const CommandEntry commandEntries_[]; \
    static const CommandTable commandTable_;     \
                                                 \
public:                                          \
    const CommandTable* GetCommandTable() const override { return &commandTable_; }

#define TALO_BEGIN_COMMAND_TABLE(cls, base)                                               \
    const CommandTable cls::commandTable_ = {&base::commandTable_, cls::commandEntries_}; \
    const CommandEntry cls::commandEntries_[] = {
#define TALO_COMMAND(id, handler) {static_cast<unsigned>(id), static_cast<CommandHandler>(handler), nullptr},
#define TALO_COMMAND_UPDATE(id, updater) \
    {static_cast<unsigned>(id), nullptr, static_cast<CommandUpdateHandler>(updater)},
#define TALO_COMMAND_WITH_UPDATE(id, handler, updater) \
    {static_cast<unsigned>(id), static_cast<CommandHandler>(handler), static_cast<CommandUpdateHandler>(updater)},

#define TALO_END_COMMAND_TABLE() \
    { 0, nullptr, nullptr }      \
    }                            \
    ;
