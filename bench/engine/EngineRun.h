#pragma once

#include <QString>

// The engine's side of the benchmark, run in a child process of its own so that its CPU time
// and peak memory are counted alone: the engine publishes `seconds` of 1280x720 YUYV pictures
// at 30 per second with 44100 Hz stereo sound in 100 ms blocks, fed at real time, while a
// viewer on the same server notes when each picture arrives. Prints one result line.
int runEngineSide(const QString& serverUrl, int seconds);
