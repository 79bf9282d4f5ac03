#pragma once
// The one result of every reader and writer of the formats floor: a code that callers
// and translations can rely on, and a cause in English that says what was found.

#include <cstdint>
#include <string>
#include <utility>

enum class FormatCode : std::uint8_t {
    Ok,
    CannotOpen,      // the system would not open the file (the cause gives its words)
    NotRegularFile,  // a FIFO, terminal, socket or folder, which is never read
    ReadError,       // the system failed a read of an open file
    UnknownFormat,   // the content is no format a reader knows
    Truncated,       // the file ends before what its header promises
    Unsupported,     // a valid file of a kind no reader here decodes
    Corrupt,         // the data breaks its format's rules
    TooLarge,        // the picture exceeds the buffer's or the caller's limit
    NeedsSize,       // headerless RAW data read without a size
    Shortened,       // the file became shorter while it was read
    OutOfMemory,     // the picture's buffer could not be had
    EmptyPicture,    // a format that cannot hold a picture without pixels
    WriteError,      // the system failed a write, or the target cannot take the file
};

// Every code, in declaration order, for tables that must cover them all.
inline constexpr FormatCode kAllFormatCodes[] = {
    FormatCode::Ok,           FormatCode::CannotOpen,    FormatCode::NotRegularFile,
    FormatCode::ReadError,    FormatCode::UnknownFormat, FormatCode::Truncated,
    FormatCode::Unsupported,  FormatCode::Corrupt,       FormatCode::TooLarge,
    FormatCode::NeedsSize,    FormatCode::Shortened,     FormatCode::OutOfMemory,
    FormatCode::EmptyPicture, FormatCode::WriteError,
};

// The code's stable name for scripts and logs: "ok", "truncated", "too_large", ...
const char* FormatCodeName(FormatCode code);

struct FormatResult {
    FormatCode code = FormatCode::Ok;
    std::string cause;  // empty when Ok

    bool IsOk() const { return code == FormatCode::Ok; }
    static FormatResult Success() { return {}; }
    static FormatResult Failure(FormatCode failed, std::string why) { return {failed, std::move(why)}; }
};
