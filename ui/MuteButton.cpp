/*
 * Draws a mute toggle from four icon files, chosen by the muted flag and the hover state, and
 * keeps its tooltip in step. setIcons and setMuted store their input and call updateStyle at once.
 * The hover signals call it again, so every change of state redraws the icon.
 */
#include "ui/MuteButton.h"

#include "ui/IconStyleSheet.h"
#include "ui/LangKeys.h"

MuteButton::MuteButton(QWidget* parent)
    : HoverableButton(parent)
{
    updateStyle();
    // Direct connections restyle the button inside the hover signal itself, before the next paint.
    connect(this, &HoverableButton::hoverStart, this, &MuteButton::updateStyle, Qt::DirectConnection);
    connect(this, &HoverableButton::hoverEnd, this, &MuteButton::updateStyle, Qt::DirectConnection);
}

MuteButton::~MuteButton() = default;

void MuteButton::setIcons(const QString& unmutedIconFile, const QString& unmutedHoverIconFile,
    const QString& mutedIconFile, const QString& mutedHoverIconFile, const QSize& size)
{
    unmutedIcon = unmutedIconFile;
    unmutedHoverIcon = unmutedHoverIconFile;
    mutedIcon = mutedIconFile;
    mutedHoverIcon = mutedHoverIconFile;
    buttonIconSize = size;
    updateStyle();
}

void MuteButton::setMuted(bool isMutedNow)
{
    muted = isMutedNow;
    updateStyle();
}

bool MuteButton::isMuted() const
{
    return muted;
}

void MuteButton::updateStyle()
{
    if (size() != buttonIconSize) {
        setFixedSize(buttonIconSize);
        setIconSize(buttonIconSize);
    }
    const QString& iconFile = isHovered() ? (muted ? mutedHoverIcon : unmutedHoverIcon)
                                          : (muted ? mutedIcon : unmutedIcon);
    // The tooltip says what a click will do, not what the state is.
    setHoverToolTip(LangKeys::tr(muted ? "tooltip.unmute" : "tooltip.mute"));
    setStyleSheet(iconStyleSheet(iconFile));
}
