#pragma once
// CCommandLineInfo: what the command line asks the framework to do at start-up.
// The standard rules: no file name means a new, untitled document; the first
// parameter that is not a flag names a file to open as the document. Flags start
// with '-' (a leading '/' is an absolute path here) and are ignored.

#include <optional>
#include <string>
#include <vector>

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FileNothing };

    virtual ~CCommandLineInfo() = default;

    // Called once per parameter, in order; isFlag when it began with '-' (stripped).
    virtual void ParseParam(const std::string& param, bool isFlag, bool isLast);

    // Runs ParseParam over the parameters that follow the program name.
    void ParseArguments(const std::vector<std::string>& params);

    ShellCommand m_nShellCommand = FileNew;
    std::string m_strFileName;
};

// Parameters that CWinApp::ParseCommandLine reads in place of the process's own (for
// tests); an empty optional gives the process's back.
void AfxSetCommandLineParams(std::optional<std::vector<std::string>> params);
