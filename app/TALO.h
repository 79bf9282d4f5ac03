#pragma once
// CTALOApp: the application object. InitInstance sets up the profile and the
// recent-file list, registers the one document type (document, main frame, view of
// resource 128) and carries out the command line. CAboutDialog is the about box.

#include "framework/Dialog.h"
#include "framework/WinApp.h"

class CTALOApp : public CWinApp {
public:
    CTALOApp();
    ~CTALOApp() override;

    bool InitInstance() override;
    // Shows the about box modally; its result is not used.
    void OnAppAbout();

    TALO_DECLARE_COMMAND_TABLE()
};

// The about box, from dialog template 100.
class CAboutDialog : public CDialog {
public:
    CAboutDialog();
    ~CAboutDialog() override;

    void DoDataExchange(bool saveAndValidate) override;

    TALO_DECLARE_COMMAND_TABLE()
};

// The profile's registry key: organisation of the settings.
inline constexpr const char* kRegistryKey = "Local AppWizard-Generated Applications";
