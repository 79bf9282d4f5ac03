/*
 * Creates a document and its frame from run-time classes, handing the view class to the frame, and
 * for single-document use keeps that pair between calls. OpenDocumentFile obtains the document,
 * then the frame, then resets or loads the document, and only after success runs the views' first
 * update. The application's main-window pointer is shared state: it is set when the frame is made
 * and must be cleared before the frame is destroyed.
 */
#include "framework/DocTemplate.h"

#include "framework/Document.h"
#include "framework/FrameWnd.h"
#include "framework/MessageBox.h"
#include "framework/ResourceTables.h"
#include "framework/TellFailures.h"
#include "framework/View.h"
#include "framework/WinApp.h"

TALO_IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
TALO_IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

namespace {

// An object of a run-time class, or null when the class cannot make one of kind base.
template <typename T>
std::unique_ptr<T> CreateByClass(const CRuntimeClass* cls, const CRuntimeClass* base) {
    if (cls == nullptr || !cls->IsDerivedFrom(base)) return nullptr;
    // The class check above is what makes this downcast valid.
    return std::unique_ptr<T>(static_cast<T*>(cls->CreateObject()));
}

}  // namespace

CDocTemplate::CDocTemplate(unsigned resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {
    const char* strings = talo::res::FindString(resourceId);
    // With no string for the id the text stays empty, and GetDocString then answers false for
    // every field.
    if (strings != nullptr) m_strDocStrings = strings;
}

CDocTemplate::~CDocTemplate() = default;

// Skips one newline per preceding field. In "App\nDoc\n\nText", docName starts at 4 and gives
// "Doc", fileNewName is empty and gives false, filterName gives "Text", and filterExt runs out of
// newlines and gives false.
bool CDocTemplate::GetDocString(std::string& out, DocStringIndex index) const {
    out.clear();
    std::size_t start = 0;
    for (int field = 0; field < index; ++field) {
        start = m_strDocStrings.find('\n', start);
        if (start == std::string::npos) return false;
        ++start;
    }
    const std::size_t end = m_strDocStrings.find('\n', start);
    out = m_strDocStrings.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return !out.empty();
}

std::unique_ptr<CDocument> CDocTemplate::CreateNewDocument() {
    std::unique_ptr<CDocument> document = CreateByClass<CDocument>(m_pDocClass, TALO_RUNTIME_CLASS(CDocument));
    if (document) document->SetDocTemplate(this);
    return document;
}

std::unique_ptr<CFrameWnd> CDocTemplate::CreateNewFrame(CDocument* document) {
    std::unique_ptr<CFrameWnd> frame = CreateByClass<CFrameWnd>(m_pFrameClass, TALO_RUNTIME_CLASS(CFrameWnd));
    if (!frame) return nullptr;
    // The context lives on the stack, so its address is valid only during LoadFrame.
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = document;
    context.m_pNewDocTemplate = this;
    if (!frame->LoadFrame(m_nIDResource, &context)) return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document) {
    // A copy: a first-show call may not change the list, but nothing here relies on that.
    const std::vector<CView*> views = document->GetViews();
    // A frame that already has an active view keeps it, which matters when the pair is reused.
    if (frame->GetActiveView() == nullptr && !views.empty()) frame->SetActiveView(views.front());
    // A view that fails to show its document is told about; the document stays open.
    for (CView* view : views) AfxTellFailures([view] { view->OnInitialUpdate(); });
    // CDocument::SetTitle refreshes only the main window's caption; this call covers the given
    // frame even when it is not the main window.
    frame->OnUpdateFrameTitle();
}

CSingleDocTemplate::CSingleDocTemplate(unsigned resourceId, const CRuntimeClass* documentClass,
                                       const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, documentClass, frameClass, viewClass) {}

// Left to member destruction alone, the frame would go while m_pMainWnd still pointed at it.
CSingleDocTemplate::~CSingleDocTemplate() { CloseAllDocuments(); }

void CSingleDocTemplate::SetDefaultTitle(CDocument* document) {
    std::string title;
    if (!GetDocString(title, docName)) title = kUntitledTitle;
    document->SetTitle(title);
}

void CSingleDocTemplate::CloseAllDocuments() {
    CWinApp* app = AfxGetApp();
    // Cleared only when it names this frame, so a main window of another origin is left in place.
    if (app != nullptr && m_pFrame && app->m_pMainWnd == m_pFrame.get()) app->m_pMainWnd = nullptr;
    m_pFrame.reset();
    m_pOnlyDoc.reset();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path) {
    // Remembered so that a failure to make the frame discards the document only if this call made
    // it.
    const bool createdDocument = !m_pOnlyDoc;
    if (createdDocument) {
        m_pOnlyDoc = CreateNewDocument();
        if (!m_pOnlyDoc) {
            AfxMessageBox("새 문서를 만들 수 없습니다.", MB_ICONSTOP);
            return nullptr;
        }
    }
    CDocument* const document = m_pOnlyDoc.get();

    const bool createdFrame = !m_pFrame;
    if (createdFrame) {
        m_pFrame = CreateNewFrame(document);
        if (!m_pFrame) {
            AfxMessageBox("새 문서를 만들 수 없습니다.", MB_ICONSTOP);
            if (createdDocument) m_pOnlyDoc.reset();
            return nullptr;
        }
        CWinApp* app = AfxGetApp();
        // The first frame takes the main-window role before the document is loaded, so title
        // changes made below can already reach it.
        if (app != nullptr && app->m_pMainWnd == nullptr) {
            app->m_pMainWnd = m_pFrame.get();
            app->UpdateRecentFileMenu();
        }
    }

    const bool ready = [&] {
        if (path == nullptr) {
            SetDefaultTitle(document);
            return document->OnNewDocument();
        }
        if (!document->OnOpenDocument(path)) return false;
        // Reached only after a successful open, so a failed one changes neither path nor title and
        // adds no recent-file entry.
        document->SetPathName(path);
        return true;
    }();
    if (!ready) {
        // A pair made for this call goes again; a document that existed stays as it was.
        if (createdFrame) CloseAllDocuments();
        return nullptr;
    }
    // Runs after each successful new or open, so reused views receive OnInitialUpdate again and
    // must cope with repeated calls.
    InitialUpdateFrame(m_pFrame.get(), document);
    return document;
}
