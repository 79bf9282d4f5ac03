// Toolbar 128: eight buttons in four groups; its images are bitmap 128.
#include "framework/ResourceTables.h"
#include "framework/StandardIds.h"
#include "res/Resource.h"

namespace talo::res {
namespace {

constexpr unsigned kMainButtons[] = {
    ID_FILE_NEW,   ID_FILE_OPEN,      ID_FILE_SAVE,  kToolBarSeparator, ID_EDIT_CUT,  ID_EDIT_COPY,
    ID_EDIT_PASTE, kToolBarSeparator, ID_FILE_PRINT, kToolBarSeparator, ID_APP_ABOUT,
};

constexpr ToolBar kToolBars[] = {
    {IDR_MAINFRAME, 16, 15, kMainButtons},
};

}  // namespace

const ToolBar* FindToolBar(unsigned id) {
    for (const ToolBar& t : kToolBars) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

}  // namespace talo::res
