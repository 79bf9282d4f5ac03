#pragma once
// The lock keys' real state from the X server's keyboard indicators. Kept apart:
// X11's headers define names (KeyPress, None) that clash with Qt's.

#include "framework/LockKeys.h"

// False when the program does not run on X11 or the server does not tell.
bool ReadX11LockKeys(LockKeyState& state);
