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

// Where the settings live: ~/.config/talo/talo.conf (under $XDG_CONFIG_HOME), where
// XDG users look for them.
inline constexpr const char* kRegistryKey = "talo";
inline constexpr const char* kProfileName = "talo";
// Where earlier versions kept them; read once and moved.
inline constexpr const char* kOldRegistryKey = "Local AppWizard-Generated Applications";
inline constexpr const char* kOldProfileName = "TALO";

// Moves the settings file of earlier versions to where the settings live now, unless
// settings are there already; the old file's folder goes when it is left empty.
void MoveOldSettings();
