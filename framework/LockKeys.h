#pragma once
// The state of the three lock keys for the status bar's panes. Where the platform
// tells it (X11's keyboard indicators) the real state is read; elsewhere the state
// follows the lock keys' presses seen by this program, starting all off.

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
