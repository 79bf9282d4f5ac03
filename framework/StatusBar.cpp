#include "framework/StatusBar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <algorithm>

#include "framework/CommandStrings.h"
#include "framework/FrameWnd.h"

TALO_IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

constexpr int kPanePadding = 10;  // pixels around an indicator's text

// Prompts (status tips) reach the frame's window; they go into the message pane, where
// the idle text is, so that both begin at the same place.
class PromptFilter : public QObject {
public:
    PromptFilter(CStatusBar& bar, QObject* parent) : QObject(parent), m_bar(bar) {}

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::StatusTip) return false;
        m_bar.SetMessageText(static_cast<QStatusTipEvent*>(event)->tip().toStdString());
        // Stops the event here: QMainWindow would otherwise show the tip as a temporary message of
        // the bar, covering the normal panes. An empty tip brings the idle text back through
        // SetMessageText.
        return true;
    }

private:
    CStatusBar& m_bar;
};

QString IdleText() { return QString::fromStdString(LoadResourceString(AFX_IDS_IDLEMESSAGE)); }

// A pane as wide as its widest text while the window has room, so that it keeps its
// width while its text changes or is off. In a window too narrow for every pane's
// text (a small or HiDPI screen) panes narrow, and their texts end in an ellipsis
// rather than widen the window past the screen.
class PaneLabel : public QLabel {
public:
    PaneLabel(QWidget* parent, const QString& widest) : QLabel(parent), m_widest(widest) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setAlignment(Qt::AlignCenter);
    }
    // Measured with the font the pane paints with, which the status bar and the
    // application's font settle only after the pane is made.
    QSize sizeHint() const override { return {Width(), QLabel::sizeHint().height()}; }
    // A short pane (the zoom, a lock key) keeps its text whole; the long ones give way.
    QSize minimumSizeHint() const override {
        const int width = m_widest.size() <= kShortPaneCharacters ? Width() : std::min(Width(), kNarrowestPane);
        return {width, QLabel::minimumSizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const QString full = text();
        const QString shown = fontMetrics().elidedText(full, Qt::ElideRight, contentsRect().width());
        if (shown == full) {
            QLabel::paintEvent(event);
            return;
        }
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.drawText(contentsRect(), Qt::AlignCenter, shown);
    }

private:
    int Width() const {
        return fontMetrics().horizontalAdvance(m_widest) + frameWidth() * 2 + margin() * 2 + kPanePadding;
    }

    static constexpr int kNarrowestPane = 40;
    static constexpr qsizetype kShortPaneCharacters = 12;
    QString m_widest;
};

QLabel* MakePane(QStatusBar* bar, const QString& widest) { return new PaneLabel(bar, widest); }

}  // namespace

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar() = default;

bool CStatusBar::Create(CWnd* parent, unsigned long style, unsigned id) {
    auto* frame = dynamic_cast<CFrameWnd*>(parent);
    // The bar and the event filter both hang on the main window, so the frame's window must exist
    // already.
    if (frame == nullptr || frame->GetMainWindow() == nullptr) return false;
    auto* bar = new QStatusBar(frame->GetMainWindow());
    bar->setObjectName(QStringLiteral("StatusBar%1").arg(id));
    AttachWidget(bar);
    if (!AttachToFrame(parent, style, id)) {
        DestroyWindow();
        return false;
    }
    frame->GetMainWindow()->setStatusBar(bar);
    frame->GetMainWindow()->installEventFilter(new PromptFilter(*this, bar));  // owned by bar
    bar->setVisible((style & WS_VISIBLE) != 0);
    return true;
}

bool CStatusBar::SetIndicators(const unsigned* ids, int count) {
    QStatusBar* bar = GetStatusBarWidget();
    if (bar == nullptr || ids == nullptr || count < 0) return false;
    std::vector<Pane> panes;
    for (int i = 0; i < count; ++i) {
        const unsigned id = ids[i];
        std::string text = id != ID_SEPARATOR ? LoadResourceString(id) : std::string();
        // The new list is built completely before the old panes are touched, so an id without a
        // string leaves the bar as it was.
        if (id != ID_SEPARATOR && text.empty()) return false;
        panes.push_back({id, std::move(text), nullptr});
    }

    for (const Pane& old : m_panes) {
        // Qt may have deleted a label already, which the QPointer shows as null.
        if (old.label.isNull()) continue;
        bar->removeWidget(old.label);
        old.label->deleteLater();
    }
    m_panes = std::move(panes);
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        Pane& pane = m_panes[i];
        // A separator is the message pane only in first place; further on it becomes an empty
        // sunken pane, just the padding wide.
        if (i == 0 && pane.id == ID_SEPARATOR) {
            // The message pane: prompts and the idle text take turns in it.
            pane.label = new QLabel(IdleText(), bar);
            // Stretch 1 lets this pane take the spare width, while the permanent widgets stay at
            // the right end.
            bar->addWidget(pane.label, 1);
            continue;
        }
        pane.label = MakePane(bar, QString::fromStdString(pane.text));
        bar->addPermanentWidget(pane.label);
    }
    // Indicator labels are created blank, so their state is asked for at once.
    if (m_pDockSite != nullptr) OnUpdateCmdUI(m_pDockSite);
    return true;
}

unsigned CStatusBar::GetItemID(int index) const {
    if (index < 0 || index >= GetCount()) return 0;
    return m_panes[static_cast<std::size_t>(index)].id;
}

std::string CStatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    const Pane& pane = m_panes[static_cast<std::size_t>(index)];
    return pane.label.isNull() ? std::string() : pane.label->text().toStdString();
}

void CStatusBar::SetMessageText(const std::string& text) {
    // Without a message pane in first place the text is dropped.
    if (m_panes.empty() || m_panes[0].id != ID_SEPARATOR || m_panes[0].label.isNull()) return;
    m_panes[0].label->setText(text.empty() ? IdleText() : QString::fromStdString(text));
}

QStatusBar* CStatusBar::GetStatusBarWidget() const { return static_cast<QStatusBar*>(m_widget); }

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target) {
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& pane = m_panes[i];
        if (pane.id == ID_SEPARATOR || pane.label.isNull()) continue;
        CCmdUI ui(pane.id);
        const bool on = target->OnCmdMsg(pane.id, &ui) && ui.m_enabled;
        // A handler's text replaces the indicator's string, which then only sizes the pane.
        const std::string& text = ui.m_text ? *ui.m_text : pane.text;
        pane.label->setText(on ? QString::fromStdString(text) : QString());
    }
}
