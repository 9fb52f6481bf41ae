#pragma once

#include <QPoint>

class QWidget;

// The global position of the middle of a widget's lower edge, where the icon buttons show their
// tooltip so that it does not cover the button itself.
QPoint toolTipPositionBelow(const QWidget& widget);
