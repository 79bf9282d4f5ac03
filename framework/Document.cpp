#include "framework/Document.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "framework/FileDialog.h"
#include "framework/FrameWnd.h"
#include "framework/MessageBox.h"
#include "framework/StandardIds.h"
#include "framework/View.h"
#include "framework/WinApp.h"
#include "framework/core/Archive.h"
#include "platform/File.h"
#include "platform/FileReplacement.h"

TALO_IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

TALO_BEGIN_COMMAND_TABLE(CDocument, CCmdTarget)
    TALO_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    TALO_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
TALO_END_COMMAND_TABLE()

namespace {

// Why a file cannot be opened, in the words the user reads.
std::string OpenFailureCause(const std::string& path) {
    const QFileInfo info(QFile::decodeName(path.c_str()));
    if (!info.exists()) return "파일이 없습니다.";
    if (info.isDir()) return "폴더입니다.";
    // A FIFO, device or socket: the file layer reads only what ends.
    if (!info.isFile()) return "일반 파일이 아닙니다.";
    if (!info.isReadable()) return "파일을 읽을 권한이 없습니다.";
    return "파일을 열지 못했습니다.";
}

void UpdateMainFrameTitle() {
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || !main->IsKindOf(TALO_RUNTIME_CLASS(CFrameWnd))) return;
    static_cast<CFrameWnd*>(main)->OnUpdateFrameTitle();
}

// Full paths, so that a recent-file entry still names the file from another folder.
// Worked on as bytes: a file name need not be valid UTF-8, and must still name its file.
// The path from the root, without "." parts. ".." stays: after a symbolic link it
// leads elsewhere than cutting the part before it would.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    std::filesystem::path out;
    for (const std::filesystem::path& part : error ? std::filesystem::path(path) : absolute) {
        if (part != "." && !part.empty()) out /= part;
    }
    return out.string();
}

std::string FileTitle(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

CDocument::CDocument() = default;

CDocument::~CDocument() {
    for (CView* view : m_views) view->SetDocument(nullptr);
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

std::string OpenableFileProblem(const std::string& path) {
    // The name's bytes, not its decoded text: a name need not be valid UTF-8.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    const bool readableKind = std::filesystem::is_regular_file(status) || std::filesystem::is_block_file(status);
    if (!error && readableKind && ::access(path.c_str(), R_OK) == 0) return std::string();
    return OpenFailureCause(path);
}

bool CDocument::OnOpenDocument(const char* path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) {
        AfxMessageBox("문서를 열 수 없습니다.\n" + std::string(path) + "\n" + OpenFailureCause(path), MB_ICONSTOP);
        return false;
    }
    DeleteContents();
    SetModifiedFlag(false);
    try {
        CArchive archive(file, CArchive::load);
        Serialize(archive);
    } catch (const CFileException&) {
        AfxMessageBox("문서를 읽는 중에 오류가 생겼습니다.\n" + std::string(path), MB_ICONSTOP);
        return false;
    }
    return true;
}

bool CDocument::OnSaveDocument(const char* path) {
    // Replaced as a whole, like every file the program writes: a failed save leaves the
    // old file, and a FIFO nobody reads is refused instead of freezing the window.
    CFileReplacement replacement;
    if (!replacement.Begin(path)) {
        AfxMessageBox("문서를 저장할 수 없습니다.\n" + std::string(path), MB_ICONSTOP);
        return false;
    }
    try {
        CArchive archive(replacement.File(), CArchive::store);
        Serialize(archive);
    } catch (const CFileException&) {
        AfxMessageBox("문서를 저장하는 중에 오류가 생겼습니다.\n" + std::string(path), MB_ICONSTOP);
        return false;
    }
    if (!replacement.Commit()) {
        AfxMessageBox("문서를 저장하는 중에 오류가 생겼습니다.\n" + std::string(path), MB_ICONSTOP);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CDocument::Serialize(CArchive& /*archive*/) {}

bool CDocument::DoSave(const char* suggestedPath, bool replace) {
    // The target always comes from the dialog: a path the document already has is
    // only offered there, never written without the user's choice.
    const std::string suggestion = suggestedPath != nullptr && *suggestedPath != '\0' ? suggestedPath : m_strTitle;
    CFileDialog dialog(false, nullptr, suggestion.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr);
    if (dialog.DoModal() != IDOK) return false;
    const std::string target = dialog.GetPathName();
    if (!OnSaveDocument(target.c_str())) return false;
    if (replace) SetPathName(target);
    return true;
}

void CDocument::OnFileSave() { DoSave(m_strPathName.c_str()); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

void CDocument::SetPathName(const std::string& path, bool addToRecentFiles) {
    m_strPathName = AbsolutePath(path);
    SetTitle(FileTitle(m_strPathName));
    if (addToRecentFiles && AfxGetApp() != nullptr) AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::SetTitle(const std::string& title) {
    m_strTitle = title;
    UpdateMainFrameTitle();
}

void CDocument::AddView(CView* view) {
    if (view == nullptr || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    m_views.push_back(view);
    view->SetDocument(this);
}

void CDocument::RemoveView(CView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    if (view != nullptr && view->GetDocument() == this) view->SetDocument(nullptr);
}

void CDocument::UpdateAllViews(CView* sender) {
    for (CView* view : m_views) {
        if (view != sender) view->OnUpdate(sender);
    }
}
