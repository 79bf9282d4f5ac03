// CWinApp's document side: profile and recent files, document templates, the
// command line, and the framework's new, open and printer-setup commands.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>
#include <QString>

#include <optional>
#include <vector>

#include "framework/CommandLineInfo.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/FileDialog.h"
#include "framework/FrameWnd.h"
#include "framework/MessageBox.h"
#include "framework/Print.h"
#include "framework/RecentFileList.h"
#include "framework/WinApp.h"

#include "framework/BackgroundWork.h"
#include "framework/StandardIds.h"

namespace {

// Gives null both when there is no main window and when it is of another class, so one test serves
// the caller. The run-time class check is what makes the static_cast valid.
CFrameWnd* MainFrame() {
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || !main->IsKindOf(TALO_RUNTIME_CLASS(CFrameWnd))) return nullptr;
    return static_cast<CFrameWnd*>(main);
}

// An unset optional means no override; a set one counts even when its list is empty, so a caller
// can force a start without parameters.
std::optional<std::vector<std::string>>& CommandLineOverride() {
    static std::optional<std::vector<std::string>> params;
    return params;
}

// Qt runs this from its application object's destructor, while widgets can still be destroyed. The
// null test covers a CWinApp object that is no longer there by then.
void CloseDocumentsAtQuit() {
    if (AfxGetApp() != nullptr) AfxGetApp()->CloseAllDocuments();
}

}  // namespace

void CWinApp::SetRegistryKey(const char* key) { m_pszRegistryKey = key != nullptr ? key : ""; }

std::unique_ptr<QSettings> CWinApp::OpenProfile() const {
    const std::string& organisation = m_pszRegistryKey.empty() ? m_pszAppName : m_pszRegistryKey;
    const std::string& name = m_pszProfileName.empty() ? m_pszAppName : m_pszProfileName;
    return std::make_unique<QSettings>(QString::fromStdString(organisation), QString::fromStdString(name));
}

// Dropping the old list first means that 0 leaves no list at all; the other recent-file methods
// here take that null as nothing to do.
void CWinApp::LoadStdProfileSettings(unsigned maxRecentFiles) {
    m_pRecentFileList.reset();
    if (maxRecentFiles == 0) return;
    m_pRecentFileList = std::make_unique<CRecentFileList>(static_cast<int>(maxRecentFiles));
    // The temporary QSettings lives only to the end of this statement, so the reference is good
    // just for the ReadList call.
    m_pRecentFileList->ReadList(*OpenProfile());
}

void CWinApp::SaveStdProfileSettings() {
    if (!m_pRecentFileList) return;
    const std::unique_ptr<QSettings> profile = OpenProfile();
    m_pRecentFileList->WriteList(*profile);
    profile->sync();
}

void CWinApp::AddToRecentFileList(const std::string& path) {
    if (!m_pRecentFileList) return;
    m_pRecentFileList->Add(path);
    UpdateRecentFileMenu();
}

void CWinApp::UpdateRecentFileMenu() {
    CFrameWnd* frame = MainFrame();
    if (frame == nullptr || !m_pRecentFileList) return;
    QAction* placeholder = frame->FindMenuAction(ID_FILE_MRU_FILE1);
    if (placeholder == nullptr) return;
    QMenu* menu = nullptr;
    for (QObject* owner : placeholder->associatedObjects()) {
        menu = qobject_cast<QMenu*>(owner);
        if (menu != nullptr) break;
    }
    // Entries go through the frame's command dispatch, which reports failures.
    m_pRecentFileList->UpdateMenu(menu, placeholder, [](unsigned id) {
        // The frame is looked up again because this runs on a later click, when the frame that
        // built the menu may be gone.
        if (CFrameWnd* target = MainFrame()) target->OnCommand(id);
    });
}

bool CWinApp::OnCmdMsg(unsigned id, CCmdUI* ui) {
    // With three entries, ids 57616 to 57618 are taken here and 57619 goes on to the command
    // tables. The null test must come first, as GetCount needs a list.
    const bool recentEntry = m_pRecentFileList && id >= ID_FILE_MRU_FILE1 &&
                             id < ID_FILE_MRU_FILE1 + static_cast<unsigned>(m_pRecentFileList->GetCount());
    if (!recentEntry) return CCmdTarget::OnCmdMsg(id, ui);
    // A document opened while work runs would change what the work is using.
    if (ui != nullptr) {
        ui->Enable(!CBackgroundWork::IsRunning());
        return true;
    }
    // While work runs, the entry does nothing but still counts as handled, since true is returned
    // either way.
    if (!CBackgroundWork::IsRunning()) OnOpenRecentFile(id);
    return true;
}

void CWinApp::OnOpenRecentFile(unsigned id) {
    if (!m_pRecentFileList || id < ID_FILE_MRU_FILE1) return;
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    if (index >= m_pRecentFileList->GetCount()) return;
    // A copy, so that the path stays valid if the list changes during the open.
    const std::string path = (*m_pRecentFileList)[index];
    if (OpenDocumentFile(path.c_str()) != nullptr) return;
    m_pRecentFileList->Remove(index);
    UpdateRecentFileMenu();
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    if (docTemplate == nullptr) return;
    // Registered with the first template only: one call closes the documents of every template,
    // whenever it was added.
    if (m_templates.empty()) qAddPostRoutine(CloseDocumentsAtQuit);
    m_templates.emplace_back(docTemplate);
}

CDocTemplate* CWinApp::GetDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front().get(); }

void CWinApp::CloseAllDocuments() {
    for (const std::unique_ptr<CDocTemplate>& t : m_templates) t->CloseAllDocuments();
}

void AfxSetCommandLineParams(std::optional<std::vector<std::string>> params) {
    CommandLineOverride() = std::move(params);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    if (CommandLineOverride()) {
        info.ParseArguments(*CommandLineOverride());
        return;
    }
    info.ParseArguments(m_commandLineParams);
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
        // OnFileNew returns nothing, so success is read from whether a main window exists
        // afterwards.
        case CCommandLineInfo::FileNew: OnFileNew(); return m_pMainWnd != nullptr;
        case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName.c_str()) != nullptr;
        case CCommandLineInfo::FileNothing: return true;
    }
    return false;
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
    CDocTemplate* docTemplate = GetDocTemplate();
    // Null is refused here although OnFileNew passes it to the template: there it asks for a new
    // document, here it is an open without a file.
    if (docTemplate == nullptr || path == nullptr) return nullptr;
    return docTemplate->OpenDocumentFile(path);
}

void CWinApp::OnFileNew() {
    CDocTemplate* docTemplate = GetDocTemplate();
    if (docTemplate != nullptr) docTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CFileDialog dialog(true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "모든 파일 (*.*)|*||");
    if (dialog.DoModal() != IDOK) return;
    OpenDocumentFile(dialog.GetPathName().c_str());
}

void CWinApp::OnFilePrintSetup() { AfxPrinterSetup(nullptr); }
