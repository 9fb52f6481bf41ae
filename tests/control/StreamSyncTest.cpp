#include "BroadcastFixture.h"

#include <QSet>
#include <QTest>

#include <algorithm>

namespace {

// A long broadcast, read back from the server's recording.
class StreamSyncTest : public BroadcastFixture
{
};

// Every distance between neighbouring packets of one kind above `limitMs`, as "pts+gap".
QStringList gapsAbove(const QVector<MediaProbe::Packet>& packets, qint64 limitMs)
{
    QStringList gaps;
    for (int i = 1; i < packets.size(); ++i) {
        const qint64 gap = packets[i].pts - packets[i - 1].pts;
        if (gap > limitMs)
            gaps.append(QString("%1+%2").arg(packets[i - 1].pts).arg(gap));
    }
    return gaps;
}

// The capture times of the pictures the camera delivers while it exists, read before the
// stream control rewrites them to stream time.
class CaptureTimes
{
public:
    explicit CaptureTimes(StreamManager& manager)
    {
        connection = QObject::connect(&manager, &StreamManager::frameCaptured,
                                      [this](std::shared_ptr<MyFrame> framePtr) {
                                          timesUs.append(framePtr->timestampUs);
                                      });
    }
    ~CaptureTimes() { QObject::disconnect(connection); }

    QVector<qint64> takeAll()
    {
        QObject::disconnect(connection);
        return std::move(timesUs);
    }

private:
    QMetaObject::Connection connection;
    QVector<qint64> timesUs;
};

qint64 largestGapUs(const QVector<qint64>& timesUs)
{
    qint64 largest = 0;
    for (int i = 1; i < timesUs.size(); ++i)
        largest = std::max(largest, timesUs[i] - timesUs[i - 1]);
    return largest;
}

// The pictures that the camera delivered within the recorded span and that the recording
// lacks. The recording's clock starts at an unknown capture time: every pairing of one of the
// first recorded pictures with one of the first captured ones gives a candidate offset, and
// the one that explains the most pictures is taken. The first recorded picture alone will not
// do: one captured just before time zero is sent at 0. A time is truncated to milliseconds.
int missingPictures(const QVector<qint64>& captureTimesUs, const QVector<MediaProbe::Packet>& video)
{
    // How many pictures at the start of each side are tried as the pairing.
    constexpr int recordedCandidates = 5;
    constexpr int capturedCandidates = 100;
    QSet<qint64> recordedMs;
    for (const MediaProbe::Packet& packet : video)
        recordedMs.insert(packet.pts);

    int fewestMissing = captureTimesUs.size();
    for (int r = 0; r < std::min(recordedCandidates, int(video.size())); ++r) {
        for (int c = 0; c < std::min(capturedCandidates, int(captureTimesUs.size())); ++c) {
            const qint64 offsetUs = captureTimesUs[c] - video[r].pts * 1000;
            int missing = 0;
            for (qint64 captureUs : captureTimesUs) {
                const qint64 streamMs = (captureUs - offsetUs) / 1000;
                if (streamMs < video.first().pts || streamMs > video.last().pts)
                    continue;
                if (!recordedMs.contains(streamMs - 1) && !recordedMs.contains(streamMs)
                    && !recordedMs.contains(streamMs + 1))
                    ++missing;
            }
            fewestMissing = std::min(fewestMissing, missing);
        }
    }
    return fewestMissing;
}

// What ffmpeg finds wrong when it decodes the recording. Its null muxer also complains when
// two pictures of a variable-rate stream land on one tick of its own output clock; that says
// nothing about the recording and is left out.
QString decodeProblems(MediaProbe& probe, const QString& path)
{
    QStringList problems = probe.decodeErrors(path).split('\n', Qt::SkipEmptyParts);
    problems.erase(std::remove_if(problems.begin(), problems.end(),
                                  [](const QString& line) {
                                      return line.contains("non monotonically increasing dts to muxer");
                                  }),
                   problems.end());
    return problems.join('\n');
}

} // namespace

TEST_F(StreamSyncTest, ThirtySecondsArriveWithSoundAndPicturesInStep)
{
    // How long the broadcast runs, and what of it must at least have arrived.
    constexpr int broadcastMs = 30000;
    constexpr qint64 minimumRecordedMs = 25000;
    // One AAC frame: 1024 samples at 48000 Hz, rounded.
    constexpr qint64 aacFrameMs = 21;

    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    CaptureTimes captured(*manager);
    startBroadcast(server);
    ASSERT_TRUE(waitForStart());

    QTest::qWait(broadcastMs);
    ASSERT_EQ(manager->status(), StreamManager::Started)
        << log.lines().mid(log.lines().size() - 40).join('\n').toStdString();
    manager->stopStream();
    const QVector<qint64> captureTimesUs = captured.takeAll();
    ASSERT_TRUE(stoppedWith(StreamManager::Started, std::nullopt));
    server.stop();

    MediaProbe probe;
    const QString recording = server.recordedFlvPath(streamKey);
    ASSERT_TRUE(server.waitForRecording(streamKey));
    const QVector<MediaProbe::Packet> all = probe.packets(recording);
    ASSERT_FALSE(all.isEmpty()) << probe.lastError().toStdString();
    const QVector<MediaProbe::Packet> video = packetsOf(all, "video");
    const QVector<MediaProbe::Packet> audio = packetsOf(all, "audio");
    ASSERT_FALSE(video.isEmpty());
    ASSERT_FALSE(audio.isEmpty());

    // A loaded machine may hold up the camera itself, beyond its frame interval; the broadcast
    // must add nothing of its own to the camera's largest pause.
    const qint64 cameraPauseMs = std::max(frameIntervalMs, largestGapUs(captureTimesUs) / 1000);
    // Each packet lasts until the next one of its kind would start.
    const qint64 videoEndMs = video.last().pts + frameIntervalMs;
    const qint64 audioEndMs = audio.last().pts + aacFrameMs;
    EXPECT_LE(std::abs(video.first().pts - audio.first().pts), cameraPauseMs)
        << "video from " << video.first().pts << ", audio from " << audio.first().pts;
    EXPECT_LE(std::abs(videoEndMs - audioEndMs), cameraPauseMs)
        << "video until " << videoEndMs << ", audio until " << audioEndMs;
    EXPECT_GE(videoEndMs, minimumRecordedMs);
    EXPECT_GE(audioEndMs, minimumRecordedMs);

    EXPECT_EQ(gapsAbove(video, cameraPauseMs + frameIntervalMs).join(" ").toStdString(), "");
    EXPECT_EQ(missingPictures(captureTimesUs, video), 0);
    // Sound runs on its sample count: one missing AAC frame is already a hole.
    EXPECT_EQ(gapsAbove(audio, aacFrameMs * 3 / 2).join(" ").toStdString(), "");
    EXPECT_EQ(decodeProblems(probe, recording).toStdString(), "");
    EXPECT_EQ(probe.lastError().toStdString(), "");

    EXPECT_TRUE(cameraStillDelivers());
}
