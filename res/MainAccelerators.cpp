// Accelerator table 128: the keys of the commands, several for some.
#include "framework/ResourceTables.h"
#include "framework/StandardIds.h"
#include "res/Resource.h"

namespace talo::res {
namespace {

// Each row ties a key and its modifiers to a command id. A command with two keys takes two rows:
// Ctrl+Z and Alt+Backspace both give ID_EDIT_UNDO. The menu spells its key texts separately, so a
// key changed here has to be changed there too.
constexpr Accelerator kMainAccelerators[] = {
    {'N', kAccelCtrl, ID_FILE_NEW},
    {'O', kAccelCtrl, ID_FILE_OPEN},
    {'S', kAccelCtrl, ID_FILE_SAVE},
    {'P', kAccelCtrl, ID_FILE_PRINT},
    {'Z', kAccelCtrl, ID_EDIT_UNDO},
    {'X', kAccelCtrl, ID_EDIT_CUT},
    {'C', kAccelCtrl, ID_EDIT_COPY},
    {'V', kAccelCtrl, ID_EDIT_PASTE},
    {kVkBack, kAccelAlt, ID_EDIT_UNDO},
    {kVkDelete, kAccelShift, ID_EDIT_CUT},
    {kVkInsert, kAccelCtrl, ID_EDIT_COPY},
    {kVkInsert, kAccelShift, ID_EDIT_PASTE},
    {kVkF6, 0, ID_NEXT_PANE},
    {kVkF6, kAccelShift, ID_PREV_PANE},
    {kVkAdd, kAccelCtrl, ID_VIEW_ZOOM_IN},
    {kVkOemPlus, kAccelCtrl, ID_VIEW_ZOOM_IN},
    {kVkOemMinus, kAccelCtrl, ID_VIEW_ZOOM_OUT},
    {'0', kAccelCtrl, ID_VIEW_ZOOM_ACTUAL},
    {kVkNext, kAccelCtrl, ID_FILE_NEXT_PICTURE},
    {kVkPrior, kAccelCtrl, ID_FILE_PREV_PICTURE},
    {kVkEscape, 0, ID_WORK_CANCEL},
};

constexpr AcceleratorTable kTables[] = {
    {IDR_MAINFRAME, kMainAccelerators},
};

}  // namespace

// Searches by resource id, so 128 gives the main table and any other id gives null. The pointer
// refers to static data: callers must not free it.
const AcceleratorTable* FindAcceleratorTable(unsigned id) {
    for (const AcceleratorTable& t : kTables) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

}  // namespace talo::res
