/*
 * Keeps both windows' size and position in the config across runs. Each restore goes through
 * restoreGeometry, which applies the stored or default size first and then moves the window only
 * when the stored position is set and leaves at least 40 by 40 pixels on some screen's available
 * area. saveWindowGeometry writes all four keys back.
 */
#include "ui/WindowGeometry.h"

#include "app/Config.h"
#include "app/ConfigKeys.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace {

// A coordinate of -1 means "leave the position to the window system".
const QPoint unsetPosition(-1, -1);
// How much of a window must lie on a screen for the user to grab it again.
constexpr int minimumReachablePixels = 40;

// The window rectangle is clipped against each screen's available area in turn; a window starting
// 30 pixels left of a screen's right edge shows only 30 pixels of width there, so that screen does
// not count.
bool isReachable(const QPoint& position, const QSize& size)
{
    const QRect window(position, size);
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        const QRect visible = window.intersected(screen->availableGeometry());
        if (visible.width() >= minimumReachablePixels && visible.height() >= minimumReachablePixels)
            return true;
    }
    return false;
}

QSize storedSize(Config* config, const char* key, const QSize& defaultSize)
{
    const QSize size = config->value(key, defaultSize).toSize();
    // A stored size with a zero or negative side falls back to the default.
    return size.isValid() && !size.isEmpty() ? size : defaultSize;
}

void restoreGeometry(QWidget* window, Config* config, const char* sizeKey, const QSize& defaultSize,
    const char* positionKey, const QPoint& defaultPosition)
{
    const QSize size = storedSize(config, sizeKey, defaultSize);
    // The size is applied before the position test because reachability is judged with this size.
    window->resize(size);
    window->setBaseSize(size);
    const QPoint position = config->value(positionKey, defaultPosition).toPoint();
    if (position.x() == -1 || position.y() == -1)
        return;
    if (!isReachable(position, size)) {
        qInfo().noquote() << "Ignoring" << positionKey << "outside every screen:" << position.x()
                          << position.y();
        return;
    }
    window->move(position);
}

} // namespace

void restoreMainWindowGeometry(QWidget* mainWindow, Config* config)
{
    restoreGeometry(mainWindow, config, ConfigKeys::mainWindowSize, mainWindow->size(),
        ConfigKeys::mainWindowPosition, unsetPosition);
}

void restoreMinimalViewGeometry(QWidget* minimalView, const QWidget* mainWindow,
    const QWidget* preview, Config* config)
{
    const bool mainVisible = mainWindow->isVisible();
    const QSize defaultSize = mainVisible ? preview->size() : mainWindow->size();
    // The preview's top-left corner in screen coordinates.
    const QPoint defaultPosition = mainVisible ? preview->mapToGlobal(QPoint(0, 0)) : unsetPosition;
    restoreGeometry(minimalView, config, ConfigKeys::minimumWindowSize, defaultSize,
        ConfigKeys::minimumWindowPosition, defaultPosition);
}

void saveWindowGeometry(const QWidget* mainWindow, const QWidget* minimalView, Config* config)
{
    config->setValue(ConfigKeys::mainWindowSize, mainWindow->size());
    // pos() and move() both use the frame's position, so the saved value puts the window back
    // where it was.
    config->setValue(ConfigKeys::mainWindowPosition, mainWindow->pos());
    config->setValue(ConfigKeys::minimumWindowSize, minimalView->size());
    config->setValue(ConfigKeys::minimumWindowPosition, minimalView->pos());
}
