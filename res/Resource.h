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
