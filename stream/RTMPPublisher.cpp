#include "stream/RTMPPublisher.h"

#include "platform/net/SocketCalls.h"
#include "platform/net/SocketErrorTable.h"
#include "stream/FlvTag.h"

#include <QDebug>

#include <librtmp/rtmp.h>

#include <netinet/in.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// librtmp's codes when the socket gave none: a broken connection or write, a refused stream.
constexpr int disconnectedError = 10101; // WSAEDISCON
constexpr int streamSetUpError = 5;
// Larger chunks mean fewer chunk headers per picture; announced to the server at connect.
constexpr int outgoingChunkSize = 4096;
// A send buffer large enough that a picture rarely waits for the network.
constexpr int minimumSendBufferBytes = 65535;
// How many tags are written between two queue reports.
constexpr int64_t tagsPerQueueReport = 100;

const char flashVersion[] = "FMLE/3.0 (compatible; FMSc/1.0)";

AVal textValue(const char* text, size_t length)
{
    AVal value;
    value.av_val = const_cast<char*>(text);
    value.av_len = static_cast<int>(length);
    return value;
}

int64_t elapsedMs(std::chrono::steady_clock::time_point start)
{
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - start).count();
    return nanoseconds / 1000000;
}

} // namespace

RTMPPublisher::RTMPPublisher()
{
    if (!startSocketLibrary())
        std::printf("WSAStartup failed: %d\n", errno);
}

RTMPPublisher::~RTMPPublisher()
{
    disconnect();
}

int RTMPPublisher::connect(const char* url, const char* key)
{
    disconnect();
    if (abortSwitch.isTripped()) {
        qInfo() << "Connection aborted";
        return disconnectedError;
    }
    rtmp = RTMP_Alloc();
    if (!rtmp)
        return disconnectedError;
    RTMP_Init(rtmp);
    lastErrorCode = 0;

    // librtmp reads options after a space in the URL; a URL that came from outside must not
    // smuggle options in, so one with white space is not a URL we can use.
    urlText = url ? url : "";
    const bool hasWhiteSpace = urlText.find_first_of(" \t\r\n") != std::string::npos;
    if (hasWhiteSpace || !RTMP_SetupURL(rtmp, &urlText[0])) {
        qInfo() << "Failed to setup Url" << lastErrorOr(0);
        return lastErrorOr(disconnectedError);
    }
    RTMP_EnableWrite(rtmp);
    return setUpConnection(key);
}

int RTMPPublisher::setUpConnection(const char* key)
{
    rtmp->Link.pubUser = textValue("", 0);
    rtmp->Link.pubPasswd = textValue("", 0);
    rtmp->Link.flashVer = textValue(flashVersion, sizeof(flashVersion) - 1);
    rtmp->Link.swfUrl = rtmp->Link.tcUrl;
    playPath = key ? key : "";
    if (!playPath.empty())
        rtmp->Link.playpath = textValue(playPath.data(), playPath.size());

    errno = 0;
    if (!connectToServer() || !RTMP_IsConnected(rtmp)) {
        recordSocketError();
        if (lastErrorCode == 0 && !hostNameResolves(linkHostName()))
            lastErrorCode = nameLookupFailedError;
        qInfo() << "Failed to connect to a server" << lastErrorCode;
        return lastErrorOr(disconnectedError);
    }
    // librtmp switches Nagle's algorithm off; we leave it on, so that the small chunk
    // headers travel with their data.
    setNagleEnabled(RTMP_Socket(rtmp), true);
    announceChunkSize();

    errno = 0;
    if (!RTMP_ConnectStream(rtmp, 0)) {
        recordSocketError();
        qInfo() << "Failed to connect a stream" << lastErrorCode;
        return lastErrorOr(streamSetUpError);
    }
    raiseSendBuffer();
    closeWhenServerDropsThePublish();
    if (!RTMP_IsConnected(rtmp)) {
        qInfo() << "Failed to connect a stream2" << lastErrorCode;
        return lastErrorOr(streamSetUpError);
    }
    queues.clear();
    audioClock.reset();
    audioFrames.clear();
    return 0;
}

