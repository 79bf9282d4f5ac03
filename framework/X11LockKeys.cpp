/*
 * Reads the lock indicators from the X server through Xkb. ReadX11LockKeys fetches the lit bits
 * once, and NamedIndicator looks each lock up by name and pairs its bit with whether the keymap
 * can light it. Without X11, at build time or at run time, the result is false and both outputs
 * stay untouched.
 */
#include "framework/X11LockKeys.h"

#ifdef TALO_HAVE_X11

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace {

// The indicator called name: whether the keymap has it and may light it (some
// modifier, group or control drives it), and whether it is lit.
struct Indicator {
    bool drivable = false;
    bool lit = false;
};

Indicator NamedIndicator(Display* display, unsigned state, const char* name) {
    // True asks only for an existing atom: a name the server does not know gives None, and so an
    // indicator neither drivable nor lit.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return {};
    int index = -1;
    XkbIndicatorMapRec map{};
    // The index has to be 0 to 31 to select a bit of state; index 2, for example, tests 0x4.
    if (!XkbGetNamedIndicator(display, atom, &index, nullptr, &map, nullptr) || index < 0 || index >= 32) return {};
    const bool byModifier = map.which_mods != 0 && map.mods.mask != 0;
    const bool byGroup = map.which_groups != 0 && map.groups != 0;
    return {byModifier || byGroup || map.ctrls != 0, (state & (1u << index)) != 0};
}

}  // namespace

bool ReadX11LockKeys(LockKeyState& state, LockKeyState& told) {
    auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return false;
    unsigned indicators = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators) != Success) return false;
    const Indicator caps = NamedIndicator(display, indicators, "Caps Lock");
    const Indicator num = NamedIndicator(display, indicators, "Num Lock");
    const Indicator scroll = NamedIndicator(display, indicators, "Scroll Lock");
    state = {caps.lit, num.lit, scroll.lit};
    told = {caps.drivable, num.drivable, scroll.drivable};
    return true;
}

#else

bool ReadX11LockKeys(LockKeyState& /*state*/, LockKeyState& /*told*/) { return false; }

#endif
