/*
 * Turns the application's windows into PNG screenshots. Each render function builds a window and
 * puts it into one state after another. For each state, settle shows and paints the window, it is
 * grabbed, and save writes the grab and prints one line per file. Results are combined with &=, so
 * one failed file makes the function return false while the later files are still written. Hover
 * states are forced with synthetic hover events, and the icon sheet loads the icon files from the
 * folder next to the executable.
 */
#include "ScreenshotScenes.h"

#include "SamplePicture.h"
#include "ui/CloseMinimalViewButton.h"
#include "ui/HoverableButton.h"
#include "ui/LangKeys.h"
#include "ui/MainWindowForm.h"
#include "ui/MinimumWindowPresenter.h"
#include "ui/MuteButton.h"
#include "ui/StreamStatusLabel.h"
#include "ui/VideoLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHoverEvent>
#include <QIcon>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QWindow>
#include <cstdio>

namespace {

// How long a shown window may take to be mapped and painted by the X server.
constexpr int exposeWaitMilliseconds = 3000;
// The picture size the sample camera delivers.
const QSize cameraSize(640, 480);

// Shows the window, then polls for up to exposeWaitMilliseconds until its native window exists and
// is exposed; the handle is checked for null because it may not exist yet. When the wait runs out
// the grab still happens and shows whatever was painted by then.
void settle(QWidget& window)
{
    window.show();
    window.raise();
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < exposeWaitMilliseconds
        && !(window.windowHandle() != nullptr && window.windowHandle()->isExposed()))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // A few more rounds, so that layouts and style sheets are applied before the grab.
    for (int round = 0; round < 10; ++round)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The file format follows the name's .png suffix; a failed write is printed and returned, but the
// caller goes on.
bool save(const QPixmap& picture, const QString& outputFolder, const char* name)
{
    const QString path = QDir(outputFolder).filePath(QString::fromLatin1(name));
    const bool saved = picture.save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED to write", qPrintable(path));
    return saved;
}

void sendHover(QWidget& widget, QEvent::Type type)
{
    // The old position (-1, -1) lies outside the widget, so the event reads as the cursor arriving
    // at (1, 1) or leaving; sendEvent delivers it at once, before settle paints.
    QHoverEvent hover(type, QPointF(1, 1), QPointF(-1, -1));
    QApplication::sendEvent(&widget, &hover);
}

// The texts, list items and picture the main window presenter gives the form.
void fillLikeThePresenter(QMainWindow& window, MainWindowForm& form)
{
    window.setWindowTitle(LangKeys::tr("title.zuv-streamer") + QStringLiteral(" 1.1.0.6"));
    form.videoDevicesLabel->setText(LangKeys::tr("label.video-devices"));
    form.resolutionsLabel->setText(LangKeys::tr("label.resolutions"));
    form.audioDevicesLabel->setText(LangKeys::tr("label.audio-devices"));
    form.volumeLabel->setText(LangKeys::tr("label.volume"));
    form.showStreamSettingsButton->setText(LangKeys::tr("button.show-stream-settings"));
    form.minimizeButton->setText(LangKeys::tr("button.minimal-view"));
    form.minimizeButton->setToolTip(LangKeys::tr("tooltip.minimal-view"));
    form.startStopStreamButton->setText(LangKeys::tr("button.start-stream"));
    // The empty first item stands for no camera, so index 1 selects the named camera and index 0
    // later gives the no-camera scene.
    form.videoDevicesComboBox->addItems({QStringLiteral(""), QStringLiteral("Synthetic test camera")});
    form.videoDevicesComboBox->setCurrentIndex(1);
    form.resolutionsComboBox->addItem(QStringLiteral("640 x 480"));
    form.audioDevicesComboBox->addItem(QStringLiteral("Synthetic tone microphone"));
    form.volumeSlider->setValue(80);
    form.imageLabel->setVideoSize(cameraSize);
    form.imageLabel->setPixmap(QPixmap::fromImage(samplePicture(cameraSize)));
}

}

bool renderMainWindowScenes(const QString& outputFolder)
{
    QMainWindow window;
    MainWindowForm form;
    form.setupUi(&window);
    fillLikeThePresenter(window, form);
    // As a child of the picture label, the badge sits over the picture's top-left corner.
    auto* badge = new StreamStatusLabel(form.imageLabel);
    badge->move(0, 0);
    badge->setState(StreamStatusLabel::On);
    badge->show();
    form.startStopStreamButton->setText(LangKeys::tr("button.stop-stream"));
    settle(window);
    bool saved = save(window.grab(), outputFolder, "main-window.png");

    window.resize(1000, 560);
    settle(window);
    saved &= save(window.grab(), outputFolder, "main-window-wide.png");

    // A 1 by 1 size is below what the window allows, so it is enlarged to its minimum and the grab
    // shows the tightest layout.
    window.resize(1, 1);
    settle(window);
    saved &= save(window.grab(), outputFolder, "main-window-smallest.png");

    badge->setState(StreamStatusLabel::Off);
    form.startStopStreamButton->setText(LangKeys::tr("button.start-stream"));
    form.muteButton->setMuted(true);
    form.videoDevicesComboBox->setCurrentIndex(0);
    form.imageLabel->clearPicture();
    form.imageLabel->showMessage(LangKeys::tr("msg.no-devices-selected"));
    window.resize(720, 570);
    settle(window);
    saved &= save(window.grab(), outputFolder, "main-window-no-camera.png");
    return saved;
}

