/*
 * Builds a QDialog from template data and runs it to a result. DoModal has BuildWindow make the
 * widgets, calls DoDataExchange with false before the modal loop and with true only after
 * acceptance, and turns Qt's result into IDOK or IDCANCEL. Geometry rests on base units measured
 * from the template's font, so the font must be settled before anything is sized. One modal hook
 * is shared by all dialogs and, when set, takes the place of exec.
 */
#include "framework/Dialog.h"

#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include "framework/DialogFrame.h"
#include "framework/IconResource.h"
#include "framework/ResourceTables.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"

TALO_IMPLEMENT_DYNAMIC(CDialog, CCmdTarget)

namespace {

// A function-local static exists from its first use, so a hook can be installed without regard to
// the order in which static objects are set up.
CDialog::ModalHook& InstalledModalHook() {
    static CDialog::ModalHook hook;
    return hook;
}

constexpr int kIconPixels = 32;  // a static icon control takes its icon's size

// Rounded a * b / c, as the base-unit conversion rounds.
int MulDiv(int a, int b, int c) { return static_cast<int>((std::int64_t{a} * b * 2 + c) / (std::int64_t{c} * 2)); }

QFont TemplateFont(const DialogTemplate& t) {
    QFont font(QString::fromUtf8(t.faceName));
    // Korean faces of the original platform are rarely installed; keep Hangul readable.
    if (!QFontDatabase::hasFamily(font.family())) {
        font.setFamilies({font.family(), QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR")});
    }
    font.setPointSize(t.pointSize);
    // Hinted at 9 points, Nanum Gothic's period leans into a comma ("1,0"); unhinted
    // it keeps its round shape.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

struct PixelRect {
    int x, y, width, height;
};

// With base units 7 by 15, 10 units across are 17.5 pixels and become 18, and 10 units down are
// 18.75 and become 19. Position and size are rounded separately.
PixelRect ToPixels(const DialogBaseUnits& units, int x, int y, int width, int height) {
    return {MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(width, units.x, 4), MulDiv(height, units.y, 8)};
}

}  // namespace

CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : m_template(dialogTemplate), m_parent(parent) {}

CDialog::~CDialog() = default;

void CDialog::SetModalHook(ModalHook hook) { InstalledModalHook() = std::move(hook); }

DialogBaseUnits CDialog::BaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average of 52 letters, halves rounded up, in whole numbers: a width of 390 gives 390 /
    // 26 = 15, then (15 + 1) / 2 = 8 for a true 7.5.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

std::unique_ptr<QDialog> CDialog::BuildWindow() const {
    QWidget* parent = m_parent;
    if (parent == nullptr && AfxGetMainWnd() != nullptr) parent = AfxGetMainWnd()->GetWidget();

    auto dialog = std::make_unique<QDialog>(parent);
    UseDialogFrame(*dialog);
    dialog->setWindowTitle(QString::fromUtf8(m_template.caption));
    dialog->setModal(true);
    const QFont font = TemplateFont(m_template);
    // Child controls inherit this font by default, so their text matches the units their
    // rectangles are computed from.
    dialog->setFont(font);
    const DialogBaseUnits units = BaseUnits(font);
    const PixelRect client = ToPixels(units, 0, 0, m_template.width, m_template.height);
    dialog->setFixedSize(client.width, client.height);

    QDialog* const window = dialog.get();
    for (std::size_t i = 0; i < m_template.controlCount; ++i) {
        const DialogControlTemplate& c = m_template.controls[i];
        const PixelRect r = ToPixels(units, c.x, c.y, c.width, c.height);
        QWidget* control = nullptr;
        switch (c.kind) {
            case DialogControlKind::StaticIcon: {
                auto* label = new QLabel(window);
                label->setPixmap(IconFromResource(c.iconResource).pixmap(kIconPixels, kIconPixels));
                label->setProperty("iconResource", c.iconResource);
                label->setGeometry(r.x, r.y, kIconPixels, kIconPixels);
                control = label;
                break;
            }
            case DialogControlKind::StaticText: {
                auto* label = new QLabel(QString::fromUtf8(c.text), window);
                // Left to itself, QLabel guesses the format and could render text that looks like
                // markup as rich text.
                label->setTextFormat(Qt::PlainText);
                label->setGeometry(r.x, r.y, r.width, r.height);
                control = label;
                break;
            }
            case DialogControlKind::PushButton: {
                auto* button = new QPushButton(QString::fromUtf8(c.text), window);
                button->setGeometry(r.x, r.y, r.width, r.height);
                button->setDefault((c.style & dialogstyle::BS_DEFPUSHBUTTON) != 0);
                // Buttons in a QDialog are auto-default unless told otherwise, and one with the
                // focus would then take the Enter key from the template's default button.
                button->setAutoDefault(false);
                if (c.id == IDOK) QObject::connect(button, &QPushButton::clicked, window, &QDialog::accept);
                if (c.id == IDCANCEL) QObject::connect(button, &QPushButton::clicked, window, &QDialog::reject);
                control = button;
                break;
            }
        }
        control->setProperty("dialogControlId", c.id);
        if ((c.style & dialogstyle::WS_TABSTOP) == 0) control->setFocusPolicy(Qt::NoFocus);
        // An explicit hide survives the showing of the parent, so a control without WS_VISIBLE
        // stays hidden when the dialog appears.
        control->setVisible((c.style & dialogstyle::WS_VISIBLE) != 0);
    }
    return dialog;
}

int CDialog::DoModal() {
    std::unique_ptr<QDialog> window = BuildWindow();
    if (!window) return -1;
    DoDataExchange(false);
    const ModalHook& hook = InstalledModalHook();
    if (hook) {
        hook(*this, *window);
    } else {
        window->exec();
    }
    // A QDialog's result starts as Rejected, so a hook that returns without accepting the window
    // yields IDCANCEL.
    const int result = window->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    // The window is closed but not yet destroyed here, so its controls can still be read.
    if (result == IDOK) DoDataExchange(true);
    return result;
}
