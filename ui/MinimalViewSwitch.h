#pragma once

class Config;
class MainWindowForm;
class MinimumWindowPresenter;
class QMainWindow;

// Switching between the main window and the minimal view, and what the application remembers
// of both when it closes: which window it was closed from, and both windows' sizes and
// positions. The minimal view's saved geometry is applied at its first showing only. Lives on
// the GUI thread.
class MinimalViewSwitch
{
public:
    MinimalViewSwitch(QMainWindow& mainWindow, MinimumWindowPresenter& minimalView,
        const MainWindowForm& form, Config* config);

    void showMinimalView();
    void showMainWindow();
    void closeFromMinimalView();
    // Called as the main window closes.
    void saveOnClose();

private:
    QMainWindow& mainWindow;
    MinimumWindowPresenter& minimalView;
    const MainWindowForm& form;
    Config* config;
    bool closingFromMinimalView = false;
    bool firstMinimize = true;
};
