#pragma once

#include "tests/support/LogCapture.h"

#include "app/Config.h"
#include "stream/StreamManager.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/RtmpTestServer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The synthetic camera and microphone in front of a real stream control, with its own
// config.ini, for broadcasts to a real RTMP server. The camera runs from the start, as the
// preview does. Used on the test's main thread.
class BroadcastFixture : public ::testing::Test
{
protected:
    static const QString streamKey;
    // The synthetic camera's mode for every broadcast here, a common webcam mode.
    static const QSize cameraResolution;
    static constexpr int cameraFps = 25;
    static constexpr qint64 frameIntervalMs = 1000 / cameraFps;

    void SetUp() override;
    void TearDown() override;

    void startBroadcast(const RtmpTestServer& server);
    ::testing::AssertionResult waitForStart();
    // The one streamStopped since the last check carried these values.
    ::testing::AssertionResult stoppedWith(StreamManager::Status previous,
                                           std::optional<StreamManager::Error> error);
    // The preview goes on whatever happened to the broadcast.
    ::testing::AssertionResult cameraStillDelivers();

    // The packets of one kind ("video", "audio") in time order.
    static QVector<MediaProbe::Packet> packetsOf(const QVector<MediaProbe::Packet>& all,
                                                 const QString& kind);

    LogCapture log;
    QTemporaryDir folder;
    std::unique_ptr<Config> config;
    std::unique_ptr<StreamManager> manager;
    std::unique_ptr<QSignalSpy> started;
    std::unique_ptr<QSignalSpy> stopped;
    QString cameraId;
    QString microphoneId;
};
