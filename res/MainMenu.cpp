// Menu 128: the main frame's menu bar.
#include "framework/ResourceTables.h"
#include "framework/StandardIds.h"
#include "res/Resource.h"

namespace talo::res {
namespace {

// Has neither text nor command. An id of 0 alone doesn't mark a separator, since the entries that
// open a submenu also carry 0 but have a text and a popup pointer.
constexpr MenuItem kSeparator = {nullptr, nullptr, 0, false};

constexpr MenuItem kFileItems[] = {
    {"새 파일(&N)", "Ctrl+N", ID_FILE_NEW, false},
    {"열기(&O)...", "Ctrl+O", ID_FILE_OPEN, false},
    {"저장(&S)", "Ctrl+S", ID_FILE_SAVE, false},
    {"다른 이름으로 저장(&A)...", nullptr, ID_FILE_SAVE_AS, false},
    {"히스토그램 내보내기(&H)...", nullptr, ID_HISTOGRAM_EXPORT, false},
    kSeparator,
    {"인쇄(&P)...", "Ctrl+P", ID_FILE_PRINT, false},
    {"인쇄 미리 보기(&V)", nullptr, ID_FILE_PRINT_PREVIEW, false},
    {"인쇄 설정(&R)...", nullptr, ID_FILE_PRINT_SETUP, false},
    kSeparator,
    {"다음 그림(&E)", "Ctrl+PgDown", ID_FILE_NEXT_PICTURE, false},
    {"이전 그림(&B)", "Ctrl+PgUp", ID_FILE_PREV_PICTURE, false},
    kSeparator,
    {"최근 파일", nullptr, ID_FILE_MRU_FILE1, true},  // stands in for the recent-file list
    kSeparator,
    {"종료(&X)", nullptr, ID_APP_EXIT, false},
};

// An item has room for one key text, so the second keys of the accelerator table, such as
// Alt+Backspace for undo, don't appear here.
constexpr MenuItem kEditItems[] = {
    {"취소(&U)", "Ctrl+Z", ID_EDIT_UNDO, false},      kSeparator,
    {"잘라내기(&T)", "Ctrl+X", ID_EDIT_CUT, false},   {"복사(&C)", "Ctrl+C", ID_EDIT_COPY, false},
    {"붙여넣기(&P)", "Ctrl+V", ID_EDIT_PASTE, false},
};

constexpr MenuItem kScaleItems[] = {
    {"범위 기준(&R)", nullptr, ID_HISTOGRAM_SCALE_RANGE, false},
    {"최대값 기준(&M)", nullptr, ID_HISTOGRAM_SCALE_MAX, false},
    {"로그(&L)", nullptr, ID_HISTOGRAM_SCALE_LOG, false},
};
// The submenus are defined before kViewItems because its entries take their addresses. The title
// is written both here and in that entry, so a new wording has to go in both places.
constexpr MenuPopup kScalePopup{"히스토그램 눈금(&H)", kScaleItems};

// The order follows the command ids, from ID_VIEW_CHANNEL_ALL (32854) to ID_VIEW_CHANNEL_CR
// (32860).
constexpr MenuItem kChannelItems[] = {
    {"전체(&A)", nullptr, ID_VIEW_CHANNEL_ALL, false}, kSeparator,
    {"R", nullptr, ID_VIEW_CHANNEL_RED, false},        {"G", nullptr, ID_VIEW_CHANNEL_GREEN, false},
    {"B", nullptr, ID_VIEW_CHANNEL_BLUE, false},       {"Y", nullptr, ID_VIEW_CHANNEL_Y, false},
    {"Cb", nullptr, ID_VIEW_CHANNEL_CB, false},        {"Cr", nullptr, ID_VIEW_CHANNEL_CR, false},
};
constexpr MenuPopup kChannelPopup{"채널(&C)", kChannelItems};

// The letters after & are distinct within this popup (T, S, I, O, A, W, H, U, C); a new item needs
// one that is still free.
constexpr MenuItem kViewItems[] = {
    {"도구 모음(&T)", nullptr, ID_VIEW_TOOLBAR, false},
    {"상태 표시줄(&S)", nullptr, ID_VIEW_STATUS_BAR, false},
    kSeparator,
    {"확대(&I)", "Ctrl++", ID_VIEW_ZOOM_IN, false},
    {"축소(&O)", "Ctrl+-", ID_VIEW_ZOOM_OUT, false},
    {"실제 크기(&A)", "Ctrl+0", ID_VIEW_ZOOM_ACTUAL, false},
    {"창에 맞춤(&W)", nullptr, ID_VIEW_ZOOM_FIT, false},
    kSeparator,
    {"히스토그램 눈금(&H)", nullptr, 0, false, &kScalePopup},
    {"히스토그램 자동 갱신(&U)", nullptr, ID_HISTOGRAM_AUTO_REFRESH, false},
    {"채널(&C)", nullptr, 0, false, &kChannelPopup},
};

constexpr MenuItem kHelpItems[] = {
    {"TALO 정보(&A)...", nullptr, ID_APP_ABOUT, false},
};

constexpr MenuItem kPracticeItems[] = {
    {"히스토그램", nullptr, ID_HISTOGRAM, false},
    {"휘도/색차 히스토그램", nullptr, ID_HISTOGRAM_YCBCR, false},
};

// The order here is the order of the popups in the menu bar's data.
constexpr MenuPopup kMainPopups[] = {
    {"파일(&F)", kFileItems},   {"편집(&E)", kEditItems}, {"보기(&V)", kViewItems},
    {"도움말(&H)", kHelpItems}, {"실습", kPracticeItems},
};

constexpr Menu kMenus[] = {
    {IDR_MAINFRAME, kMainPopups},
};

}  // namespace

// Returns a pointer into the static tables, which the caller doesn't own, or null for an id other
// than IDR_MAINFRAME.
const Menu* FindMenu(unsigned id) {
    for (const Menu& m : kMenus) {
        if (m.id == id) return &m;
    }
    return nullptr;
}

}  // namespace talo::res
