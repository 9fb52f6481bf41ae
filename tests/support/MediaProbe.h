#pragma once

#include <QJsonObject>
#include <QString>
#include <QVector>

// Reads back what a test recorded, with ffprobe and ffmpeg (bounded in time). Any thread.
class MediaProbe
{
public:
    struct Stream
    {
        int index = -1;
        QString codecType; // "video" or "audio"
        QString codecName; // "h264", "aac"
        QString profile;   // "Constrained Baseline", "LC"
        int width = 0;
        int height = 0;
        int sampleRate = 0;
        int channels = 0;
    };

    struct Packet
    {
        int streamIndex = -1;
        QString codecType;
        qint64 pts = 0; // in the stream's time base (milliseconds for FLV)
        qint64 dts = 0;
        int size = 0;
        bool isKey = false;
    };

    // ffprobe -show_streams; empty on failure (see lastError()).
    QVector<Stream> streams(const QString& path);
    // ffprobe -show_packets; empty on failure.
    QVector<Packet> packets(const QString& path);
    // The raw JSON of ffprobe with the given show option ("-show_streams", "-show_packets").
    QJsonObject probe(const QString& path, const QString& showOption);
    // The error lines of `ffmpeg -v error -i <path> -f null -`: empty when the file decodes to
    // its end without an error. Sets lastError() when ffmpeg could not run.
    QString decodeErrors(const QString& path);

    QString lastError() const { return error; }

private:
    QString error;
};
