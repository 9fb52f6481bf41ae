/*
 * Emits onClicked for every mouse press on a watched object, whatever the button, and then passes
 * the event on.
 */
#include "ui/KeyPressEater.h"

#include <QEvent>

KeyPressEater::KeyPressEater(QObject* parent)
    : QObject(parent)
{
}

KeyPressEater::~KeyPressEater() = default;

bool KeyPressEater::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        emit onClicked();
    return QObject::eventFilter(watched, event);
}
