#pragma once

#include <QLabel>
#include <QSize>

class QResizeEvent;

// The live preview: shows each picture scaled into the widget with its aspect ratio kept, the
// rest of the area left in the widget's own background colour, and can lay a centred message
// over it. Lives on the GUI thread.
class VideoLabel : public QLabel
{
    Q_OBJECT

public:
    explicit VideoLabel(QWidget* parent = nullptr);
    ~VideoLabel() override;

    void setVideoSize(const QSize& size);
    void setPixmap(const QPixmap& pixmap);
    void clearPicture();
    void showMessage(const QString& text);
    void hideMessage();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMessageLayout();
    void styleMessageLabel();
    void fitToArea(const QSize& area);

    QSize videoSize{0, 0};
    QLabel* messageLabel = nullptr;
    QLabel* pictureLabel = nullptr;
};
