/*
 * Builds inputs the engine's tests share: the Error metatype registration, an address refusing
 * connections, and default microphone settings.
 */
#include "EngineTestSupport.h"

#include <QHostAddress>
#include <QTcpServer>

void registerEngineErrorMetaType()
{
    // A function-local static registers once, even across threads.
    static const int id = qRegisterMetaType<FFmpegRtmpStreamManager::Error>(
        "FFmpegRtmpStreamManager::Error");
    Q_UNUSED(id);
}

QString refusingUrl()
{
    quint16 port = 0;
    {
        QTcpServer probe;
        // The port is free again once the probe closes at the block's end.
        if (probe.listen(QHostAddress::LocalHost, 0))
            port = probe.serverPort();
    }
    return QString("rtmp://127.0.0.1:%1/live").arg(port);
}

AudioParams microphoneParams(int channels)
{
    AudioParams audio;
    audio.channelCount = channels;
    audio.sampleRate = 44100;
    audio.sampleSize = 16;
    audio.sampleType = QAudioFormat::SignedInt;
    audio.bitrate = 64000;
    return audio;
}
