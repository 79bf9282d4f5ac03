#pragma once
// CWaitCursor: shows the busy cursor over the program's windows for the object's
// life, so that work which keeps the user waiting (loading, counting) is seen to run.
// Nested objects stack: the cursor comes back when the outermost one goes.

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_shown;
};