bool renderMinimalViewScenes(const QString& outputFolder)
{
    MinimumWindowPresenter view;
    view.setStreamState(StreamStatusLabel::Off);
    view.setVideoSize(cameraSize);
    view.setPixmap(QPixmap::fromImage(samplePicture(cameraSize)));
    view.move(40, 40);
    settle(view);
    bool saved = save(view.grab(), outputFolder, "minimal-view.png");

    view.showStatus();
    view.setStreamState(StreamStatusLabel::On);
    view.setMuted(true);
    settle(view);
    saved &= save(view.grab(), outputFolder, "minimal-view-streaming-muted.png");

    view.setStreamState(StreamStatusLabel::Reconnecting);
    view.setMuted(false);
    // Each name must match a QPushButton child of the view, because the found pointer is
    // dereferenced; entering all four shows every hover icon in one grab.
    for (const char* name : {"startStopButton", "muteButton", "closeViewButton", "exitButton"})
        sendHover(*view.findChild<QPushButton*>(QString::fromLatin1(name)), QEvent::HoverEnter);
    settle(view);
    saved &= save(view.grab(), outputFolder, "minimal-view-reconnecting-hovered.png");
    // Grabs the whole screen (window 0), because a tooltip is a separate top-level window that the
    // view's own grab does not contain.
    saved &= save(view.screen()->grabWindow(0), outputFolder, "screen-with-tooltip.png");
    // The leave events restore the normal icons before the later scenes.
    for (const char* name : {"startStopButton", "muteButton", "closeViewButton", "exitButton"})
        sendHover(*view.findChild<QPushButton*>(QString::fromLatin1(name)), QEvent::HoverLeave);

    view.clearPicture();
    view.showMessage(LangKeys::tr("msg.no-devices-selected"));
    view.resize(80, 80);
    settle(view);
    saved &= save(view.grab(), outputFolder, "minimal-view-smallest.png");

    view.resize(200, 300);
    view.hideMessage();
    // clearPicture removed the picture, so it is set again for the tall view once the message is
    // hidden.
    view.setPixmap(QPixmap::fromImage(samplePicture(cameraSize)));
    settle(view);
    saved &= save(view.grab(), outputFolder, "minimal-view-tall.png");
    return saved;
}

// Each icon gets one row across three 36-pixel columns: the window background colour, a flat grey
// and a slice of the sample picture, so it is judged on light, mid and busy backgrounds.
bool renderIconSheet(const QString& outputFolder)
{
    struct IconAtSize {
        const char* file;
        int side;
    };
    const IconAtSize icons[] = {
        {"play", 25}, {"play_hover", 25}, {"stop", 25}, {"stop_hover", 25},
        {"sound_on", 25}, {"sound_on_hover", 25}, {"sound_off", 25}, {"sound_off_hover", 25},
        {"full_main", 25}, {"full_hover", 25}, {"close", 12}, {"close_hover", 12},
        {"volume-high", 16}, {"volume-high_hover", 16}, {"volume-muted", 16}, {"volume-muted_hover", 16},
        {"window-icon", 32},
    };
    // One row per icon, drawn at the size its button gives it, over the window's background,
    // the preview's grey and a busy picture; a second file shows the same magnified.
    constexpr int cell = 36;
    constexpr int magnification = 4;
    // 17 entries, so the sheet is 108 by 612 pixels.
    const int count = static_cast<int>(sizeof icons / sizeof icons[0]);
    const QImage picture = samplePicture(QSize(cell * 3, cell * count));
    QPixmap sheet(cell * 3, cell * count);
    QPainter painter(&sheet);
    painter.fillRect(0, 0, cell, sheet.height(), QApplication::palette().color(QPalette::Window));
    painter.fillRect(cell, 0, cell, sheet.height(), QColor(86, 86, 86));
    painter.drawImage(2 * cell, 0, picture, 2 * cell, 0, cell, sheet.height());
    const QString iconFolder = QApplication::applicationDirPath() + QStringLiteral("/icons/");
    for (int row = 0; row < count; ++row) {
        const int side = icons[row].side;
        const QIcon icon(iconFolder + QString::fromLatin1(icons[row].file) + QStringLiteral(".png"));
        const QPixmap pixmap = icon.pixmap(side, side);
        // Centred in each cell: a 25-pixel icon starts 5 pixels in, a 12-pixel one 12, a 16-pixel
        // one 10 and the 32-pixel window icon 2.
        for (int column = 0; column < 3; ++column)
            painter.drawPixmap(column * cell + (cell - side) / 2, row * cell + (cell - side) / 2, pixmap);
    }
    painter.end();
    bool saved = save(sheet, outputFolder, "icons.png");
    // Nearest-neighbour scaling turns each pixel into a 4 by 4 block (432 by 2448 in all), so
    // edges stay sharp for inspection.
    saved &= save(sheet.scaled(sheet.size() * magnification, Qt::IgnoreAspectRatio, Qt::FastTransformation),
        outputFolder, "icons-magnified.png");
    return saved;
}
