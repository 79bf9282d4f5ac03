#pragma once
// CDialog: a modal dialog built from a dialog template. Dialog units become pixels
// by the standard base-unit rule of the template's font: the horizontal base unit
// is the average width of "A".."Z" and "a".."z", the vertical one the font's height;
// x pixels = x * baseX / 4 and y pixels = y * baseY / 8, rounded.
//
// The button with id 1 (IDOK) ends the dialog with IDOK, the one with id 2, the
// Escape key and the close box with IDCANCEL. Tests replace the modal loop by a
// hook that receives the built window and closes it as a user would.

#include <functional>
#include <memory>

#include "framework/DialogTemplate.h"
#include "framework/core/CmdTarget.h"

class QDialog;
class QFont;
class QWidget;

struct DialogBaseUnits {
    int x;
    int y;
};

class CDialog : public CCmdTarget {
    TALO_DECLARE_DYNAMIC(CDialog)
public:
    using ModalHook = std::function<void(CDialog&, QDialog&)>;

    // The dialog keeps a reference to the template; parent null means the main window.
    explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~CDialog() override;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Builds the window, runs it modally and destroys it; IDOK, IDCANCEL, or -1 when
    // the window could not be built.
    virtual int DoModal();
    virtual void DoDataExchange(bool /*saveAndValidate*/) {}

    const DialogTemplate& GetTemplate() const { return m_template; }

    static DialogBaseUnits BaseUnits(const QFont& font);
    static void SetModalHook(ModalHook hook);

protected:
    std::unique_ptr<QDialog> BuildWindow() const;

    const DialogTemplate& m_template;
    QWidget* m_parent;
};