bool RTMPPublisher::connectToServer()
{
    sockaddr_in address{};
    if (!resolveIpv4(linkHostName(), rtmp->Link.port, address)) {
        lastErrorCode = nameLookupFailedError;
        return false;
    }
    if (!RTMP_Connect0(rtmp, reinterpret_cast<sockaddr*>(&address)))
        return false;
    abortSwitch.attach(RTMP_Socket(rtmp));
    // Acknowledge what the server sends, as librtmp's own connect arranges.
    rtmp->m_bSendCounter = TRUE;
    if (!(rtmp->Link.protocol & RTMP_FEATURE_SSL))
        return RTMP_Connect1(rtmp, nullptr);
    tls = std::make_unique<TlsConnector>();
    std::string reason;
    bool certificateRejected = false;
    void* session = tls->handshake(RTMP_Socket(rtmp), linkHostName(), reason, certificateRejected);
    if (!session) {
        if (certificateRejected)
            qInfo() << "The server's TLS certificate is not trusted:" << QString::fromStdString(reason);
        else
            qInfo() << "TLS handshake failed:" << QString::fromStdString(reason);
        abortSwitch.detach();
        RTMP_Close(rtmp);
        return false;
    }
    // librtmp sends and receives through the session it finds; with its own TLS flag
    // cleared it does not set up a second one over it.
    rtmp->m_sb.sb_ssl = session;
    rtmp->Link.protocol &= ~RTMP_FEATURE_SSL;
    const bool connected = RTMP_Connect1(rtmp, nullptr);
    rtmp->Link.protocol |= RTMP_FEATURE_SSL;
    return connected;
}

void RTMPPublisher::announceChunkSize()
{
    constexpr int setChunkSizeType = 0x01;
    constexpr int controlChannel = 0x02;
    char buffer[RTMP_MAX_HEADER_SIZE + 4] = {};
    char* body = buffer + RTMP_MAX_HEADER_SIZE;
    body[0] = static_cast<char>((outgoingChunkSize >> 24) & 0xFF);
    body[1] = static_cast<char>((outgoingChunkSize >> 16) & 0xFF);
    body[2] = static_cast<char>((outgoingChunkSize >> 8) & 0xFF);
    body[3] = static_cast<char>(outgoingChunkSize & 0xFF);
    RTMPPacket packet;
    RTMPPacket_Reset(&packet);
    packet.m_nChannel = controlChannel;
    packet.m_headerType = RTMP_PACKET_SIZE_LARGE;
    packet.m_packetType = setChunkSizeType;
    packet.m_nBodySize = 4;
    packet.m_body = body;
    // The new size holds for what we send after the announcement.
    if (RTMP_SendPacket(rtmp, &packet, FALSE))
        rtmp->m_outChunkSize = outgoingChunkSize;
}

void RTMPPublisher::closeWhenServerDropsThePublish()
{
    // Some servers confirm the publish and refuse it only afterwards, by dropping the
    // connection at once; the drop follows the confirmation within a round trip.
    constexpr int publishRefusalWatchMs = 200;
    errno = 0;
    if (peerClosesWithin(RTMP_Socket(rtmp), publishRefusalWatchMs)) {
        recordSocketError();
        abortSwitch.detach();
        RTMP_Close(rtmp);
    }
}

void RTMPPublisher::raiseSendBuffer()
{
    const int socket = RTMP_Socket(rtmp);
    // librtmp bounds only its reads; without this a server that stops reading would hold
    // the worker (and so every stop of the engine) in a blocked send for ever.
    constexpr int stalledSendTimeoutMs = 10000;
    setSocketSendTimeout(socket, stalledSendTimeoutMs);
    const int current = socketSendBufferSize(socket);
    if (current >= 0 && current < minimumSendBufferBytes)
        setSocketSendBufferSize(socket, minimumSendBufferBytes);
}

void RTMPPublisher::disconnect()
{
    abortSwitch.detach();
    if (!rtmp)
        return;
    // Also after a failed connect: closing frees what librtmp allocated while parsing the URL.
    RTMP_Close(rtmp);
    // The play path and the flash version are ours, not librtmp's, to free.
    rtmp->Link.playpath = textValue("", 0);
    rtmp->Link.flashVer = textValue("", 0);
    RTMP_Free(rtmp);
    rtmp = nullptr;
    // The TLS session is gone with the connection; its credentials may go now.
    tls.reset();
}

void RTMPPublisher::abort()
{
    abortSwitch.trip();
}

void RTMPPublisher::setVideoParams(int width, int height, int bitrateKbps)
{
    videoEncoder.setParams(width, height, bitrateKbps);
}

void RTMPPublisher::setAudioParams(int sampleRate, int channels, int bitrate, int bytesPerSample)
{
    audioEncoder.setup(sampleRate, channels, bitrate, bytesPerSample);
    audioFrameSamples = audioEncoder.inputSamples();
    audioFrames.setFrameBytes(audioFrameSamples * 2);
    audioClock.setFrameDuration(audioFrameSamples, sampleRate);
    qInfo() << "Size in samples" << audioFrameSamples << " size in bytes" << audioFrames.frameBytes()
            << " size in ms" << audioClock.frameDuration().value;
}

void RTMPPublisher::setHasAudio(bool hasAudio)
{
    queues.setHasAudio(hasAudio);
}

