#pragma once
// The freedesktop.org entry that installs TALO in a desktop's program menu, written
// from the version block so that its description and version are the program's own.

#include <string>

#include "res/VersionInfo.h"

// "1.0.0.1" from a version of the fixed part.
std::string DottedVersion(const std::array<std::uint16_t, 4>& version);

// The text of talo.desktop. The entry claims no file types: a file handed to the
// program on its command line opens as the (data-less) document, not as a picture.
std::string DesktopEntry(const VersionInfo& info);
