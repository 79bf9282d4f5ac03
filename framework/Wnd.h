#pragma once
// CWnd: a command target that owns one Qt widget. Windows of the framework (frame,
// view, bars, dialogs) derive from it; the widget is created by the derived class.

#include <memory>
#include <string>

#include "framework/core/CmdTarget.h"

class QWidget;
class CDocument;
class CDocTemplate;

// What the frame needs to build its client: the view's class and the document it shows.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

// The window-creation parameters handed to PreCreateWindow and OnCreate.
struct CREATESTRUCT {
    CCreateContext* lpCreateParams = nullptr;
    unsigned long style = 0;
    std::string lpszName;  // UTF-8 caption
};

class CWnd : public CCmdTarget {
    TALO_DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    QWidget* GetWidget() const { return m_widget; }
    void SetWindowText(const std::string& utf8);
    std::string GetWindowText() const;
    // Repaint request for the whole window; erase clears the background first.
    void Invalidate(bool erase = true);
    void ShowWindow(int showCommand);  // 0 hides, anything else shows
    void UpdateWindow();               // paints pending areas at once
    bool IsWindowVisible() const;
    virtual void DestroyWindow();

protected:
    // Takes ownership of the widget (deleted with this object unless Qt's parent owns it).
    void AttachWidget(QWidget* widget);

    QWidget* m_widget = nullptr;
};
