#pragma once
// CTALODoc: the program's document. The framework needs one, but it holds no data:
// every image lives in the view, so new, open and save change no picture, and the
// document is never modified.

#include "framework/Document.h"

class CTALODoc : public CDocument {
    TALO_DECLARE_DYNCREATE(CTALODoc)
public:
    CTALODoc();
    ~CTALODoc() override;

    // Reads nothing and writes nothing.
    void Serialize(CArchive& archive) override;
    void AssertValid() const override;
    void Dump(std::ostream& out) const override;
    bool OnNewDocument() override;

    TALO_DECLARE_COMMAND_TABLE()
};
