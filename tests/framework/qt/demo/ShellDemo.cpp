// The main frame alone, with its menu, toolbar and status bar and no view: for
// looking at the shell before the program's own application object takes over.
#include <memory>

#include "app/MainFrm.h"
#include "framework/WinApp.h"
#include "framework/core/StandardIds.h"
#include "res/Resource.h"

namespace {

// The commands the finished program handles in its view or application, here
// doing nothing, so that their items and buttons show enabled.
class CShellDemoApp : public CWinApp {
    TALO_DECLARE_COMMAND_TABLE()
public:
    void OnProgramCommand() {}

    bool InitInstance() override {
        m_frame = std::make_unique<CMainFrame>();
        if (!m_frame->LoadFrame(IDR_MAINFRAME, nullptr)) return false;
        m_pMainWnd = m_frame.get();
        m_frame->ShowWindow(5);
        m_frame->UpdateWindow();
        return true;
    }

    int ExitInstance() override {
        m_pMainWnd = nullptr;
        m_frame.reset();
        return CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<CMainFrame> m_frame;
};

TALO_BEGIN_COMMAND_TABLE(CShellDemoApp, CWinApp)
    TALO_COMMAND(ID_FILE_NEW, &CShellDemoApp::OnProgramCommand)
    TALO_COMMAND(ID_FILE_OPEN, &CShellDemoApp::OnProgramCommand)
    TALO_COMMAND(ID_FILE_SAVE, &CShellDemoApp::OnProgramCommand)
    TALO_COMMAND(ID_FILE_PRINT, &CShellDemoApp::OnProgramCommand)
    TALO_COMMAND(ID_APP_ABOUT, &CShellDemoApp::OnProgramCommand)
    TALO_COMMAND(ID_HISTOGRAM, &CShellDemoApp::OnProgramCommand)
TALO_END_COMMAND_TABLE()

CShellDemoApp theDemoApp;

}  // namespace

int main(int argc, char** argv) { return TaloMain(argc, argv); }
