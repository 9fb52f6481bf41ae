/*
 * Builds and runs the frameless, always-on-top minimal view: a preview label with a transparent
 * overlay of buttons and the stream badge stacked over it. The buttons only raise signals for the
 * main window presenter, which feeds pictures, messages, the stream state and the mute state back
 * through the setters. Moving and resizing go through an event filter on the native window handle,
 * installed at each show. A left press is hit-tested against the resize bands and the caption and
 * handed to the system's move or resize. When that fails, the drag filter's start and end signals
 * let mouseMoveEvent move the window by hand.
 */
#include "ui/MinimumWindowPresenter.h"

#include "ui/CloseMinimalViewButton.h"
#include "ui/DragEventFilter.h"
#include "ui/HoverableButton.h"
#include "ui/IconStyleSheet.h"
#include "ui/LangKeys.h"
#include "ui/MuteButton.h"
#include "ui/StreamStatusLabel.h"
#include "ui/VideoLabel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QWindow>

namespace {

// Width of the band along every edge from which the frameless window is resized.
constexpr int resizeBorder = 8;
// Side of the start/stop and mute buttons and of their icons.
constexpr int bottomButtonSide = 25;
// Side of the exit button and its icon: small, so that it is not pressed by mistake.
constexpr int exitButtonSide = 12;
// Distance of the button rows from the window's edges and between the buttons.
constexpr int rowGap = 10;
// Vertical room around the exit button, which lines it up with the badge's text.
constexpr int exitColumnPadding = 6;
const char* const previewStyleSheet = "background-color: rgb(86,86,86);";

// The cursor for each hit zone: each edge gets a one-way arrow, opposite corners share a diagonal,
// and the caption and the area outside the bands get the plain arrow.
Qt::CursorShape cursorForHit(FramelessHit hit)
{
    switch (hit) {
    case FramelessHit::Left:
    case FramelessHit::Right:
        return Qt::SizeHorCursor;
    case FramelessHit::Top:
    case FramelessHit::Bottom:
        return Qt::SizeVerCursor;
    case FramelessHit::TopLeft:
    case FramelessHit::BottomRight:
        return Qt::SizeFDiagCursor;
    case FramelessHit::TopRight:
    case FramelessHit::BottomLeft:
        return Qt::SizeBDiagCursor;
    case FramelessHit::Nowhere:
    case FramelessHit::Caption:
        break;
    }
    return Qt::ArrowCursor;
}

}

