#pragma once
// CArchive: the stream a document serialises through. It binds one open file and a
// direction; documents ask IsStoring to pick reading or writing.

#include "platform/File.h"

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    CArchive(CFile& file, Mode mode) : m_file(file), m_mode(mode) {}
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }
    CFile& GetFile() const { return m_file; }

private:
    CFile& m_file;
    Mode m_mode;
};
