/*
 * Reads an FLV recording by running ffprobe twice: once for each packet's codec type and dts, kept
 * in file order as tags, and once for the first video stream's width and height. A failed size
 * probe leaves the size at 0 without failing read; a failed packet probe or a recording without
 * packets fails it, with the reason in errorText. videoTimes and audioTimes split the tags by
 * kind.
 */
#include "FlvRecording.h"

#include <QProcess>

namespace {

// ffprobe reads a few seconds of recording in well under this.
constexpr int probeTimeoutMs = 30000;

} // namespace

bool FlvRecording::read(const QString& path)
{
    allTags.clear();
    pictureWidth = 0;
    pictureHeight = 0;
    QString packets;
    if (!runProbe({"-v", "error", "-show_entries", "packet=codec_type,dts", "-of", "csv=p=0",
                   path},
                  packets))
        return false;
    for (const QString& line : packets.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.trimmed().split(',');
        if (fields.size() < 2)
            continue;
        // Any codec type other than video counts as sound; the dts becomes the tag time in
        // milliseconds.
        allTags.append(Tag{fields[0] == "video", fields[1].toLongLong()});
    }
    QString streams;
    if (runProbe({"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                  "-of", "csv=p=0", path},
                 streams)) {
        const QStringList size = streams.trimmed().split(',');
        if (size.size() == 2) {
            pictureWidth = size[0].toInt();
            pictureHeight = size[1].toInt();
        }
    }
    if (allTags.isEmpty()) {
        errorText = "no packets in " + path;
        return false;
    }
    return true;
}

bool FlvRecording::runProbe(const QStringList& arguments, QString& output)
{
    QProcess probe;
    probe.start("ffprobe", arguments);
    // A probe still running after 30 s is killed and waited for, so no process outlives the call.
    if (!probe.waitForFinished(probeTimeoutMs)) {
        probe.kill();
        probe.waitForFinished();
        errorText = "ffprobe did not finish";
        return false;
    }
    output = QString::fromUtf8(probe.readAllStandardOutput());
    if (probe.exitCode() != 0) {
        errorText = "ffprobe failed: " + QString::fromUtf8(probe.readAllStandardError());
        return false;
    }
    return true;
}

QList<qint64> FlvRecording::videoTimes() const
{
    QList<qint64> times;
    for (const Tag& tag : allTags) {
        if (tag.isVideo)
            times.append(tag.timestampMs);
    }
    return times;
}

QList<qint64> FlvRecording::audioTimes() const
{
    QList<qint64> times;
    for (const Tag& tag : allTags) {
        if (!tag.isVideo)
            times.append(tag.timestampMs);
    }
    return times;
}
