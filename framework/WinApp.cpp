#include "framework/WinApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QWidget>

#include <algorithm>

#include "framework/BackgroundWork.h"
#include "framework/CommandStrings.h"
#include "framework/DocTemplate.h"
#include "framework/FontSubstitutes.h"
#include "framework/FrameWnd.h"
#include "framework/QtTranslation.h"
#include "framework/RecentFileList.h"
#include "framework/StandardIds.h"
#include "framework/Wnd.h"

TALO_IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

TALO_BEGIN_COMMAND_TABLE(CWinApp, CCmdTarget)
    TALO_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
TALO_END_COMMAND_TABLE()

namespace {

CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp(const char* appName) {
    g_app = this;
    m_pszAppName = appName != nullptr ? std::string(appName) : LoadResourceString(AFX_IDS_APP_TITLE);
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app != nullptr ? g_app->m_pMainWnd : nullptr; }

int CWinApp::ExitInstance() {
    if (m_pRecentFileList) SaveStdProfileSettings();
    return 0;
}

bool CWinApp::OnIdle(long /*count*/) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->OnIdleUpdateCmdUI();
    return false;  // one pass is all there is to do
}

int CWinApp::Run() {
    QMetaObject::Connection idle;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { OnIdle(0); });
    }
    const int loopCode = QApplication::exec();
    QObject::disconnect(idle);
    // Work still running ends before the windows whose data it uses go: a save is
    // finished, the rest cancelled.
    CBackgroundWork::CancelForExit();
    CBackgroundWork::WaitForIdle();
    // The windows go while Qt is still there; their objects belong to whoever made them.
    if (m_pMainWnd != nullptr) m_pMainWnd->DestroyWindow();
    const int exitCode = ExitInstance();
    return loopCode != 0 ? loopCode : exitCode;
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd != nullptr && m_pMainWnd->GetWidget() != nullptr) {
        m_pMainWnd->GetWidget()->close();
        return;
    }
    QApplication::quit();
}

int TaloMain(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    InstallFontSubstitutes();
    InstallQtTranslation();

    CWinApp* app = AfxGetApp();
    if (app == nullptr) return 1;
    // Qt has taken its own options (-platform and the like) out of argv; the rest are
    // kept as the bytes given, since a file name need not be valid UTF-8.
    app->m_commandLineParams.assign(argv + std::min(argc, 1), argv + argc);
    QApplication::setApplicationName(QString::fromStdString(app->m_pszAppName));
    if (!app->InitInstance()) {
        if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
        app->ExitInstance();
        return 1;  // start-up failed: no window was shown
    }
    return app->Run();
}
