#include "framework/X11LockKeys.h"

#ifdef TALO_HAVE_X11

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace {

// Whether the indicator called name is lit; false when the keymap has no such indicator.
bool NamedIndicatorOn(Display* display, unsigned state, const char* name) {
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return false;
    int index = -1;
    if (!XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr) || index < 0 || index >= 32) {
        return false;
    }
    return (state & (1u << index)) != 0;
}

}  // namespace

bool ReadX11LockKeys(LockKeyState& state) {
    auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return false;
    unsigned indicators = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators) != Success) return false;
    state.caps = NamedIndicatorOn(display, indicators, "Caps Lock");
    state.num = NamedIndicatorOn(display, indicators, "Num Lock");
    state.scroll = NamedIndicatorOn(display, indicators, "Scroll Lock");
    return true;
}

#else

bool ReadX11LockKeys(LockKeyState& /*state*/) { return false; }

#endif
