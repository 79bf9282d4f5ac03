#pragma once
// CRecentFileList: the most recently opened documents, newest first, at most
// GetSize() of them. It is kept in the application's profile and shown in the File
// menu in place of the greyed placeholder item (command 57616): entry n carries
// command 57616 + n - 1. With no entries the placeholder stays.

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QSettings;

inline constexpr unsigned kRecentFileFirstCommand = 57616;  // ID_FILE_MRU_FILE1

class CRecentFileList {
public:
    explicit CRecentFileList(int size, std::string section = "Recent File List", std::string entryPrefix = "File");
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;

    int GetSize() const { return m_size; }
    int GetCount() const { return static_cast<int>(m_paths.size()); }
    const std::string& operator[](int index) const { return m_paths[static_cast<std::size_t>(index)]; }
    const std::vector<std::string>& GetPaths() const { return m_paths; }

    // Puts the path at the head, dropping an equal older entry and the oldest beyond the size.
    void Add(const std::string& path);
    void Remove(int index);

    void ReadList(QSettings& profile);
    void WriteList(QSettings& profile) const;

    // Rebuilds the entries of menu around placeholder (the item of command 57616):
    // one action per entry before it, the placeholder itself hidden while entries
    // exist. Choosing entry n calls onCommand(57616 + n - 1).
    void UpdateMenu(QMenu* menu, QAction* placeholder, const std::function<void(unsigned)>& onCommand) const;

    // The text of entry index (0-based) in the menu, "&1 /path/name" and so on.
    std::string MenuText(int index) const;

private:
    int m_size;
    std::string m_section;
    std::string m_entryPrefix;
    std::vector<std::string> m_paths;
};
