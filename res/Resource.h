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

// The program's own command.
inline constexpr unsigned ID_HISTOGRAM = 32771;  // 0x8003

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
