#include "framework/FileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "framework/DialogTemplate.h"

namespace {

CFileDialog::Hook& InstalledHook() {
    static CFileDialog::Hook hook;
    return hook;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i != text.size() && text[i] != separator) continue;
        parts.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return parts;
}

// "*.bmp" as a glob that ignores letter case: "*.[bB][mM][pP]".
QString CaseFreePattern(const std::string& pattern) {
    QString out;
    for (const QChar c : QString::fromStdString(pattern)) {
        if (c.isLetter() && c.toLower() != c.toUpper()) {
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
            continue;
        }
        out += c;
    }
    return out;
}

// A default extension such as "*.*" names no extension to append.
bool IsPlainExtension(const std::string& ext) { return !ext.empty() && ext.find_first_of("*?") == std::string::npos; }

}  // namespace

CFileDialog::CFileDialog(bool openFileDialog, const char* defaultExt, const char* fileName, unsigned flags,
                         const char* filter, QWidget* parent)
    : m_open(openFileDialog),
      m_defaultExt(defaultExt ? defaultExt : ""),
      m_fileName(fileName ? fileName : ""),
      m_flags(flags),
      m_filters(ParseFilter(filter)),
      m_parent(parent) {}

std::vector<CFileDialog::Filter> CFileDialog::ParseFilter(const char* filter) {
    std::vector<Filter> filters;
    if (filter == nullptr) return filters;
    const std::vector<std::string> parts = Split(filter, '|');
    // Name and patterns alternate; the list ends at the first empty name ("||").
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;
        Filter f{parts[i], {}};
        for (const std::string& p : Split(parts[i + 1], ';')) {
            if (!p.empty()) f.patterns.push_back(p);
        }
        filters.push_back(std::move(f));
    }
    return filters;
}

bool CFileDialog::MatchesFilter(std::size_t filterIndex, const std::string& fileName) const {
    if (filterIndex >= m_filters.size()) return false;
    const QString name = QString::fromStdString(fileName);
    for (const std::string& p : m_filters[filterIndex].patterns) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(QString::fromStdString(p)),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch()) return true;
    }
    return false;
}

void CFileDialog::SetHook(Hook hook) { InstalledHook() = std::move(hook); }

int CFileDialog::DoModal() {
    const Hook& hook = InstalledHook();
    std::optional<std::string> chosen = hook ? hook(*this) : RunQtDialog();
    if (!chosen || chosen->empty()) return IDCANCEL;
    m_pathName = std::move(*chosen);
    return IDOK;
}

std::optional<std::string> CFileDialog::RunQtDialog() const {
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Without "file must exist" a typed name is taken as it is, as the open command expects.
    dialog.setFileMode(QFileDialog::AnyFile);
    // With OFN_OVERWRITEPROMPT Qt's dialog asks before an existing file is chosen as target.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (m_flags & OFN_OVERWRITEPROMPT) == 0);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    if (IsPlainExtension(m_defaultExt)) dialog.setDefaultSuffix(QString::fromStdString(m_defaultExt));
    if (!m_fileName.empty()) dialog.selectFile(QFile::decodeName(m_fileName.c_str()));

    QStringList nameFilters;
    for (const Filter& f : m_filters) {
        QStringList globs;
        // A save dialog puts the first pattern's extension on the typed name, so it
        // must see the extension itself there, not a case-free glob of it.
        for (const std::string& p : f.patterns) globs << (m_open ? CaseFreePattern(p) : QString::fromStdString(p));
        nameFilters << QString::fromStdString(f.name) + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) +
                           QLatin1Char(')');
    }
    if (!nameFilters.isEmpty()) dialog.setNameFilters(nameFilters);

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return QFile::encodeName(QDir::toNativeSeparators(files.first())).toStdString();
}
