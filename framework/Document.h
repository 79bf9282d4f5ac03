#pragma once
// CDocument: the framework's document. It carries a path, a title and a modified
// flag, knows its views and its template, and serialises through an archive.
//
// Saving writes only to a file that the user chose as the target in the save dialog
// of that same command (Qt's dialog asks before an existing file is replaced): Save
// behaves as Save As, so neither the file behind a recent-file entry nor one named
// on the command line is ever written unasked.

#include <string>
#include <vector>

#include "framework/core/CmdTarget.h"

class CView;
class CDocTemplate;
class CArchive;

// Why the file at path cannot be opened for reading, in the words the open's message
// uses ("파일이 없습니다.", "일반 파일이 아닙니다.", ...); empty for a readable regular
// file. Looks at the file without opening it.
std::string OpenableFileProblem(const std::string& path);

class CDocument : public CCmdTarget {
    TALO_DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const char* path);
    virtual bool OnSaveDocument(const char* path);
    virtual void Serialize(CArchive& archive);
    virtual void DeleteContents() {}
    // Asks for a target in the save dialog and saves there; false when cancelled or failed.
    virtual bool DoSave(const char* suggestedPath, bool replace = true);

    // The framework's save commands.
    void OnFileSave();
    void OnFileSaveAs();

    const std::string& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const std::string& path, bool addToRecentFiles = true);
    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const std::string& title);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CView* sender);

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    void SetDocTemplate(CDocTemplate* docTemplate) { m_pDocTemplate = docTemplate; }

    TALO_DECLARE_COMMAND_TABLE()

protected:
    std::string m_strPathName;
    std::string m_strTitle;
    bool m_bModified = false;
    std::vector<CView*> m_views;
    CDocTemplate* m_pDocTemplate = nullptr;
};
