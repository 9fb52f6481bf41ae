/*
 * Emits the start and the end of a drag from the left button's state on presses and releases, and
 * passes every event on.
 */
#include "ui/DragEventFilter.h"

#include <QMouseEvent>

DragEventFilter::DragEventFilter(QObject* parent)
    : QObject(parent)
{
}

DragEventFilter::~DragEventFilter() = default;

bool DragEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)
            emit onDragStart();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // On a release, buttons() holds the buttons that are still down. The drag therefore ends
        // only once the left button is no longer among them.
        if (!(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
            emit onDragEnd();
    }
    return QObject::eventFilter(watched, event);
}
