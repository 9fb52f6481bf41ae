#pragma once

#include "ui/FramelessHitTest.h"
#include "ui/MinimumWindowForm.h"

#include <QMainWindow>
#include <QPoint>

class CloseMinimalViewButton;
class DragEventFilter;
class HoverableButton;
class MuteButton;
class QBoxLayout;
class QMouseEvent;
class StreamStatusLabel;
class VideoLabel;

// The compact minimal view: a frameless window that stays on top and shows only the preview,
// with the start/stop, mute, back-to-main-window and exit buttons and the stream badge laid over
// the picture. It holds no stream state of its own: the main window presenter feeds it and
// answers its signals. It is moved by dragging the picture and resized from 8-pixel bands along
// its edges. Lives on the GUI thread.
class MinimumWindowPresenter : public QMainWindow
{
    Q_OBJECT

public:
    explicit MinimumWindowPresenter(QWidget* parent = nullptr);
    ~MinimumWindowPresenter() override;

    void setVideoSize(const QSize& size);
    void setPixmap(const QPixmap& pixmap);
    void clearPicture();
    void showMessage(const QString& text);
    void hideMessage();
    void setStreamState(int state);
    void setMuted(bool muted);
    void showStatus();

    // What a press at this screen position would do to the window: resize, move or nothing.
    FramelessHit hitTest(const QPoint& globalPosition) const;

signals:
    void isShown();
    void fullscreenCalled();
    void muteToggleCalled();
    void exitCalled();
    void streamStatusToggleCalled();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void handleDragStart();
    void handleDragEnd();
    void updateExitButtonStyle();
    void updateStreamStartStopButtonStyle();

private:
    void createVideoLabel();
    void createCloseViewButton();
    void createStatusLabel();
    void createMuteButton();
    void createStartStopButton();
    QBoxLayout* createExitColumn();
    void buildLayout(QBoxLayout* exitColumn);
    void askToExit();
    void watchWindowHandle();
    bool startSystemResizeOrMove(const QPoint& globalPosition);
    void showResizeCursor(const QPoint& globalPosition);

    MinimumWindowForm form;
    int streamState = 2;
    bool dragging = false;
    QPoint dragOffset{0, 0};
    CloseMinimalViewButton* closeViewButton = nullptr;
    HoverableButton* exitButton = nullptr;
    StreamStatusLabel* statusLabel = nullptr;
    HoverableButton* startStopButton = nullptr;
    MuteButton* muteButton = nullptr;
    VideoLabel* videoLabel = nullptr;
    DragEventFilter* dragFilter = nullptr;
};
