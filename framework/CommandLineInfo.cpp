#include "framework/CommandLineInfo.h"

void CCommandLineInfo::ParseParam(const std::string& param, bool isFlag, bool /*isLast*/) {
    if (isFlag) return;
    // Only the first file name counts, as with the framework's standard parsing.
    if (!m_strFileName.empty()) return;
    m_strFileName = param;
    m_nShellCommand = FileOpen;
}

void CCommandLineInfo::ParseArguments(const std::vector<std::string>& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string& p = params[i];
        const bool isFlag = p.size() > 1 && p[0] == '-';
        ParseParam(isFlag ? p.substr(1) : p, isFlag, i + 1 == params.size());
    }
}
