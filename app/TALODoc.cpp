#include "app/TALODoc.h"

#include "framework/MessageBox.h"
#include "framework/core/Archive.h"

TALO_IMPLEMENT_DYNCREATE(CTALODoc, CDocument)

TALO_BEGIN_COMMAND_TABLE(CTALODoc, CDocument)
TALO_END_COMMAND_TABLE()

CTALODoc::CTALODoc() = default;

CTALODoc::~CTALODoc() = default;

bool CTALODoc::OnNewDocument() { return CDocument::OnNewDocument(); }

bool CTALODoc::OnOpenDocument(const char* path) {
    if (const std::string cause = OpenableFileProblem(path); !cause.empty()) {
        AfxMessageBox("문서를 열 수 없습니다.\n" + std::string(path) + "\n" + cause, MB_ICONSTOP);
        return false;
    }
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

void CTALODoc::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // Nothing to write: the document carries no data.
        return;
    }
    // Nothing to read either; the view keeps showing what it showed.
}

void CTALODoc::AssertValid() const { CDocument::AssertValid(); }

void CTALODoc::Dump(std::ostream& out) const { CDocument::Dump(out); }
