#include "framework/BackgroundWork.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <memory>
#include <thread>

#include "framework/FrameWnd.h"
#include "framework/WinApp.h"
#include "platform/JobProgress.h"

namespace {

constexpr int kProgressSteps = 1000;
constexpr int kRefreshMs = 50;

// The one running job: its progress, the widgets that show it, and its thread.
struct Running {
    talo::JobProgress progress;
    QPointer<QLabel> label;
    QPointer<QProgressBar> bar;
    QPointer<QTimer> timer;
    std::jthread thread;
    CBackgroundWork::AtExit atExit = CBackgroundWork::AtExit::Cancel;
    bool finished = false;  // the completion has run
};

std::unique_ptr<Running>& Current() {
    static std::unique_ptr<Running> current;
    return current;
}

QStatusBar* MainStatusBar() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (frame == nullptr || frame->GetMainWindow() == nullptr) return nullptr;
    return frame->GetMainWindow()->findChild<QStatusBar*>();
}

void ShowProgress(Running& job, const std::string& what) {
    QStatusBar* bar = MainStatusBar();
    if (bar == nullptr) return;
    job.label = new QLabel(QString::fromStdString(what), bar);
    job.bar = new QProgressBar(bar);
    job.bar->setRange(0, kProgressSteps);
    job.bar->setMaximumWidth(200);
    // No taller than the text beside it, so that the window's layout stays as it is.
    job.bar->setMaximumHeight(job.label->sizeHint().height());
    job.bar->setTextVisible(false);
    bar->addWidget(job.label);
    bar->addWidget(job.bar);
    job.timer = new QTimer(bar);
    QObject::connect(job.timer, &QTimer::timeout, job.bar, [&job] {
        const double fraction = job.progress.Fraction();
        if (fraction < 0 || job.bar.isNull()) return;  // a job of unknown length shows none
        job.bar->setValue(static_cast<int>(fraction * kProgressSteps));
    });
    job.timer->start(kRefreshMs);
}

void HideProgress(Running& job) {
    delete job.timer.data();
    delete job.bar.data();
    delete job.label.data();
}

}  // namespace

bool CBackgroundWork::Start(const std::string& what, std::function<void(talo::JobProgress&)> work,
                            std::function<void(bool cancelled)> done, QObject* context, AtExit atExit) {
    std::unique_ptr<Running>& current = Current();
    if (current && !current->finished) return false;
    if (current) current.reset();  // joins the last thread, long ended
    current = std::make_unique<Running>();
    Running* job = current.get();
    job->atExit = atExit;
    ShowProgress(*job, what);
    QPointer<QObject> guard(context);
    job->thread = std::jthread([job, work = std::move(work), done = std::move(done), guard]() mutable {
        {
            const talo::ScopedJob scope(&job->progress);
            try {
                work(job->progress);
            } catch (...) {
                // The job ends here; work tells its own failures, a cancel is told below.
            }
        }
        // Posted to the application, which outlives every window, so that the job always
        // ends; the completion itself only while its context is there.
        QMetaObject::invokeMethod(
            qApp,
            [job, done = std::move(done), guard] {
                HideProgress(*job);
                job->finished = true;
                if (!guard.isNull() && done) done(job->progress.IsCancelled());
            },
            Qt::QueuedConnection);
    });
    return true;
}

bool CBackgroundWork::IsRunning() {
    const std::unique_ptr<Running>& current = Current();
    return current && !current->finished;
}

void CBackgroundWork::CancelRunning() {
    if (IsRunning()) Current()->progress.Cancel();
}

void CBackgroundWork::CancelForExit() {
    if (IsRunning() && Current()->atExit == AtExit::Cancel) Current()->progress.Cancel();
}

void CBackgroundWork::WaitForIdle() {
    while (IsRunning()) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (IsRunning()) QThread::msleep(1);
    }
    if (Current()) Current().reset();
    // Outside the event loop (at the end, in tests) what Qt deletes later is deleted now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
