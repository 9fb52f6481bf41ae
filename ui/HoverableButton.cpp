/*
 * Tracks hover from Qt's hover events. It shows the button's own tooltip below it on enter, hides
 * it on leave, and emits a signal for each change.
 */
#include "ui/HoverableButton.h"

#include "ui/ToolTipPosition.h"

#include <QEvent>
#include <QToolTip>

HoverableButton::HoverableButton(QWidget* parent)
    : QPushButton(parent)
{
    // Hover enter and leave arrive only with this attribute; not every style turns it on.
    setAttribute(Qt::WA_Hover);
}

HoverableButton::~HoverableButton() = default;

void HoverableButton::setHoverToolTip(const QString& text)
{
    hoverToolTip = text;
}

QString HoverableButton::currentHoverToolTip() const
{
    return hoverToolTip;
}

bool HoverableButton::isHovered() const
{
    return hovered;
}

bool HoverableButton::event(QEvent* event)
{
    // The hovered flag drops a repeated enter or leave, so each hoverStart is followed by exactly
    // one hoverEnd.
    if (event->type() == QEvent::HoverEnter && !hovered) {
        hovered = true;
        QToolTip::showText(toolTipPositionBelow(*this), hoverToolTip);
        emit hoverStart();
    } else if (event->type() == QEvent::HoverLeave && hovered) {
        hovered = false;
        QToolTip::hideText();
        emit hoverEnd();
    }
    // The base class still gets every event, the hover events included.
    return QPushButton::event(event);
}
