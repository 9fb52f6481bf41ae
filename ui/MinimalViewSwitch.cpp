/*
 * Moves between the main window and the minimal view, and records on close which one the user left
 * from, together with both windows' geometry. closeFromMinimalView sets the flag that saveOnClose
 * reads, so it must run before the main window's close calls saveOnClose.
 */
#include "ui/MinimalViewSwitch.h"

#include "app/Config.h"
#include "app/ConfigKeys.h"
#include "ui/MainWindowForm.h"
#include "ui/MinimumWindowPresenter.h"
#include "ui/VideoLabel.h"
#include "ui/WindowGeometry.h"

#include <QMainWindow>

MinimalViewSwitch::MinimalViewSwitch(QMainWindow& mainWindow, MinimumWindowPresenter& minimalView,
    const MainWindowForm& form, Config* config)
    : mainWindow(mainWindow)
    , minimalView(minimalView)
    , form(form)
    , config(config)
{
}

void MinimalViewSwitch::showMinimalView()
{
    if (firstMinimize) {
        firstMinimize = false;
        restoreMinimalViewGeometry(&minimalView, &mainWindow, form.imageLabel, config);
    }
    minimalView.show();
    if (mainWindow.isVisible())
        mainWindow.hide();
}

void MinimalViewSwitch::showMainWindow()
{
    minimalView.hide();
    mainWindow.showNormal();
}

void MinimalViewSwitch::closeFromMinimalView()
{
    // Set before closing, so saveOnClose, which runs as the main window closes, records false for
    // isClosedFromMainWindow.
    closingFromMinimalView = true;
    minimalView.close();
    mainWindow.close();
}

void MinimalViewSwitch::saveOnClose()
{
    config->setValue(ConfigKeys::isClosedFromMainWindow, !closingFromMinimalView);
    saveWindowGeometry(&mainWindow, &minimalView, config);
    // The application may end before the settings' deferred write would run.
    config->sync();
}