MinimumWindowPresenter::MinimumWindowPresenter(QWidget* parent)
    : QMainWindow(parent)
{
    // Created first, because createVideoLabel installs it on the window and connects its signals.
    dragFilter = new DragEventFilter(this);
    form.setupUi(this);
    setWindowTitle(LangKeys::tr("title.zuv-streamer"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    // The widgets are made before buildLayout, which places them; the exit column is built as
    // buildLayout's argument, after the other buttons.
    createVideoLabel();
    createCloseViewButton();
    createStatusLabel();
    createMuteButton();
    createStartStopButton();
    buildLayout(createExitColumn());
}

MinimumWindowPresenter::~MinimumWindowPresenter() = default;

void MinimumWindowPresenter::createVideoLabel()
{
    videoLabel = new VideoLabel(this);
    videoLabel->setObjectName(QStringLiteral("videoLabel"));
    videoLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    videoLabel->setStyleSheet(QString::fromLatin1(previewStyleSheet));
    videoLabel->setScaledContents(true);
    // Installed on the window rather than on the label, so a drag starts wherever a press reaches
    // the window.
    installEventFilter(dragFilter);
    connect(dragFilter, &DragEventFilter::onDragStart, this, &MinimumWindowPresenter::handleDragStart);
    connect(dragFilter, &DragEventFilter::onDragEnd, this, &MinimumWindowPresenter::handleDragEnd);
}

void MinimumWindowPresenter::createCloseViewButton()
{
    closeViewButton = new CloseMinimalViewButton(this);
    closeViewButton->setObjectName(QStringLiteral("closeViewButton"));
    // The back-to-main-window button only raises fullscreenCalled; the main window presenter
    // answers it.
    connect(closeViewButton, &QPushButton::clicked, this, &MinimumWindowPresenter::fullscreenCalled);
    closeViewButton->show();
}

void MinimumWindowPresenter::createStatusLabel()
{
    // Made without a parent and hidden; the layout adopts it in buildLayout, and showStatus
    // reveals it.
    statusLabel = new StreamStatusLabel();
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->hide();
}

void MinimumWindowPresenter::createMuteButton()
{
    // Also without a parent until buildLayout puts it in the bottom row; the four icons cover
    // sound on and sound off, each with a hover variant.
    muteButton = new MuteButton();
    muteButton->setObjectName(QStringLiteral("muteButton"));
    muteButton->setIcons(QStringLiteral("sound_on.png"), QStringLiteral("sound_on_hover.png"),
        QStringLiteral("sound_off.png"), QStringLiteral("sound_off_hover.png"),
        QSize(bottomButtonSide, bottomButtonSide));
    muteButton->setFixedSize(bottomButtonSide, bottomButtonSide);
    connect(muteButton, &QPushButton::clicked, this, &MinimumWindowPresenter::muteToggleCalled);
}

void MinimumWindowPresenter::createStartStopButton()
{
    startStopButton = new HoverableButton(this);
    startStopButton->setObjectName(QStringLiteral("startStopButton"));
    startStopButton->setFixedSize(bottomButtonSide, bottomButtonSide);
    startStopButton->setIconSize(QSize(bottomButtonSide, bottomButtonSide));
    connect(startStopButton, &QPushButton::clicked, this, &MinimumWindowPresenter::streamStatusToggleCalled);
    connect(startStopButton, &HoverableButton::hoverStart, this, &MinimumWindowPresenter::updateStreamStartStopButtonStyle);
    connect(startStopButton, &HoverableButton::hoverEnd, this, &MinimumWindowPresenter::updateStreamStartStopButtonStyle);
    // Sets the first icon and tooltip from the initial stream state, before any hover or state
    // change.
    updateStreamStartStopButtonStyle();
}

QBoxLayout* MinimumWindowPresenter::createExitColumn()
{
    auto* exitColumn = new QVBoxLayout();
    exitColumn->setContentsMargins(0, exitColumnPadding, 0, exitColumnPadding);
    exitButton = new HoverableButton(this);
    exitButton->setObjectName(QStringLiteral("exitButton"));
    exitButton->setFixedSize(exitButtonSide, exitButtonSide);
    exitButton->setIconSize(QSize(exitButtonSide, exitButtonSide));
    updateExitButtonStyle();
    connect(exitButton, &QPushButton::clicked, this, &MinimumWindowPresenter::askToExit, Qt::DirectConnection);
    connect(exitButton, &HoverableButton::hoverStart, this, &MinimumWindowPresenter::updateExitButtonStyle);
    connect(exitButton, &HoverableButton::hoverEnd, this, &MinimumWindowPresenter::updateExitButtonStyle);
    exitColumn->addWidget(exitButton);
    return exitColumn;
}

void MinimumWindowPresenter::buildLayout(QBoxLayout* exitColumn)
{
    auto* mainLayout = new QVBoxLayout();
    form.initialHorizontalLayout->addLayout(mainLayout, 1);
    auto* stackedLayout = new QStackedLayout();
    stackedLayout->setContentsMargins(0, 0, 0, 0);
    stackedLayout->setSpacing(0);
    // StackAll keeps the picture visible beneath the overlay; making the overlay (index 1) current
    // puts it on top, so its buttons get the presses.
    stackedLayout->setStackingMode(QStackedLayout::StackAll);
    mainLayout->addLayout(stackedLayout, 1);
    stackedLayout->addWidget(videoLabel);

    // The overlay is a plain transparent widget: presses that no button takes pass through it
    // to the window, where they start a drag.
    auto* overlay = new QWidget();
    overlay->setObjectName(QStringLiteral("overlay"));
    auto* overlayLayout = new QVBoxLayout(overlay);
    overlayLayout->setContentsMargins(0, 0, 0, 0);
    overlayLayout->setSpacing(rowGap);
    stackedLayout->addWidget(overlay);
    stackedLayout->setCurrentIndex(1);

    auto* topRow = new QHBoxLayout();
    // Right margin only: the badge sits against the left and top edges, while the exit button
    // keeps rowGap from the right edge.
    topRow->setContentsMargins(0, 0, rowGap, 0);
    topRow->setSpacing(rowGap);
    topRow->addWidget(statusLabel);
    topRow->addStretch();
    topRow->addLayout(exitColumn);
    overlayLayout->addLayout(topRow);
    // This stretch between the rows holds the top row at the top and the bottom row at the bottom
    // at any window height.
    overlayLayout->addStretch(1);

    auto* bottomRow = new QHBoxLayout();
    bottomRow->setContentsMargins(rowGap, 0, rowGap, rowGap);
    bottomRow->setSpacing(rowGap);
    bottomRow->addWidget(startStopButton);
    bottomRow->addWidget(muteButton);
    bottomRow->addStretch();
    // The stretch pushes the back button to the right end, away from start/stop and mute on the
    // left.
    bottomRow->addWidget(closeViewButton);
    overlayLayout->addLayout(bottomRow);
}

void MinimumWindowPresenter::setVideoSize(const QSize& size)
{
    videoLabel->setVideoSize(size);
}

void MinimumWindowPresenter::setPixmap(const QPixmap& pixmap)
{
    videoLabel->setPixmap(pixmap);
}

void MinimumWindowPresenter::clearPicture()
{
    videoLabel->clearPicture();
}

void MinimumWindowPresenter::showMessage(const QString& text)
{
    videoLabel->showMessage(text);
}

void MinimumWindowPresenter::hideMessage()
{
    videoLabel->hideMessage();
}

void MinimumWindowPresenter::setStreamState(int state)
{
    // The state is kept here as well as on the badge, because the start/stop icon is restyled on
    // hover with no new state.
    statusLabel->setState(state);
    streamState = state;
    updateStreamStartStopButtonStyle();
}

void MinimumWindowPresenter::setMuted(bool muted)
{
    muteButton->setMuted(muted);
}

void MinimumWindowPresenter::showStatus()
{
    statusLabel->show();
}

void MinimumWindowPresenter::updateExitButtonStyle()
{
    exitButton->setStyleSheet(iconStyleSheet(
        exitButton->isHovered() ? QStringLiteral("close_hover.png") : QStringLiteral("close.png")));
}

void MinimumWindowPresenter::updateStreamStartStopButtonStyle()
{
    // Stop icon and stop tooltip while the stream runs or reconnects, because a press then stops
    // it; play in every other state. The hover flag picks the _hover variant, and hoverStart and
    // hoverEnd call this again.
    const bool streamRunsOrReconnects = streamState == StreamStatusLabel::On || streamState == StreamStatusLabel::Reconnecting;
    const bool hovered = startStopButton->isHovered();
    QString iconFile;
    if (streamRunsOrReconnects) {
        startStopButton->setHoverToolTip(LangKeys::tr("button.stop-stream"));
        iconFile = hovered ? QStringLiteral("stop_hover.png") : QStringLiteral("stop.png");
    } else {
        startStopButton->setHoverToolTip(LangKeys::tr("button.start-stream"));
        iconFile = hovered ? QStringLiteral("play_hover.png") : QStringLiteral("play.png");
    }
    startStopButton->setStyleSheet(iconStyleSheet(iconFile));
}

void MinimumWindowPresenter::askToExit()
{
    QMessageBox prompt(this);
    prompt.setText(LangKeys::tr("prompt.exit"));
    QPushButton* exitChoice = prompt.addButton(LangKeys::tr("button.exit"), QMessageBox::AcceptRole);
    prompt.addButton(LangKeys::tr("button.not-exit"), QMessageBox::RejectRole);
    prompt.exec();
    // Escape and closing the box count as the reject button, so only this choice exits.
    if (prompt.clickedButton() == exitChoice)
        emit exitCalled();
}

void MinimumWindowPresenter::handleDragStart()
{
    dragging = true;
    // The pointer's position inside the window at the press; mouseMoveEvent keeps that point under
    // the pointer.
    dragOffset = mapFromGlobal(QCursor::pos());
}

void MinimumWindowPresenter::handleDragEnd()
{
    dragging = false;
}

void MinimumWindowPresenter::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging)
        move(pos() + event->pos() - dragOffset);
    QWidget::mouseMoveEvent(event);
}

