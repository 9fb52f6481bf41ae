/*
 * Paints a test picture of the requested size: a gradient with a sharp colour step at 55% of the
 * height, eight colour bars, a filled circle, a frame and both diagonals, all placed as fractions
 * of the size.
 */
#include "SamplePicture.h"

#include <QLinearGradient>
#include <QPainter>

QImage samplePicture(const QSize& size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0.0, QColor(250, 250, 245));
    sky.setColorAt(0.55, QColor(120, 170, 220));
    sky.setColorAt(0.56, QColor(70, 110, 50));
    sky.setColorAt(1.0, QColor(20, 40, 20));
    painter.fillRect(picture.rect(), sky);

    const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue, Qt::black};
    // Integer division: at 100 pixels wide each bar is 12 wide and the right 4 columns keep the
    // gradient; at 640 each bar is 80.
    const int barWidth = size.width() / 8;
    for (int bar = 0; bar < 8; ++bar)
        painter.fillRect(bar * barWidth, size.height() * 3 / 4, barWidth, size.height() / 8, bars[bar]);

    painter.setBrush(QColor(255, 200, 40));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(size.width() * 3 / 4, size.height() / 5), size.height() / 10, size.height() / 10);
    painter.setPen(QPen(Qt::black, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(picture.rect().adjusted(1, 1, -2, -2));
    painter.drawLine(0, 0, size.width(), size.height());
    painter.drawLine(size.width(), 0, 0, size.height());
    return picture;
}
