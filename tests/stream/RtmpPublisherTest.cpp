/*
 * Publishes synthetic pictures and tone to a local RtmpTestServer through RTMPPublisher. It then
 * checks the server's FLV recording with MediaProbe and the publisher's log lines with LogCapture.
 * Broadcast feeds the publisher in the engine's order, sending before each picture the sound up to
 * that picture's time. The tests cover codec parameters, packet counts and stamps, and
 * reconnecting. They also cover the codes returned by connect and the sends: 5 for refused
 * publishing, 10061 when nothing listens, 10101 for an unparsable URL, and a code from the network
 * set once the server goes away.
 */
#include "tests/support/MediaProbe.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RtmpTestServer.h"
#include "SyntheticMedia.h"
#include "stream/RTMPPublisher.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

constexpr int sampleRate = 48000;
constexpr int audioBitrate = 64000;
constexpr int pictureIntervalMs = 40;
constexpr int samplesPerAudioCall = 480; // 10 ms, as the engine hands them over

// Drives one publisher like the engine does: pictures every 40 ms and the sound up to each
// picture's time, in 10 ms blocks.
class Broadcast
{
public:
    Broadcast(RTMPPublisher& publisher, int width, int height, bool withAudio)
        : publisher(publisher), width(width), height(height), withAudio(withAudio)
    {
        // Audio parameters are set only when there is sound, as mono at 48 kHz.
        publisher.setVideoParams(width, height, 800);
        if (withAudio)
            publisher.setAudioParams(sampleRate, 1, audioBitrate, 2);
        publisher.setHasAudio(withAudio);
    }

    // Sends the next picture and the sound before it; 0 or the first error code.
    int sendNextPicture()
    {
        const int pictureMs = pictures * pictureIntervalMs;
        // Sound goes first, so in stamp order it has reached the picture's time before the picture
        // is sent.
        const int code = sendSoundUntil(pictureMs);
        if (code != 0)
            return code;
        const QByteArray picture = SyntheticMedia::i420Picture(width, height, pictures);
        ++pictures;
        return publisher.sendVideo(picture.constData(), pictureMs);
    }

    int sendSoundUntil(int ms)
    {
        if (!withAudio)
            return 0;
        // Sends a block while its start time, floored to whole ms, is at most ms. For ms 40 that
        // is the blocks starting at 10, 20, 30 and 40 ms, so the sound reaches 50 ms.
        while (samplesSent * 1000 / sampleRate <= ms) {
            const QByteArray samples = SyntheticMedia::tone(sampleRate, samplesSent, samplesPerAudioCall);
            samplesSent += samplesPerAudioCall;
            const int code = publisher.sendAudio(samples.constData(), samplesPerAudioCall);
            if (code != 0)
                return code;
        }
        return 0;
    }

    int pictures = 0;

private:
    RTMPPublisher& publisher;
    int width;
    int height;
    bool withAudio;
    // samplesSent * 1000 is computed in 64 bits; as an int it would pass 2^31 after about 44.7 s
    // of sound at 48 kHz.
    qint64 samplesSent = 0;
};

class RtmpPublisherTest : public ::testing::Test
{
protected:
    QString recordingOf(RtmpTestServer& server, const QString& key)
    {
        // EXPECT rather than ASSERT: on a timeout the server's error log is printed and the path
        // is still returned.
        EXPECT_TRUE(server.waitForRecording(key)) << server.errorLog().toStdString();
        return server.recordedFlvPath(key);
    }

    // Keeps the packets whose codecType equals type, in their original order.
    static QVector<MediaProbe::Packet> ofType(const QVector<MediaProbe::Packet>& packets, const QString& type)
    {
        QVector<MediaProbe::Packet> result;
        for (const MediaProbe::Packet& packet : packets) {
            if (packet.codecType == type)
                result.append(packet);
        }
        return result;
    }

    MediaProbe probe;
};

