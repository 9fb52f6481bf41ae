#include "ui/CloseMinimalViewButton.h"

#include "ui/IconStyleSheet.h"
#include "ui/LangKeys.h"
#include "ui/ToolTipPosition.h"

#include <QEvent>
#include <QToolTip>

namespace {

// Side of the button and of its icon, the same as the other buttons of the minimal view.
constexpr int buttonSide = 25;

}

CloseMinimalViewButton::CloseMinimalViewButton(QWidget* parent)
    : QPushButton(parent)
{
    // Hover enter and leave arrive only with this attribute; not every style turns it on.
    setAttribute(Qt::WA_Hover);
    setFixedSize(buttonSide, buttonSide);
    setIconSize(QSize(buttonSide, buttonSide));
    updateStyle();
}

CloseMinimalViewButton::~CloseMinimalViewButton() = default;

bool CloseMinimalViewButton::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        const bool nowHovered = event->type() == QEvent::HoverEnter;
        if (nowHovered != hovered) {
            hovered = nowHovered;
            updateStyle();
        }
    }
    return QPushButton::event(event);
}

void CloseMinimalViewButton::updateStyle()
{
    const QString iconFile = hovered ? QStringLiteral("full_hover.png") : QStringLiteral("full_main.png");
    if (hovered)
        QToolTip::showText(toolTipPositionBelow(*this), LangKeys::tr("tooltip.show-main-window"));
    else
        QToolTip::hideText();
    setStyleSheet(iconStyleSheet(iconFile));
}
