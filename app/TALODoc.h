#pragma once
// CTALODoc: the program's document. The framework needs one, but it holds no data:
// every image lives in the view, so new, open and save change no picture, and the
// document is never modified. Opening a document reads no file: the view reads the
// picture, so that a file is opened once.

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
    // Refuses, with the framework's message, a file that cannot be read at all (none
    // there, a folder, a FIFO or device, no permission), so that no window opens for
    // it; opens nothing.
    bool OnOpenDocument(const char* path) override;

    TALO_DECLARE_COMMAND_TABLE()
};
