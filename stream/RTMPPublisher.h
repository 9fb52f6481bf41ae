#pragma once

#include "stream/AACRTMPEncoder.h"
#include "stream/AudioFrameAssembler.h"
#include "stream/AudioPacketClock.h"
#include "stream/H264RTMPEncoder.h"
#include "stream/PacketInterleaver.h"
#include "platform/net/SocketAbortSwitch.h"
#include "platform/net/TlsConnector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct RTMP;

// The sending end of the stream engine: one RTMP publishing connection through librtmp, the
// H.264 and AAC encoders with their packagers, the cutting of sound into AAC frames with
// drift-free time stamps, and the release of audio and video in time-stamp order, each
// package written as one FLV tag. Failures come back as error codes: a Windows Sockets error
// number when the socket reported one, else 10101 for connection and write failures and 5 for
// a refused stream set-up. connect, disconnect, the sends and the queue sizes run on the
// stream engine's worker thread; the set-up calls on the engine's caller while the worker is
// idle (setVideoParams also on the worker when the picture size changes). abort() is the one
// call for any thread.
class RTMPPublisher
{
public:
    RTMPPublisher();
    ~RTMPPublisher();

    RTMPPublisher(const RTMPPublisher&) = delete;
    RTMPPublisher& operator=(const RTMPPublisher&) = delete;

    // 0 when publishing can begin, otherwise an error code. The key is published as the
    // stream (play path) of the URL's application.
    int connect(const char* url, const char* key);
    void disconnect();
    // Ends the connection for good, from any thread: a connect or send in progress fails at
    // once, and every later connect fails too. For the owner's destruction, which must not
    // wait for a server that stopped answering.
    void abort();

    void setVideoParams(int width, int height, int bitrateKbps);
    void setAudioParams(int sampleRate, int channels, int bitrate, int bytesPerSample);
    void setHasAudio(bool hasAudio);

    // One packed I420 picture; 0 or an error code. May throw std::runtime_error
    // "Buffer overflow!".
    int sendVideo(const char* picture, int ptsMs);
    // `sampleCount` signed 16-bit mono samples; 0 or an error code. May throw
    // std::runtime_error "Buffer overflow!".
    int sendAudio(const char* samples, int sampleCount);

    int videoQueueSize() const;
    int audioQueueSize() const;

    // Durations of the last video encode, sequence-header send and frame send, for the
    // engine's slow-send report.
    int64_t encodeTimeMs = 0;
    int64_t metaDataSendTimeMs = 0;
    int64_t frameSendTimeMs = 0;

private:
    int setUpConnection(const char* key);
    int encodeAndSendAudio(const char* frame);
    bool sendPacket(const QueuedPacket& queued);
    bool writePacket(const QueuedPacket& queued);
    bool discardReceivedData();
    bool connectToServer();
    void announceChunkSize();
    void raiseSendBuffer();
    void closeWhenServerDropsThePublish();
    int lastErrorOr(int fallback) const;
    std::string linkHostName() const;
    void recordSocketError();

    RTMP* rtmp = nullptr;
    // Credentials of the TLS session of an rtmps:// connection; outlives the session.
    std::unique_ptr<TlsConnector> tls;
    SocketAbortSwitch abortSwitch;
    H264RTMPEncoder videoEncoder;
    AACRTMPEncoder audioEncoder;
    PacketInterleaver queues;
    AudioFrameAssembler audioFrames;
    AudioPacketClock audioClock;
    int audioFrameSamples = 0;
    int64_t writtenPackets = 0;
    int lastErrorCode = 0;
    // librtmp keeps pointers into the URL and the play path for the life of the connection.
    std::string urlText;
    std::string playPath;
    // Reused for every tag; grows to the largest tag written and never shrinks.
    std::vector<char> tagBuffer;
};
