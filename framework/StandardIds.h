#pragma once
// The framework's standard ids: its commands, status-bar indicators, bar window ids,
// its own strings and the two standard dialog buttons. A program's resource tables
// use them beside its own ids, which stay below 57344 (0xE000) where these begin.
// Each control bar's window id is its View toggle.

// The two standard buttons of dialogs and message boxes, and the results they end them with.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// File.
inline constexpr unsigned ID_FILE_NEW = 57600;            // 0xE100
inline constexpr unsigned ID_FILE_OPEN = 57601;           // 0xE101
inline constexpr unsigned ID_FILE_CLOSE = 57602;          // 0xE102
inline constexpr unsigned ID_FILE_SAVE = 57603;           // 0xE103
inline constexpr unsigned ID_FILE_SAVE_AS = 57604;        // 0xE104
inline constexpr unsigned ID_FILE_PAGE_SETUP = 57605;     // 0xE105
inline constexpr unsigned ID_FILE_PRINT_SETUP = 57606;    // 0xE106
inline constexpr unsigned ID_FILE_PRINT = 57607;          // 0xE107
inline constexpr unsigned ID_FILE_PRINT_DIRECT = 57608;   // 0xE108
inline constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;  // 0xE109
inline constexpr unsigned ID_FILE_MRU_FILE1 = 57616;      // 0xE110, first of sixteen recent-file commands
inline constexpr unsigned ID_FILE_MRU_FILE2 = 57617;      // 0xE111
inline constexpr unsigned ID_FILE_MRU_FILE3 = 57618;      // 0xE112
inline constexpr unsigned ID_FILE_MRU_FILE4 = 57619;      // 0xE113
inline constexpr unsigned ID_FILE_MRU_FILE5 = 57620;      // 0xE114
inline constexpr unsigned ID_FILE_MRU_FILE6 = 57621;      // 0xE115
inline constexpr unsigned ID_FILE_MRU_FILE7 = 57622;      // 0xE116
inline constexpr unsigned ID_FILE_MRU_FILE8 = 57623;      // 0xE117
inline constexpr unsigned ID_FILE_MRU_FILE9 = 57624;      // 0xE118
inline constexpr unsigned ID_FILE_MRU_FILE10 = 57625;     // 0xE119
inline constexpr unsigned ID_FILE_MRU_FILE11 = 57626;     // 0xE11A
inline constexpr unsigned ID_FILE_MRU_FILE12 = 57627;     // 0xE11B
inline constexpr unsigned ID_FILE_MRU_FILE13 = 57628;     // 0xE11C
inline constexpr unsigned ID_FILE_MRU_FILE14 = 57629;     // 0xE11D
inline constexpr unsigned ID_FILE_MRU_FILE15 = 57630;     // 0xE11E
inline constexpr unsigned ID_FILE_MRU_FILE16 = 57631;     // 0xE11F
inline constexpr unsigned ID_FILE_MRU_FIRST = ID_FILE_MRU_FILE1;
inline constexpr unsigned ID_FILE_MRU_LAST = ID_FILE_MRU_FILE16;

// Edit.
inline constexpr unsigned ID_EDIT_CLEAR = 57632;       // 0xE120
inline constexpr unsigned ID_EDIT_CLEAR_ALL = 57633;   // 0xE121
inline constexpr unsigned ID_EDIT_COPY = 57634;        // 0xE122
inline constexpr unsigned ID_EDIT_CUT = 57635;         // 0xE123
inline constexpr unsigned ID_EDIT_FIND = 57636;        // 0xE124
inline constexpr unsigned ID_EDIT_PASTE = 57637;       // 0xE125
inline constexpr unsigned ID_EDIT_REPEAT = 57640;      // 0xE128
inline constexpr unsigned ID_EDIT_REPLACE = 57641;     // 0xE129
inline constexpr unsigned ID_EDIT_SELECT_ALL = 57642;  // 0xE12A
inline constexpr unsigned ID_EDIT_UNDO = 57643;        // 0xE12B
inline constexpr unsigned ID_EDIT_REDO = 57644;        // 0xE12C

// Window, application, panes.
inline constexpr unsigned ID_WINDOW_SPLIT = 57653;  // 0xE135
inline constexpr unsigned ID_APP_ABOUT = 57664;     // 0xE140
inline constexpr unsigned ID_APP_EXIT = 57665;      // 0xE141
inline constexpr unsigned ID_NEXT_PANE = 57680;     // 0xE150
inline constexpr unsigned ID_PREV_PANE = 57681;     // 0xE151

// Status-bar indicators (their strings are the pane texts); 0 is the message pane.
inline constexpr unsigned ID_SEPARATOR = 0;
inline constexpr unsigned ID_INDICATOR_EXT = 59136;   // 0xE700
inline constexpr unsigned ID_INDICATOR_CAPS = 59137;  // 0xE701
inline constexpr unsigned ID_INDICATOR_NUM = 59138;   // 0xE702
inline constexpr unsigned ID_INDICATOR_SCRL = 59139;  // 0xE703
inline constexpr unsigned ID_INDICATOR_OVR = 59140;   // 0xE704
inline constexpr unsigned ID_INDICATOR_REC = 59141;   // 0xE705

// Bar toggles, and the window ids of the bars they toggle.
inline constexpr unsigned ID_VIEW_TOOLBAR = 59392;     // 0xE800
inline constexpr unsigned ID_VIEW_STATUS_BAR = 59393;  // 0xE801
inline constexpr unsigned AFX_IDW_TOOLBAR = ID_VIEW_TOOLBAR;
inline constexpr unsigned AFX_IDW_STATUS_BAR = ID_VIEW_STATUS_BAR;

// The framework's own strings.
inline constexpr unsigned AFX_IDS_APP_TITLE = 57344;    // 0xE000, the application's name
inline constexpr unsigned AFX_IDS_IDLEMESSAGE = 57345;  // 0xE001, idle text of the message pane
inline constexpr unsigned AFX_IDS_SCSIZE = 61184;       // 0xEF00, system menu prompts from here
inline constexpr unsigned AFX_IDS_SCMOVE = 61185;
inline constexpr unsigned AFX_IDS_SCMINIMIZE = 61186;
inline constexpr unsigned AFX_IDS_SCMAXIMIZE = 61187;
inline constexpr unsigned AFX_IDS_SCNEXTWINDOW = 61188;
inline constexpr unsigned AFX_IDS_SCPREVWINDOW = 61189;
inline constexpr unsigned AFX_IDS_SCCLOSE = 61190;
inline constexpr unsigned AFX_IDS_SCRESTORE = 61202;      // 0xEF12
inline constexpr unsigned AFX_IDS_SCTASKLIST = 61203;     // 0xEF13
inline constexpr unsigned AFX_IDS_PREVIEW_CLOSE = 61445;  // 0xF005