TEST_F(RtmpPublisherTest, PublishedPicturesAndToneArriveAsBaselineH264AndAacLc)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    RTMPPublisher publisher;
    Broadcast broadcast(publisher, 320, 240, true);
    ASSERT_EQ(publisher.connect(server.url().toUtf8().constData(), "tone-and-pictures"), 0);
    constexpr int pictureCount = 75; // 3 s
    for (int index = 0; index < pictureCount; ++index)
        ASSERT_EQ(broadcast.sendNextPicture(), 0) << index;
    // Sound past the last picture, so that the pictures before it are released.
    ASSERT_EQ(broadcast.sendSoundUntil(pictureCount * pictureIntervalMs + 200), 0);
    publisher.disconnect();

    const QString path = recordingOf(server, "tone-and-pictures");
    const QVector<MediaProbe::Stream> streams = probe.streams(path);
    ASSERT_EQ(streams.size(), 2) << probe.lastError().toStdString();
    const auto video = std::find_if(streams.begin(), streams.end(), [](const auto& s) { return s.codecType == "video"; });
    const auto audio = std::find_if(streams.begin(), streams.end(), [](const auto& s) { return s.codecType == "audio"; });
    ASSERT_NE(video, streams.end());
    ASSERT_NE(audio, streams.end());
    EXPECT_EQ(video->codecName, "h264");
    EXPECT_EQ(video->profile, "Constrained Baseline");
    EXPECT_EQ(video->width, 320);
    EXPECT_EQ(video->height, 240);
    EXPECT_EQ(audio->codecName, "aac");
    EXPECT_EQ(audio->profile, "LC");
    EXPECT_EQ(audio->sampleRate, 48000);
    EXPECT_EQ(audio->channels, 1);

    const QVector<MediaProbe::Packet> packets = probe.packets(path);
    // The encoder holds the newest picture back (it needs the next picture's time), and the
    // publisher holds the newest coded one until the next arrives; every one before is there.
    const QVector<MediaProbe::Packet> pictures = ofType(packets, "video");
    ASSERT_EQ(pictures.size(), pictureCount - 2);
    int largestPicture = 0;
    for (int index = 0; index < pictures.size(); ++index) {
        // Picture n keeps the n * 40 ms stamp that Broadcast gave it.
        EXPECT_EQ(pictures[index].pts, index * pictureIntervalMs) << index;
        largestPicture = std::max(largestPicture, pictures[index].size);
    }
    EXPECT_TRUE(pictures.first().isKey);
    EXPECT_GT(largestPicture, 4096) << "pictures larger than one chunk test the announced chunk size";

    const QVector<MediaProbe::Packet> sound = ofType(packets, "audio");
    // 3200 ms of 48 kHz sound is 150 frames of 1024 samples, so this bound holds with up to 19
    // frames missing.
    ASSERT_GT(sound.size(), 130);
    for (int index = 0; index < sound.size(); ++index)
        ASSERT_EQ(sound[index].pts, static_cast<qint64>(index) * 1024 * 1000 / 48000) << index;

    qint64 previous = 0;
    for (const MediaProbe::Packet& packet : packets) {
        // The decoding stamps of all packets, audio and video mixed, must not decrease.
        EXPECT_GE(packet.dts, previous);
        previous = packet.dts;
    }
    EXPECT_EQ(probe.decodeErrors(path), QString());
}

TEST_F(RtmpPublisherTest, WithoutSoundEveryPictureIsWrittenAtOnce)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    RTMPPublisher publisher;
    Broadcast broadcast(publisher, 160, 120, false);
    ASSERT_EQ(publisher.connect(server.url().toUtf8().constData(), "pictures-only"), 0);
    for (int index = 0; index < 30; ++index) {
        ASSERT_EQ(broadcast.sendNextPicture(), 0);
        // Without sound, nothing waits in the video queue after a send.
        EXPECT_EQ(publisher.videoQueueSize(), 0);
    }
    publisher.disconnect();

    const QString path = recordingOf(server, "pictures-only");
    const QVector<MediaProbe::Packet> pictures = ofType(probe.packets(path), "video");
    // Only the picture the encoder holds back is missing.
    ASSERT_EQ(pictures.size(), 29);
    EXPECT_EQ(probe.decodeErrors(path), QString());
}

TEST_F(RtmpPublisherTest, SecondConnectionOfOnePublisherStartsItsSoundClockAgain)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    RTMPPublisher publisher;
    for (const char* key : {"first", "second"}) {
        // Each new Broadcast restarts its sample count at 0, while the publisher stays the same
        // object.
        Broadcast broadcast(publisher, 160, 120, true);
        ASSERT_EQ(publisher.connect(server.url().toUtf8().constData(), key), 0) << key;
        for (int index = 0; index < 10; ++index)
            ASSERT_EQ(broadcast.sendNextPicture(), 0);
        // Sound past the last picture (360 ms) releases the pictures and the sound before it; its
        // code is not checked.
        broadcast.sendSoundUntil(600);
        publisher.disconnect();
        const QVector<MediaProbe::Packet> sound = ofType(probe.packets(recordingOf(server, key)), "audio");
        ASSERT_FALSE(sound.isEmpty()) << key;
        // The second recording's sound must start at 0 too, rather than carry on from the first
        // connection.
        EXPECT_EQ(sound.first().pts, 0) << key;
    }
}

