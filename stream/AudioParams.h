#pragma once

#include <QAudioFormat>

// The captured sound's format and the AAC bit rate with which a stream is started; a stream
// without sound passes no record at all (an empty std::optional).
struct AudioParams
{
    int channelCount = 0;
    int sampleRate = 0;
    int sampleSize = 0;
    QAudioFormat::SampleType sampleType = QAudioFormat::Unknown;
    int bitrate = 0;
};
