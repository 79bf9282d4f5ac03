#pragma once
// The frame of the program's message and about boxes: a caption with a close box,
// no minimise or maximise buttons, as window managers show a dialog when told so.

class QWidget;

// Call before the window is shown.
void UseDialogFrame(QWidget& dialog);