TEST_F(RtmpPublisherTest, RefusedPublishingIsAFailedStreamWithCode5)
{
    RtmpTestServer::Options options;
    options.denyPublish = true;
    RtmpTestServer server(options);
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    LogCapture log;
    RTMPPublisher publisher;
    // Only video parameters are set; the refusal shows as code 5 and as the log line about the
    // stream.
    publisher.setVideoParams(160, 120, 500);
    EXPECT_EQ(publisher.connect(server.url().toUtf8().constData(), "denied"), 5)
        << server.errorLog().toStdString();
    EXPECT_TRUE(log.contains("Failed to connect a stream"));
}

TEST_F(RtmpPublisherTest, NothingListeningIsConnectionRefused10061)
{
    quint16 port = 0;
    {
        RtmpTestServer server;
        ASSERT_TRUE(server.start()) << server.errorText().toStdString();
        // The server is destroyed at the end of this block, which leaves a port where nothing
        // listens.
        port = server.port();
    }
    struct Case
    {
        const char* scheme;
    };
    for (const char* scheme : {"rtmp", "rtmps"}) {
        LogCapture log;
        RTMPPublisher publisher;
        const QByteArray url = QString("%1://127.0.0.1:%2/live").arg(scheme).arg(port).toUtf8();
        EXPECT_EQ(publisher.connect(url.constData(), "nobody"), 10061) << scheme;
        EXPECT_TRUE(log.contains("Failed to connect to a server")) << scheme;
        // The URL itself parses; only the connection fails.
        EXPECT_FALSE(log.contains("Failed to setup Url")) << scheme;
    }
}

TEST_F(RtmpPublisherTest, UnparsableUrlIsReportedWith10101)
{
    const char* const urls[] = {"", "garbage", "rtmp://", "http//127.0.0.1/live",
                                "rtmp://127.0.0.1:1935/live tcUrl=rtmp://elsewhere/app"};
    for (const char* url : urls) {
        LogCapture log;
        RTMPPublisher publisher;
        EXPECT_EQ(publisher.connect(url, "key"), 10101) << url;
        EXPECT_TRUE(log.contains("Failed to setup Url")) << url;
    }
}

TEST_F(RtmpPublisherTest, ServerGoneInMidStreamFailsTheNextSendsWithANetworkCode)
{
    // Codes the engine treats as network errors.
    const std::set<int> networkCodes = {10050, 10051, 10052, 10053, 10054, 10057, 10058, 10060, 10101};
    // killed and stopped take the server away in two different ways, and either way must end in a
    // network code.
    for (const bool killed : {true, false}) {
        RtmpTestServer server;
        ASSERT_TRUE(server.start()) << server.errorText().toStdString();
        RTMPPublisher publisher;
        Broadcast broadcast(publisher, 160, 120, true);
        ASSERT_EQ(publisher.connect(server.url().toUtf8().constData(), "interrupted"), 0);
        for (int index = 0; index < 10; ++index)
            ASSERT_EQ(broadcast.sendNextPicture(), 0);
        if (killed)
            server.kill();
        else
            server.stop();

        // Sent at the real pace, the failure must show within a few seconds.
        constexpr int failureDeadlineMs = 5000;
        QElapsedTimer clock;
        clock.start();
        int code = 0;
        // Sends at the real pace, one picture per 40 ms sleep, until a send fails or 5 s pass.
        while (code == 0 && clock.elapsed() < failureDeadlineMs) {
            code = broadcast.sendNextPicture();
            QThread::msleep(pictureIntervalMs);
        }
        EXPECT_TRUE(networkCodes.count(code)) << "killed " << killed << " code " << code;
        // Records the code that was seen in the test output, separately for each way of stopping.
        RecordProperty(killed ? "codeWhenKilled" : "codeWhenStopped", code);
        // Once broken it stays broken, and quickly so.
        QElapsedTimer again;
        again.start();
        EXPECT_NE(broadcast.sendNextPicture(), 0);
        EXPECT_LT(again.elapsed(), 2000);
    }
}

} // namespace
