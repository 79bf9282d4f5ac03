#include "app/TALO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>

#include "app/MainFrm.h"
#include "app/TALODoc.h"
#include "app/TALOView.h"
#include "framework/CommandLineInfo.h"
#include "framework/DocTemplate.h"
#include "framework/StandardIds.h"
#include "res/AboutDialogTemplate.h"
#include "res/Resource.h"

namespace {

constexpr unsigned kRecentFiles = 4;
constexpr int kShowActivated = 5;  // activate and show at the current size and place

}  // namespace

TALO_BEGIN_COMMAND_TABLE(CTALOApp, CWinApp)
    TALO_COMMAND(ID_APP_ABOUT, &CTALOApp::OnAppAbout)
    TALO_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    TALO_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
    TALO_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
TALO_END_COMMAND_TABLE()

// No name: the framework takes it from string 57344, "TALO".
CTALOApp::CTALOApp() = default;

CTALOApp::~CTALOApp() = default;

bool CTALOApp::InitInstance() {
    // Hosting of OLE controls and three-dimensional dialog controls serve the original
    // platform only; Qt draws its controls as they are.
    MoveOldSettings();
    SetRegistryKey(kRegistryKey);
    m_pszProfileName = kProfileName;
    LoadStdProfileSettings(kRecentFiles);

    AddDocTemplate(std::make_unique<CSingleDocTemplate>(IDR_MAINFRAME, TALO_RUNTIME_CLASS(CTALODoc),
                                                        TALO_RUNTIME_CLASS(CMainFrame), TALO_RUNTIME_CLASS(CTALOView))
                       .release());

    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    if (!ProcessShellCommand(commandLine)) return false;

    m_pMainWnd->ShowWindow(kShowActivated);
    m_pMainWnd->UpdateWindow();
    return true;
}

void MoveOldSettings() {
    const QString now = QSettings(kRegistryKey, kProfileName).fileName();
    const QString old = QSettings(kOldRegistryKey, kOldProfileName).fileName();
    if (QFileInfo::exists(now) || !QFileInfo(old).isFile()) return;
    QDir().mkpath(QFileInfo(now).absolutePath());
    // A rename keeps the file as it is, its permissions too.
    if (!QFile::rename(old, now)) return;
    QDir().rmdir(QFileInfo(old).absolutePath());  // only when empty
}

void CTALOApp::OnAppAbout() {
    CAboutDialog about;
    about.DoModal();
}

TALO_BEGIN_COMMAND_TABLE(CAboutDialog, CDialog)
TALO_END_COMMAND_TABLE()

CAboutDialog::CAboutDialog() : CDialog(GetAboutDialogTemplate()) {}

CAboutDialog::~CAboutDialog() = default;

void CAboutDialog::DoDataExchange(bool saveAndValidate) { CDialog::DoDataExchange(saveAndValidate); }
