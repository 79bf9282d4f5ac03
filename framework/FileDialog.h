#pragma once
// CFileDialog: the framework's modal dialog for choosing a file to open or a file
// name to save under. The filter text has the form "Name|patterns|Name|patterns||";
// patterns are separated by ';' and match letter case-insensitively, so "*.bmp"
// also offers PHOTO.BMP. DoModal returns IDOK (1) or IDCANCEL (2).
//
// Tests replace the dialog by a hook, which sees the dialog as configured and
// answers for the user (the overwrite question of a save dialog included) with
// the chosen path, or nothing for cancel.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// Flags that the dialog honours; others are accepted and ignored.
inline constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;
inline constexpr unsigned OFN_HIDEREADONLY = 0x4;

class CFileDialog {
public:
    struct Filter {
        std::string name;                   // as shown, e.g. "Bmp Files(*.bmp)"
        std::vector<std::string> patterns;  // e.g. {"*.bmp"}
    };
    using Hook = std::function<std::optional<std::string>(const CFileDialog&)>;

    CFileDialog(bool openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
                unsigned flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                QWidget* parent = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    int DoModal();
    // The chosen file's full path, as the file system names it.
    const std::string& GetPathName() const { return m_pathName; }

    bool IsOpenDialog() const { return m_open; }
    unsigned GetFlags() const { return m_flags; }
    const std::string& GetDefaultExt() const { return m_defaultExt; }
    const std::string& GetInitialFileName() const { return m_fileName; }
    const std::vector<Filter>& GetFilters() const { return m_filters; }
    // Whether the file name (without folder) matches one of the filter's patterns.
    bool MatchesFilter(std::size_t filterIndex, const std::string& fileName) const;

    static std::vector<Filter> ParseFilter(const char* filter);
    // Installs a hook in place of the real dialog; an empty hook restores it.
    static void SetHook(Hook hook);

private:
    std::optional<std::string> RunQtDialog() const;

    bool m_open;
    std::string m_defaultExt;
    std::string m_fileName;
    unsigned m_flags;
    std::vector<Filter> m_filters;
    QWidget* m_parent;
    std::string m_pathName;
};
