/*
 * Picks a parent for message boxes by falling back from the active window to visible top-level
 * windows, preferring those that stay on top.
 */
#include "ui/DialogParent.h"

#include <QApplication>
#include <QWidget>

QWidget* dialogParent()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    // Both loops walk the same snapshot in the same order, so the first match wins.
    for (QWidget* widget : topLevels) {
        if (widget->isVisible() && widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return widget;
    }
    for (QWidget* widget : topLevels) {
        if (widget->isVisible() && widget->isWindow())
            return widget;
    }
    return nullptr;
}
