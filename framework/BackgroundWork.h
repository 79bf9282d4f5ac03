#pragma once
// Long work off the user interface's thread: one job at a time for the whole program
// (a load, a save, a count). While it runs, the main window's status bar shows what
// is being done with a progress bar, the window repaints and its menus stay live;
// commands that would touch the job's data ask IsRunning and grey themselves. Cancel
// asks the job to stop at its next checkpoint (platform/JobProgress.h). When the job
// has ended, its completion runs on the user interface's thread, unless the context
// object went first.

#include <functional>
#include <string>

class QObject;

namespace talo {
class JobProgress;
}

class CBackgroundWork {
public:
    // What the program's end does with the job if it still runs: a load or a count is
    // cancelled; a save is waited for, since the user asked for the file.
    enum class AtExit { Cancel, Finish };

    // work runs on a thread of its own under a fresh JobProgress (which it may give a
    // total); what names it in the status bar. done(cancelled) follows on the UI
    // thread; cancelled is true when the job was cancelled, whatever work did then.
    // Exceptions out of work count as its end; work reports its own failures. False,
    // starting nothing, while another job runs.
    static bool Start(const std::string& what, std::function<void(talo::JobProgress&)> work,
                      std::function<void(bool cancelled)> done, QObject* context, AtExit atExit = AtExit::Cancel);
    static bool IsRunning();
    // Asks the running job to stop; nothing when none runs.
    static void CancelRunning();
    // Asks the running job to stop unless it was started to finish at the program's end.
    static void CancelForExit();
    // Blocks until no job runs and the last completion has run, handling the UI's
    // events meanwhile (for the program's end and for tests).
    static void WaitForIdle();
};
