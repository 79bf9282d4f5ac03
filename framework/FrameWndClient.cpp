// The frame's client: the view of the creation context, made by its run-time class.
#include <QMainWindow>

#include "framework/Document.h"
#include "framework/FrameWnd.h"
#include "framework/View.h"

bool CFrameWnd::OnCreateClient(CREATESTRUCT* /*cs*/, CCreateContext* context) {
    if (context == nullptr || context->m_pNewViewClass == nullptr) return true;  // a frame without a view
    const CRuntimeClass* viewClass = context->m_pNewViewClass;
    if (!viewClass->IsDerivedFrom(TALO_RUNTIME_CLASS(CView))) return false;
    std::unique_ptr<CView> view(static_cast<CView*>(viewClass->CreateObject()));
    if (!view || !view->Create(this, context)) return false;

    QMainWindow* window = GetMainWindow();
    if (window == nullptr) return false;
    window->setCentralWidget(view->GetWidget());
    SetActiveView(view.get());
    // The window owns the view from here on, as the frame's other children are.
    view.release()->DeleteWithWindow();
    return true;
}
