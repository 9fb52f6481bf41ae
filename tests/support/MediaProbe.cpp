/*
 * Runs ffprobe with JSON output and turns its streams and packets arrays into plain structs, and
 * runs ffmpeg to decode a whole file to a null sink so that only its errors are collected. Each
 * call clears the last error first, and a failed tool run leaves its reason there.
 */
#include "MediaProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {

// ffprobe and ffmpeg read a few seconds of recording in well under this.
constexpr int toolTimeoutMs = 60000;

// ffprobe writes some numbers as JSON numbers and others as strings.
qint64 jsonInteger(const QJsonValue& value)
{
    // A missing field or a non-numeric string comes out as 0; for example "44100" becomes 44100.
    if (value.isString())
        return value.toString().toLongLong();
    return static_cast<qint64>(value.toDouble());
}

} // namespace

QJsonObject MediaProbe::probe(const QString& path, const QString& showOption)
{
    error.clear();
    QProcess ffprobe;
    // "-v error" limits stderr to real errors, so the failure text below holds only those.
    ffprobe.start("ffprobe", {"-v", "error", "-of", "json", showOption, path});
    // A run that times out or exits non-zero is killed and reaped before its stderr is read into
    // the error.
    if (!ffprobe.waitForFinished(toolTimeoutMs) || ffprobe.exitCode() != 0) {
        ffprobe.kill();
        ffprobe.waitForFinished(toolTimeoutMs);
        error = "ffprobe failed: " + QString::fromUtf8(ffprobe.readAllStandardError());
        return QJsonObject();
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(ffprobe.readAllStandardOutput(), &parseError);
    if (!document.isObject()) {
        error = "ffprobe output is not JSON: " + parseError.errorString();
        return QJsonObject();
    }
    return document.object();
}

QVector<MediaProbe::Stream> MediaProbe::streams(const QString& path)
{
    QVector<Stream> result;
    // After a failed probe the empty object has no "streams", so the result is empty; lastError()
    // tells this apart from a file that has no streams.
    for (const QJsonValue& value : probe(path, "-show_streams").value("streams").toArray()) {
        const QJsonObject object = value.toObject();
        Stream stream;
        stream.index = static_cast<int>(jsonInteger(object.value("index")));
        stream.codecType = object.value("codec_type").toString();
        stream.codecName = object.value("codec_name").toString();
        stream.profile = object.value("profile").toString();
        stream.width = static_cast<int>(jsonInteger(object.value("width")));
        stream.height = static_cast<int>(jsonInteger(object.value("height")));
        stream.sampleRate = static_cast<int>(jsonInteger(object.value("sample_rate")));
        stream.channels = static_cast<int>(jsonInteger(object.value("channels")));
        result.append(stream);
    }
    return result;
}

QVector<MediaProbe::Packet> MediaProbe::packets(const QString& path)
{
    QVector<Packet> result;
    for (const QJsonValue& value : probe(path, "-show_packets").value("packets").toArray()) {
        const QJsonObject object = value.toObject();
        Packet packet;
        packet.streamIndex = static_cast<int>(jsonInteger(object.value("stream_index")));
        packet.codecType = object.value("codec_type").toString();
        packet.pts = jsonInteger(object.value("pts"));
        packet.dts = jsonInteger(object.value("dts"));
        packet.size = static_cast<int>(jsonInteger(object.value("size")));
        // ffprobe's flags string begins with 'K' for a key packet.
        packet.isKey = object.value("flags").toString().startsWith('K');
        result.append(packet);
    }
    return result;
}

QString MediaProbe::decodeErrors(const QString& path)
{
    error.clear();
    QProcess ffmpeg;
    // -nostdin keeps ffmpeg from reading the test's input, and "-f null -" decodes everything
    // while discarding the output, so stderr holds only decode errors.
    ffmpeg.start("ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(toolTimeoutMs)) {
        ffmpeg.kill();
        ffmpeg.waitForFinished(toolTimeoutMs);
        error = "ffmpeg did not finish";
        return error;
    }
    QString lines = QString::fromUtf8(ffmpeg.readAllStandardError());
    // A failed run with no error text still returns a non-empty result, so a caller testing
    // isEmpty() never takes it for a clean decode.
    if (ffmpeg.exitCode() != 0 && lines.isEmpty())
        lines = "ffmpeg exited with " + QString::number(ffmpeg.exitCode());
    return lines;
}
