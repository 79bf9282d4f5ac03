#pragma once
// The program's own resource and command ids. The framework's standard ids, which the
// same tables use, are in framework/StandardIds.h. One number, one meaning: a
// command's prompt string has the command's id.

// Resources named by the document template and the about box.
inline constexpr unsigned IDR_MAINFRAME = 128;  // menu, accelerators, toolbar, icon, document string
inline constexpr unsigned IDR_TALOTYPE = 129;   // second icon, referred to by nothing
inline constexpr unsigned IDI_MAINFRAME = IDR_MAINFRAME;
inline constexpr unsigned IDI_TALOTYPE = IDR_TALOTYPE;
inline constexpr unsigned IDD_ABOUTBOX = 100;

// The Korean causes of refused pictures: IDS_FORMAT_CAUSE_FIRST + the value of the
// formats' FormatCode, each code but Ok; the range up to 61099 is theirs.
inline constexpr unsigned IDS_FORMAT_CAUSE_FIRST = 61000;

// The program's own command.
inline constexpr unsigned ID_HISTOGRAM = 32771;  // 0x8003

// The window's viewing and opening commands, the work-cancel key and its status-bar panes.
inline constexpr unsigned ID_VIEW_ZOOM_IN = 32800;
inline constexpr unsigned ID_VIEW_ZOOM_OUT = 32801;
inline constexpr unsigned ID_VIEW_ZOOM_ACTUAL = 32802;
inline constexpr unsigned ID_VIEW_ZOOM_FIT = 32803;
inline constexpr unsigned ID_FILE_NEXT_PICTURE = 32804;
inline constexpr unsigned ID_FILE_PREV_PICTURE = 32805;
inline constexpr unsigned ID_WORK_CANCEL = 32806;
inline constexpr unsigned ID_INDICATOR_PIXEL = 32810;
inline constexpr unsigned ID_INDICATOR_PICTURE = 32811;
inline constexpr unsigned ID_INDICATOR_ZOOM = 32812;

// The histogram workbench: charts of Y/Cb/Cr, the charts' scale, the picture shown as
// one plane, recounting after an open, and export of the counts and charts.
inline constexpr unsigned ID_HISTOGRAM_YCBCR = 32850;
inline constexpr unsigned ID_HISTOGRAM_SCALE_RANGE = 32851;
inline constexpr unsigned ID_HISTOGRAM_SCALE_MAX = 32852;
inline constexpr unsigned ID_HISTOGRAM_SCALE_LOG = 32853;
inline constexpr unsigned ID_VIEW_CHANNEL_ALL = 32854;
inline constexpr unsigned ID_VIEW_CHANNEL_RED = 32855;
inline constexpr unsigned ID_VIEW_CHANNEL_GREEN = 32856;
inline constexpr unsigned ID_VIEW_CHANNEL_BLUE = 32857;
inline constexpr unsigned ID_VIEW_CHANNEL_Y = 32858;
inline constexpr unsigned ID_VIEW_CHANNEL_CB = 32859;
inline constexpr unsigned ID_VIEW_CHANNEL_CR = 32860;
inline constexpr unsigned ID_HISTOGRAM_AUTO_REFRESH = 32861;
inline constexpr unsigned ID_HISTOGRAM_EXPORT = 32862;
