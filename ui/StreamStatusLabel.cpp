/*
 * Shows the stream state as a small bold white badge whose text and background color follow
 * setState: green when on, orange while reconnecting and red when off.
 */
#include "ui/StreamStatusLabel.h"

#include "ui/LangKeys.h"

namespace {

// Pixel size and weight of the badge text: small, bold, readable over the picture.
constexpr int badgeFontPixelSize = 12;
constexpr int badgeFontWeight = 75;

}

StreamStatusLabel::StreamStatusLabel(QWidget* parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setWordWrap(false);
    QPalette textPalette = palette();
    // White text for every color group, so it reads the same when the window is inactive.
    textPalette.setBrush(QPalette::All, QPalette::WindowText, QBrush(QColor(255, 255, 255, 255), Qt::SolidPattern));
    setPalette(textPalette);
    QFont badgeFont = font();
    badgeFont.setPixelSize(badgeFontPixelSize);
    badgeFont.setWeight(badgeFontWeight);
    setFont(badgeFont);
}

StreamStatusLabel::~StreamStatusLabel() = default;

void StreamStatusLabel::setState(int newState)
{
    // A repeated state returns early, leaving the text, style and size untouched.
    if (newState == state)
        return;
    state = newState;
    applyState();
}

void StreamStatusLabel::applyState()
{
    switch (state) {
    case On:
        setText(LangKeys::tr("status.stream-on"));
        setStyleSheet(QStringLiteral("background-color: green; padding: 5px 0;"));
        break;
    case Reconnecting:
        setText(LangKeys::tr("status.stream-reconnection"));
        setStyleSheet(QStringLiteral("background-color: orange; padding: 5px 0;"));
        break;
    case Off:
        setText(LangKeys::tr("status.stream-off"));
        setStyleSheet(QStringLiteral("background-color: red; padding: 5px 0;"));
        break;
    // An unknown value keeps the previous text and color, though the size is still refitted.
    default:
        break;
    }
    adjustSize();
}
