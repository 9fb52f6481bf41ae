#pragma once

#include "EngineTestSupport.h"
#include "tests/support/LogCapture.h"

#include "tests/support/RtmpTestServer.h"

#include <gtest/gtest.h>

// A test with one real RTMP server for the whole suite and the log captured per test.
class EngineServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // Stops the engine's stream and waits (bounded) until its worker has ended it.
    bool stopAndWaitForEnd(FFmpegRtmpStreamManager& engine);
    // Waits (bounded) until the engine's queues are empty, then lets the worker finish
    // the step it took the last picture for.
    bool waitUntilDrained(FFmpegRtmpStreamManager& engine);

    static RtmpTestServer* server;
    LogCapture log;
};
