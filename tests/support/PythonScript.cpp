/*
 * Puts an interpreter, a script and a folder into one shell command, waits for it to end and
 * gathers the outcome. Standard error takes the way through a log file because std::system returns
 * only a status.
 */
#include "tests/support/PythonScript.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace talo_test {

std::string SystemPython() {
    // An empty TALO_PYTHON counts as unset.
    if (const char* named = std::getenv("TALO_PYTHON"); named != nullptr && *named != '\0') return named;
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

ScriptRun RunPythonScript(const std::string& script, const std::filesystem::path& folder) {
    const std::string log = (folder / "script.log").string();
    ScriptRun run;
    run.command = SystemPython() + " '" + script + "' '" + folder.string() + "' 2>'" + log + "'";
    const int status = std::system(run.command.c_str());
    // A script ended by a signal leaves exitCode at -1.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream in(log);
    run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

}  // namespace talo_test
