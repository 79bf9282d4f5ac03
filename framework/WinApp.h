#pragma once
// CWinApp: the one application object. The entry routine (TaloMain) creates the Qt
// application, calls InitInstance, then runs the message loop while it returned true.
// It is the last stop of command routing.

#include <memory>
#include <string>
#include <vector>

#include "framework/core/CmdTarget.h"

class CWnd;
class CDocument;
class CDocTemplate;
class CRecentFileList;
class CCommandLineInfo;
class QSettings;

class CWinApp : public CCmdTarget {
    TALO_DECLARE_DYNAMIC(CWinApp)
public:
    // Without a name the application takes it from string 57344.
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    virtual bool InitInstance() = 0;
    virtual int ExitInstance();
    // Runs the message loop; returns the exit code.
    virtual int Run();
    // The loop is about to wait for events: brings the main frame's command states up to date.
    virtual bool OnIdle(long count);

    CWnd* m_pMainWnd = nullptr;
    std::string m_pszAppName;
    std::string m_pszRegistryKey;
    // The settings file's name under the registry key's folder; the application's
    // name while empty.
    std::string m_pszProfileName;
    // The parameters after the program name, as the bytes given (TaloMain sets them).
    std::vector<std::string> m_commandLineParams;

    // Settings and recent files.
    void SetRegistryKey(const char* key);
    // The settings file: organisation = registry key (the name while empty), application
    // = profile name. Everything the program keeps goes there, the recent files too.
    std::unique_ptr<QSettings> OpenProfile() const;
    void LoadStdProfileSettings(unsigned maxRecentFiles = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(const std::string& path);
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
    // Opens recent-file entry id - 57616 as the document; an entry that fails to open leaves the list.
    void OnOpenRecentFile(unsigned id);
    // Shows the recent-file list in the main frame's File menu.
    void UpdateRecentFileMenu();
    // The recent-file commands (57616 + n - 1 for entry n) before the command tables.
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    // Documents.
    void AddDocTemplate(CDocTemplate* docTemplate);  // takes ownership
    CDocTemplate* GetDocTemplate() const;
    void ParseCommandLine(CCommandLineInfo& info);
    bool ProcessShellCommand(CCommandLineInfo& info);
    virtual CDocument* OpenDocumentFile(const char* path);
    // Destroys every template's frames and documents (before the Qt application goes).
    void CloseAllDocuments();

    // The framework's standard commands that applications put in their tables.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();

    TALO_DECLARE_COMMAND_TABLE()

protected:
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

// The application object, set by CWinApp's constructor.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Entry routine: creates the Qt application from argc/argv, starts the application object.
int TaloMain(int argc, char** argv);
