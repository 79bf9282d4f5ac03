#pragma once
// The exit statuses of talo-image, as scripts see them.

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // an input could not be read or an output written
inline constexpr int kExitUsage = 2;    // the command line itself is wrong
