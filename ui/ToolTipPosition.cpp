/*
 * Maps a widget's bottom-centre point to global screen coordinates for tooltips.
 */
#include "ui/ToolTipPosition.h"

#include <QWidget>

QPoint toolTipPositionBelow(const QWidget& widget)
{
    return widget.mapToGlobal(QPoint(widget.width() / 2, widget.height()));
}
