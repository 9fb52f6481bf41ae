#pragma once

#include <QList>
#include <QString>

// What arrived at the test server, read back from its FLV recording with ffprobe: the tags
// in file order with their time stamps, and the picture size of the video. Test thread only.
class FlvRecording
{
public:
    struct Tag
    {
        bool isVideo;
        qint64 timestampMs;
    };

    // False when ffprobe fails or finds no packets; error() says why.
    bool read(const QString& path);
    QString error() const { return errorText; }

    const QList<Tag>& tags() const { return allTags; }
    QList<qint64> videoTimes() const;
    QList<qint64> audioTimes() const;
    int width() const { return pictureWidth; }
    int height() const { return pictureHeight; }

private:
    bool runProbe(const QStringList& arguments, QString& output);

    QList<Tag> allTags;
    int pictureWidth = 0;
    int pictureHeight = 0;
    QString errorText;
};
