#pragma once
// The lock keys' real state from the X server's keyboard indicators. Kept apart:
// X11's headers define names (KeyPress, None) that clash with Qt's.

#include "framework/LockKeys.h"

// False when the program does not run on X11 or the server does not tell. A lock
// whose indicator the keymap never lights (Scroll Lock, on the usual keymaps) is
// left out of told: its state is then the caller's to follow.
bool ReadX11LockKeys(LockKeyState& state, LockKeyState& told);