int RTMPPublisher::sendVideo(const char* picture, int ptsMs)
{
    auto start = std::chrono::steady_clock::now();
    const PackagedFrame out = videoEncoder.encodeAndPackage(picture, ptsMs);
    encodeTimeMs = elapsedMs(start);
    if (out.frame.isEmpty())
        return 0;
    const int ts = static_cast<int>(out.frame.packet.m_nTimeStamp);
    if (out.header) {
        start = std::chrono::steady_clock::now();
        const bool sent = sendPacket({*out.header, ts, true});
        metaDataSendTimeMs = elapsedMs(start);
        if (!sent) {
            qInfo() << "Error sending a key frame" << lastErrorCode;
            return lastErrorOr(disconnectedError);
        }
    }
    start = std::chrono::steady_clock::now();
    const bool sent = sendPacket({out.frame, ts, true});
    frameSendTimeMs = elapsedMs(start);
    if (!sent) {
        qInfo() << "Error sending a video frame" << lastErrorCode;
        return lastErrorOr(disconnectedError);
    }
    return 0;
}

int RTMPPublisher::sendAudio(const char* samples, int sampleCount)
{
    return audioFrames.add(samples, sampleCount * 2,
                           [this](const char* frame) { return encodeAndSendAudio(frame); });
}

int RTMPPublisher::encodeAndSendAudio(const char* frame)
{
    const PackagedFrame out = audioEncoder.encodeAndPackage(audioFrameSamples, frame);
    if (!out.header && out.frame.isEmpty())
        return 0;
    const int ts = audioClock.takeNextStamp();
    if (out.header && !sendPacket({*out.header, ts, false})) {
        qInfo() << "Error sending audio metadata" << lastErrorCode;
        return lastErrorOr(disconnectedError);
    }
    if (!sendPacket({out.frame, ts, false})) {
        qInfo() << "Error sending an audio packet" << lastErrorCode;
        return lastErrorOr(disconnectedError);
    }
    return 0;
}

bool RTMPPublisher::sendPacket(const QueuedPacket& queued)
{
    return queues.queue(queued, [this](const QueuedPacket& packet) { return writePacket(packet); });
}

bool RTMPPublisher::writePacket(const QueuedPacket& queued)
{
    if (!rtmp) {
        qInfo() << "RTMP is disconnected";
        return false;
    }
    if (!discardReceivedData()) {
        qInfo() << "Failed to discard data";
        return false;
    }
    if (!RTMP_IsConnected(rtmp)) {
        qInfo() << "RTMP is disconnected";
        return false;
    }
    // A connection the peer has reset carries the reason as the socket's pending error; once
    // librtmp fails a write it closes the socket itself and errno tells only of that.
    const int pendingError = takeSocketError(RTMP_Socket(rtmp));
    if (pendingError != 0) {
        lastErrorCode = toWindowsSocketsError(pendingError);
        qInfo() << "Failed to write a packet";
        return false;
    }
    const int tagBytes = writeFlvTag(tagBuffer, queued.package.packet, queued.timestampMs, rtmp->m_stream_id);
    errno = 0;
    if (RTMP_Write(rtmp, tagBuffer.data(), tagBytes) <= 0) {
        if (errno != EBADF)
            recordSocketError();
        qInfo() << "Failed to write a packet";
        return false;
    }
    if (++writtenPackets == tagsPerQueueReport) {
        qInfo() << "RTMPPublisher: video packets queue size:" << queues.videoQueueSize()
                << "audio:" << queues.audioQueueSize();
        writtenPackets = 0;
    }
    return true;
}

bool RTMPPublisher::discardReceivedData()
{
    // Over TLS the socket carries encrypted records that only librtmp may read; what the
    // server sends there is left to the socket's receive buffer.
    if (rtmp->m_sb.sb_ssl)
        return true;
    const int socket = RTMP_Socket(rtmp);
    const int pending = pendingReceivedBytes(socket);
    if (pending <= 0)
        return true;
    errno = 0;
    if (!discardReceivedBytes(socket, pending)) {
        recordSocketError();
        return false;
    }
    return true;
}

int RTMPPublisher::videoQueueSize() const
{
    return queues.videoQueueSize();
}

int RTMPPublisher::audioQueueSize() const
{
    return queues.audioQueueSize();
}

void RTMPPublisher::recordSocketError()
{
    const int code = toWindowsSocketsError(errno);
    if (code != 0)
        lastErrorCode = code;
}

std::string RTMPPublisher::linkHostName() const
{
    return std::string(rtmp->Link.hostname.av_val, static_cast<size_t>(rtmp->Link.hostname.av_len));
}

int RTMPPublisher::lastErrorOr(int fallback) const
{
    return lastErrorCode != 0 ? lastErrorCode : fallback;
}
