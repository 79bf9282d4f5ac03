#pragma once
// The system's Python (which the distribution's Pillow serves) and a script run by it
// on a folder, for the suites whose fixtures or references other tools make.

#include <filesystem>
#include <string>

namespace talo_test {

// /usr/bin/python3 where it exists; TALO_PYTHON overrides it.
std::string SystemPython();

// How a script ran: its command line, its exit code (-1 where it did not exit) and
// what it wrote to standard error.
struct ScriptRun {
    std::string command;
    int exitCode = -1;
    std::string errors;
};

// Runs script with folder as its one argument; its standard error goes through
// script.log in the folder.
ScriptRun RunPythonScript(const std::string& script, const std::filesystem::path& folder);

}  // namespace talo_test
