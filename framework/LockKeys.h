#pragma once
// The state of the three lock keys for the status bar's panes. Where the platform
// tells it (X11's keyboard indicators that the keymap lights) the real state is read;
// elsewhere, and for a lock whose indicator the keymap never lights (Scroll Lock on
// the usual X keymaps), the state follows the lock key's presses seen by this
// program, starting off.

#include <functional>

struct LockKeyState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

LockKeyState CurrentLockKeys();

// Replaces the source of the state (empty: back to the platform's), for tests.
using LockKeySource = std::function<LockKeyState()>;
LockKeySource SetLockKeySource(LockKeySource source);
