/*
 * Turns a result code into a string literal, which lives as long as the program and is not the
 * caller's to free.
 */
#include "formats/FormatResult.h"

const char* FormatCodeName(FormatCode code) {
    switch (code) {
        case FormatCode::Ok: return "ok";
        case FormatCode::CannotOpen: return "cannot_open";
        case FormatCode::NotRegularFile: return "not_regular_file";
        case FormatCode::ReadError: return "read_error";
        case FormatCode::UnknownFormat: return "unknown_format";
        case FormatCode::Truncated: return "truncated";
        case FormatCode::Unsupported: return "unsupported";
        case FormatCode::Corrupt: return "corrupt";
        case FormatCode::TooLarge: return "too_large";
        case FormatCode::NeedsSize: return "needs_size";
        case FormatCode::Shortened: return "shortened";
        case FormatCode::OutOfMemory: return "out_of_memory";
        case FormatCode::EmptyPicture: return "empty_picture";
        case FormatCode::WriteError: return "write_error";
    }
    // Reached only by a value that is no enumerator; with no default label, compilers can warn
    // when a new code lacks its case.
    return "unknown";
}
