#include "framework/RecentFileList.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <algorithm>

#include "framework/CommandStrings.h"

namespace {

// Marks the actions that UpdateMenu made, so the next update can take them away.
constexpr const char* kEntryProperty = "recentFileEntry";

QString Key(const std::string& prefix, int n) { return QString::fromStdString(prefix) + QString::number(n); }

// A path as text where it is UTF-8, else as its bytes: a file name need not be text,
// and must name the same file when read back.
QVariant ProfileValue(const std::string& path) {
    const QByteArray bytes = QByteArray::fromStdString(path);
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes) return text;
    return bytes;
}

}  // namespace

CRecentFileList::CRecentFileList(int size, std::string section, std::string entryPrefix)
    : m_size(std::max(size, 0)), m_section(std::move(section)), m_entryPrefix(std::move(entryPrefix)) {}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty() || m_size == 0) return;
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
    m_paths.insert(m_paths.begin(), path);
    if (m_paths.size() > static_cast<std::size_t>(m_size)) m_paths.resize(static_cast<std::size_t>(m_size));
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= GetCount()) return;
    m_paths.erase(m_paths.begin() + index);
}

void CRecentFileList::ReadList(QSettings& profile) {
    m_paths.clear();
    profile.beginGroup(QString::fromStdString(m_section));
    for (int n = 1; n <= m_size; ++n) {
        const QVariant value = profile.value(Key(m_entryPrefix, n));
        const std::string path = value.typeId() == QMetaType::QByteArray ? value.toByteArray().toStdString()
                                                                         : value.toString().toStdString();
        if (path.empty()) continue;
        if (std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end()) m_paths.push_back(path);
    }
    profile.endGroup();
}

void CRecentFileList::WriteList(QSettings& profile) const {
    profile.beginGroup(QString::fromStdString(m_section));
    profile.remove(QString());  // entries beyond the current count must not come back
    for (int n = 1; n <= GetCount(); ++n) {
        profile.setValue(Key(m_entryPrefix, n), ProfileValue(m_paths[static_cast<std::size_t>(n - 1)]));
    }
    profile.endGroup();
}

std::string CRecentFileList::MenuText(int index) const {
    // Ampersands in a path would become mnemonics; double them to show them as typed.
    std::string shown;
    for (const char c : (*this)[index]) {
        shown += c;
        if (c == '&') shown += '&';
    }
    return "&" + std::to_string(index + 1) + " " + shown;
}

void CRecentFileList::UpdateMenu(QMenu* menu, QAction* placeholder,
                                 const std::function<void(unsigned)>& onCommand) const {
    if (menu == nullptr || placeholder == nullptr) return;
    for (QAction* action : menu->actions()) {
        if (!action->property(kEntryProperty).isValid()) continue;
        menu->removeAction(action);
        action->deleteLater();
    }
    placeholder->setVisible(m_paths.empty());
    for (int i = 0; i < GetCount(); ++i) {
        auto* action = new QAction(QString::fromStdString(MenuText(i)), menu);
        const unsigned id = kRecentFileFirstCommand + static_cast<unsigned>(i);
        action->setProperty(kEntryProperty, i);
        action->setData(id);
        action->setStatusTip(QString::fromStdString(CommandPrompt(id)));  // highlighted, like every command
        QObject::connect(action, &QAction::triggered, menu, [onCommand, id] {
            if (onCommand) onCommand(id);
        });
        menu->insertAction(placeholder, action);
    }
}
