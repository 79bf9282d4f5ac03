#pragma once
// CDocTemplate: ties a resource id (menu, accelerators, icon, document string) to the
// run-time classes of a document, its frame and its view, and makes them.
// CSingleDocTemplate keeps exactly one document and one frame: new and open reuse
// the document in place, and only the first call creates the pair.

#include <memory>
#include <string>

#include "framework/core/CmdTarget.h"

class CDocument;
class CFrameWnd;

// The default title of a document that has no file.
inline constexpr const char* kUntitledTitle = "제목 없음";

class CDocTemplate : public CCmdTarget {
    TALO_DECLARE_DYNAMIC(CDocTemplate)
public:
    // Fields of the document string (the string resource with the template's id).
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    CDocTemplate(unsigned resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    unsigned GetResourceId() const { return m_nIDResource; }
    // False when the field is empty or missing.
    bool GetDocString(std::string& out, DocStringIndex index) const;

    // path null: a new, untitled document. Null result when making or opening failed;
    // the user has then been told why.
    virtual CDocument* OpenDocumentFile(const char* path) = 0;
    virtual void SetDefaultTitle(CDocument* document) = 0;
    // Destroys the frames and documents; the windows go before the Qt application does.
    virtual void CloseAllDocuments() = 0;

protected:
    std::unique_ptr<CDocument> CreateNewDocument();
    std::unique_ptr<CFrameWnd> CreateNewFrame(CDocument* document);
    // The views' first-show calls, then the frame's caption.
    void InitialUpdateFrame(CFrameWnd* frame, CDocument* document);

    unsigned m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    std::string m_strDocStrings;
};

class CSingleDocTemplate : public CDocTemplate {
    TALO_DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(unsigned resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                       const CRuntimeClass* viewClass);
    ~CSingleDocTemplate() override;

    CDocument* OpenDocumentFile(const char* path) override;
    void SetDefaultTitle(CDocument* document) override;
    void CloseAllDocuments() override;

    CDocument* GetDocument() const { return m_pOnlyDoc.get(); }
    CFrameWnd* GetFrame() const { return m_pFrame.get(); }

private:
    // Declared first so that the frame and its view go before the document they show.
    std::unique_ptr<CDocument> m_pOnlyDoc;
    std::unique_ptr<CFrameWnd> m_pFrame;
};
