/*
 * Holds the about box as constant data: a list of controls and the template that refers to it,
 * which callers reach by reference through one getter. Compile-time checks guard the combined
 * style bits.
 */
#include "res/AboutDialogTemplate.h"

#include <iterator>

#include "res/Resource.h"
#include "res/VersionInfo.h"

namespace {

using namespace dialogstyle;

const DialogControlTemplate kAboutControls[] = {
    {DialogControlKind::StaticIcon, "", IDI_MAINFRAME, -1, 11, 17, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON},
    {DialogControlKind::StaticText, "TALO 버전 1.0", 0, -1, 40, 10, 119, 8,
     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX},
    {DialogControlKind::StaticText, kRightsNotice, 0, -1, 40, 25, 119, 8, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT},
    {DialogControlKind::PushButton, "확인", 0, IDOK, 178, 7, 50, 14,
     WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
};

// The control count comes from std::size, so adding a row to kAboutControls needs no second edit
// here.
const DialogTemplate kAboutTemplate = {
    IDD_ABOUTBOX,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    235,
    55,
    "TALO 정보",
    9,
    "굴림",
    kAboutControls,
    std::size(kAboutControls),
};

// A changed style constant stops the build here: 0x80000000 + 0xC00000 + 0x80000 + 0x80 + 0x40
// must give 0x80C800C0.
static_assert((WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT) == 0x80C800C0);
static_assert((WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON) == 0x50030001);
static_assert((WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX) == 0x50020080);

}  // namespace

const DialogTemplate& GetAboutDialogTemplate() { return kAboutTemplate; }
