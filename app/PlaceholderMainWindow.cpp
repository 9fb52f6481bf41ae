#include "app/PlaceholderMainWindow.h"

#include "app/ConfigKeys.h"
#include "ui/LangKeys.h"

#include <QCloseEvent>

namespace {

// A comfortable first size for an empty window on any screen.
constexpr int initialWidth = 640;
constexpr int initialHeight = 480;

} // namespace

PlaceholderMainWindow::PlaceholderMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(LangKeys::tr("title.zuv-streamer") + ' ' + programVersion);
    resize(initialWidth, initialHeight);
}

void PlaceholderMainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}
