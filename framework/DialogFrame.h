#pragma once
// The frame of the program's message and about boxes: a caption with a close box,
// no minimise or maximise buttons where the window manager follows the hints, and
// never left minimised where it does not.

class QWidget;

// Call before the window is shown.
void UseDialogFrame(QWidget& dialog);
