#include "app/TALODoc.h"

#include "framework/core/Archive.h"

TALO_IMPLEMENT_DYNCREATE(CTALODoc, CDocument)

TALO_BEGIN_COMMAND_TABLE(CTALODoc, CDocument)
TALO_END_COMMAND_TABLE()

CTALODoc::CTALODoc() = default;

CTALODoc::~CTALODoc() = default;

bool CTALODoc::OnNewDocument() { return CDocument::OnNewDocument(); }

void CTALODoc::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // Nothing to write: the document carries no data.
        return;
    }
    // Nothing to read either; the view keeps showing what it showed.
}

void CTALODoc::AssertValid() const { CDocument::AssertValid(); }

void CTALODoc::Dump(std::ostream& out) const { CDocument::Dump(out); }
