#include "framework/LockKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <utility>

#include "framework/X11LockKeys.h"

namespace {

// Watches key events: they toggle the followed state and tell when the real state
// may have changed, so the platform is asked only then.
class LockKeyWatcher : public QObject {
public:
    LockKeyState followed;
    bool stale = true;

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress: {
                const auto* key = static_cast<QKeyEvent*>(event);
                if (!key->isAutoRepeat()) Toggle(key->key());
                stale = true;
                break;
            }
            case QEvent::KeyRelease:
            case QEvent::ApplicationActivate:
            case QEvent::WindowActivate: stale = true; break;
            default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Toggle(int key) {
        if (key == Qt::Key_CapsLock) followed.caps = !followed.caps;
        if (key == Qt::Key_NumLock) followed.num = !followed.num;
        if (key == Qt::Key_ScrollLock) followed.scroll = !followed.scroll;
    }
};

struct LockKeyTracker {
    LockKeySource source;
    QPointer<LockKeyWatcher> watcher;  // a child of the application object, gone with it
    LockKeyState cached;
};

LockKeyTracker& Tracker() {
    static LockKeyTracker tracker;
    return tracker;
}

LockKeyWatcher* Watcher() {
    LockKeyTracker& t = Tracker();
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return nullptr;
    if (t.watcher.isNull()) {
        auto* watcher = new LockKeyWatcher;  // owned by app from here on
        watcher->setParent(app);
        app->installEventFilter(watcher);
        t.watcher = watcher;
    }
    return t.watcher;
}

}  // namespace

LockKeyState CurrentLockKeys() {
    LockKeyTracker& t = Tracker();
    if (t.source) return t.source();
    LockKeyWatcher* watcher = Watcher();
    if (watcher == nullptr) return {};
    if (!watcher->stale) return t.cached;
    watcher->stale = false;
    t.cached = watcher->followed;
    LockKeyState real;
    LockKeyState told;
    if (!ReadX11LockKeys(real, told)) return t.cached;
    // A lock that the keymap's indicators never show follows its key's presses.
    if (told.caps) t.cached.caps = real.caps;
    if (told.num) t.cached.num = real.num;
    if (told.scroll) t.cached.scroll = real.scroll;
    return t.cached;
}

LockKeySource SetLockKeySource(LockKeySource source) { return std::exchange(Tracker().source, std::move(source)); }
