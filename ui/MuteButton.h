#pragma once

#include "ui/HoverableButton.h"

#include <QSize>
#include <QString>

// The microphone mute button: draws the mute state and the hover state with four icon files and
// tells in its tooltip what a click will do. A click does not change the state by itself; the
// owner listens to clicked() and answers with setMuted(). Lives on the GUI thread.
class MuteButton : public HoverableButton
{
public:
    explicit MuteButton(QWidget* parent = nullptr);
    ~MuteButton() override;

    void setIcons(const QString& unmutedIconFile, const QString& unmutedHoverIconFile,
        const QString& mutedIconFile, const QString& mutedHoverIconFile, const QSize& size);
    void setMuted(bool isMutedNow);
    bool isMuted() const;
    void updateStyle();

private:
    bool muted = false;
    QString unmutedIcon = QStringLiteral("volume-high.png");
    QString unmutedHoverIcon = QStringLiteral("volume-high_hover.png");
    QString mutedIcon = QStringLiteral("volume-muted.png");
    QString mutedHoverIcon = QStringLiteral("volume-muted_hover.png");
    QSize buttonIconSize{16, 16};
};
