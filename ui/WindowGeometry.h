#pragma once

class Config;
class QWidget;

// Saving and restoring the size and position of the main window and the minimal view in
// config.ini. A position that would leave a window out of reach of every screen (a monitor
// that has since been unplugged, a hand-edited value) is not applied. GUI thread only.

// "mainWindowSize" (default: the window's current size) and "mainWindowPosition".
void restoreMainWindowGeometry(QWidget* mainWindow, Config* config);

// "minimumWindowSize" and "minimumWindowPosition". Their defaults follow the preview: its size
// and screen position while the main window is visible, else the main window's size and no
// position.
void restoreMinimalViewGeometry(QWidget* minimalView, const QWidget* mainWindow,
    const QWidget* preview, Config* config);

// Both windows' sizes and positions, also for a minimal view that was never shown.
void saveWindowGeometry(const QWidget* mainWindow, const QWidget* minimalView, Config* config);
