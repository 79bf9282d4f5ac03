/*
 * Finds a command's entry by walking the tables from the object's own class up to the root, then
 * runs its handler or its state update.
 */
#include "framework/core/CmdTarget.h"

TALO_IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const CommandEntry CCmdTarget::commandEntries_[] = {{0, nullptr, nullptr}};
const CommandTable CCmdTarget::commandTable_ = {nullptr, CCmdTarget::commandEntries_};

const CommandEntry* CCmdTarget::FindCommand(unsigned id) const {
    // The most derived table comes first, so its entry hides a base entry with the same id.
    for (const CommandTable* table = GetCommandTable(); table != nullptr; table = table->base) {
        for (const CommandEntry* e = table->entries; e->id != 0; ++e) {
            if (e->id == id) return e;
        }
    }
    return nullptr;
}

bool CCmdTarget::OnCmdMsg(unsigned id, CCmdUI* ui) {
    const CommandEntry* entry = FindCommand(id);
    if (entry == nullptr) return false;
    if (ui != nullptr) {
        if (entry->update != nullptr) (this->*entry->update)(ui);
        return true;
    }
    // An entry without a handler still counts as handled.
    if (entry->handler != nullptr) (this->*entry->handler)();
    return true;
}
