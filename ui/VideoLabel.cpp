#include "ui/VideoLabel.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QSpacerItem>

namespace {

// Pixel size of the message text over the preview.
constexpr int messageFontPixelSize = 14;
// Muted grey of the message text, readable on the grey preview background.
const QColor messageTextColour(134, 142, 142, 255);
// Size of the spacers that centre the message; they only need to be able to grow.
constexpr int spacerExtent = 10;

}

VideoLabel::VideoLabel(QWidget* parent)
    : QLabel(parent)
{
    buildMessageLayout();
    styleMessageLabel();
    clearPicture();
}

VideoLabel::~VideoLabel() = default;

void VideoLabel::buildMessageLayout()
{
    auto* verticalLayout = new QVBoxLayout();
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->setSpacing(0);

    messageLabel = new QLabel();
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setWordWrap(true);
    messageLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* leftSpacer = new QSpacerItem(spacerExtent, 0, QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* rightSpacer = new QSpacerItem(spacerExtent, 0, QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The picture is outside every layout: fitToArea alone gives it its geometry, and the
    // message, created later in the child order, stays painted above it.
    pictureLabel = new QLabel(this);
    pictureLabel->setObjectName(QStringLiteral("pictureLabel"));
    pictureLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    pictureLabel->setScaledContents(true);

    setLayout(verticalLayout);
    verticalLayout->addItem(new QSpacerItem(spacerExtent, spacerExtent, QSizePolicy::Fixed, QSizePolicy::Expanding));
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addItem(new QSpacerItem(spacerExtent, spacerExtent, QSizePolicy::Fixed, QSizePolicy::Expanding));
    horizontalLayout->addItem(leftSpacer);
    horizontalLayout->addWidget(messageLabel, 1);
    horizontalLayout->addItem(rightSpacer);
}

void VideoLabel::styleMessageLabel()
{
    messageLabel->hide();
    QFont font = messageLabel->font();
    font.setPixelSize(messageFontPixelSize);
    messageLabel->setFont(font);
    QPalette palette = messageLabel->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, messageTextColour);
    messageLabel->setPalette(palette);
}

void VideoLabel::setVideoSize(const QSize& size)
{
    videoSize = size;
    fitToArea(this->size());
}

void VideoLabel::setPixmap(const QPixmap& pixmap)
{
    pictureLabel->setPixmap(pixmap);
}

void VideoLabel::clearPicture()
{
    pictureLabel->clear();
    // At once, so that the last picture of a stopped camera does not linger until the next paint.
    pictureLabel->repaint();
}

void VideoLabel::showMessage(const QString& text)
{
    const QFontMetrics metrics(messageLabel->font());
    messageLabel->setMaximumWidth(metrics.boundingRect(text).width() + 1);
    messageLabel->setText(text);
    messageLabel->show();
}

void VideoLabel::hideMessage()
{
    messageLabel->hide();
}

void VideoLabel::resizeEvent(QResizeEvent* event)
{
    event->accept();
    fitToArea(event->size());
}

void VideoLabel::fitToArea(const QSize& area)
{
    const int videoWidth = videoSize.width();
    const int videoHeight = videoSize.height();
    if (videoWidth != 0 && videoHeight != 0) {
        const int heightFillingWidth = static_cast<int>(videoHeight * (static_cast<double>(area.width()) / videoWidth));
        const int widthFillingHeight = static_cast<int>(area.height() * (static_cast<double>(videoWidth) / videoHeight));
        if (heightFillingWidth > area.height()) {
            const int side = (area.width() - widthFillingHeight) / 2;
            pictureLabel->setContentsMargins(side, 0, side, 0);
        } else {
            const int band = (area.height() - heightFillingWidth) / 2;
            pictureLabel->setContentsMargins(0, band, 0, band);
        }
    }
    pictureLabel->resize(area);
    resize(area);
}
