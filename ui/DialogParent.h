#pragma once

class QWidget;

// The window a message box should belong to: the active window; else the first visible
// stays-on-top window (the minimal view); else the first visible top-level window; else none.
// GUI thread only.
QWidget* dialogParent();