bool MinimumWindowPresenter::event(QEvent* event)
{
    // The base class handles the event first; on Show the native handle is watched and isShown is
    // emitted.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Show) {
        watchWindowHandle();
        emit isShown();
    }
    return handled;
}

// Runs on every Show; windowHandle is null while no native window exists, and the check skips that
// case.
void MinimumWindowPresenter::watchWindowHandle()
{
    // The window handle sees every press before any child widget does, as the system's own
    // hit test would, so the resize bands work over the buttons and the picture alike.
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
}

FramelessHit MinimumWindowPresenter::hitTest(const QPoint& globalPosition) const
{
    FramelessHitTestInput input;
    input.windowRect = frameGeometry();
    input.pointer = globalPosition;
    input.border = resizeBorder;
    // A side counts as resizable only when its minimum and maximum sizes differ; equal limits fix
    // that side.
    input.widthResizable = minimumWidth() != maximumWidth();
    input.heightResizable = minimumHeight() != maximumHeight();
    input.maximized = isMaximized();
    // True only when QApplication::widgetAt finds the window itself under the pointer, not one of
    // its child widgets.
    input.pointerOnWindowSurface = QApplication::widgetAt(globalPosition) == this;
    return hitTestFrameless(input);
}

bool MinimumWindowPresenter::eventFilter(QObject* watched, QEvent* event)
{
    // Only the native handle's events are handled here; anything else goes to the base class.
    if (watched != windowHandle())
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouseEvent = static_cast<QMouseEvent*>(event);
        // A true result consumes the press once the system has taken the move or resize; false
        // lets it reach the widgets.
        if (mouseEvent->button() == Qt::LeftButton)
            return startSystemResizeOrMove(mouseEvent->globalPos());
    } else if (event->type() == QEvent::MouseMove) {
        auto* mouseEvent = static_cast<QMouseEvent*>(event);
        // Only hovering with no button held updates the cursor; moves during a press leave it
        // unchanged.
        if (mouseEvent->buttons() == Qt::NoButton)
            showResizeCursor(mouseEvent->globalPos());
    }
    return false;
}

bool MinimumWindowPresenter::startSystemResizeOrMove(const QPoint& globalPosition)
{
    // When the platform cannot do it, the press goes on to the widgets: the drag filter then
    // still moves the window.
    const FramelessHit hit = hitTest(globalPosition);
    if (hit == FramelessHit::Caption)
        return windowHandle()->startSystemMove();
    const Qt::Edges edges = edgesForHit(hit);
    // An empty edge set means the press is not on a resize band, and the press goes on untouched.
    if (edges)
        return windowHandle()->startSystemResize(edges);
    return false;
}

void MinimumWindowPresenter::showResizeCursor(const QPoint& globalPosition)
{
    const Qt::CursorShape shape = cursorForHit(hitTest(globalPosition));
    // The cursor is set only when the shape changes, because this runs on every hover move.
    if (cursor().shape() != shape)
        setCursor(shape);
}
