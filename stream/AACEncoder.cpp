#include "stream/AACEncoder.h"

#include <cstring>
#include <iostream>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

// Samples per channel in one AAC-LC frame.
constexpr int aacFrameSamples = 1024;
// The largest raw AAC frame of one channel (6144 bits), plus the ADTS header in front.
constexpr int maxRawFrameBytesPerChannel = 6144 / 8;
constexpr int adtsHeaderBytes = 7;

// MPEG-4 sampling frequency index of a rate; 15 (explicit) when it has none.
int samplingFrequencyIndex(int sampleRate)
{
    static const int rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                22050, 16000, 12000, 11025, 8000, 7350};
    for (int index = 0; index < static_cast<int>(sizeof(rates) / sizeof(rates[0])); ++index) {
        if (rates[index] == sampleRate)
            return index;
    }
    return 15;
}

// The 7-byte ADTS header (MPEG-4, no CRC, AAC-LC) of a frame of `frameBytes` bytes, header
// included.
void writeAdtsHeader(unsigned char* header, int sampleRate, int channels, int frameBytes)
{
    constexpr int aacLcProfileMinusOne = 1;
    const int frequencyIndex = samplingFrequencyIndex(sampleRate);
    header[0] = 0xFF;
    header[1] = 0xF1; // sync, MPEG-4, layer 0, no CRC
    header[2] = static_cast<unsigned char>((aacLcProfileMinusOne << 6) | (frequencyIndex << 2) | ((channels >> 2) & 0x1));
    header[3] = static_cast<unsigned char>(((channels & 0x3) << 6) | ((frameBytes >> 11) & 0x3));
    header[4] = static_cast<unsigned char>((frameBytes >> 3) & 0xFF);
    header[5] = static_cast<unsigned char>(((frameBytes & 0x7) << 5) | 0x1F);
    header[6] = 0xFC; // buffer fullness all ones (variable rate), one raw data block
}

// One interleaved sample of 16, 24 or 32 bits (little-endian, signed) as a float in [-1, 1).
float sampleAt(const unsigned char* bytes, int bytesPerSample)
{
    switch (bytesPerSample) {
    case 3: {
        const int32_t value = static_cast<int32_t>((static_cast<uint32_t>(bytes[0]) << 8)
                                                   | (static_cast<uint32_t>(bytes[1]) << 16)
                                                   | (static_cast<uint32_t>(bytes[2]) << 24));
        return static_cast<float>(value / 2147483648.0);
    }
    case 4: {
        int32_t value;
        std::memcpy(&value, bytes, sizeof(value));
        return static_cast<float>(value / 2147483648.0);
    }
    default: {
        int16_t value;
        std::memcpy(&value, bytes, sizeof(value));
        return value / 32768.0f;
    }
    }
}

} // namespace

AACEncoder::AACEncoder(int sampleRate, int channels, int bitrate, int bytesPerSample)
{
    // Widths other than 3 and 4 bytes are read as 16-bit samples, the encoder's default.
    this->bytesPerSample = (bytesPerSample == 3 || bytesPerSample == 4) ? bytesPerSample : 2;
    if (!open(sampleRate, channels, bitrate))
        return;
    inputSampleCount = static_cast<unsigned long>(aacFrameSamples * channels);
    maxOutputByteCount = static_cast<unsigned long>(maxRawFrameBytesPerChannel * channels + adtsHeaderBytes);
    outputBuffer = std::shared_ptr<char>(new char[maxOutputByteCount], std::default_delete<char[]>());
}

AACEncoder::~AACEncoder()
{
    av_packet_free(&packet);
    av_frame_free(&inputFrame);
    avcodec_free_context(&handle);
}

bool AACEncoder::open(int sampleRate, int channels, int bitrate)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec || channels <= 0 || sampleRate <= 0)
        return false;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return false;
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = sampleRate;
    av_channel_layout_default(&context->ch_layout, channels);
    context->bit_rate = bitrate;
    context->profile = FF_PROFILE_AAC_LOW;
    // The bandwidth follows the bit rate as far as the sample rate allows: it stays below the
    // Nyquist frequency.
    const int halfSampleRate = sampleRate / 2;
    const int bandwidth = static_cast<int>(static_cast<unsigned>(bitrate * 0.5));
    context->cutoff = bandwidth < halfSampleRate ? bandwidth : halfSampleRate - 1;
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set_int(context->priv_data, "aac_ms", 0, 0);
    if (avcodec_open2(context, codec, nullptr) < 0 || context->frame_size != aacFrameSamples) {
        avcodec_free_context(&context);
        return false;
    }
    inputFrame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!inputFrame || !packet) {
        avcodec_free_context(&context);
        return false;
    }
    inputFrame->format = AV_SAMPLE_FMT_FLTP;
    inputFrame->sample_rate = sampleRate;
    inputFrame->nb_samples = aacFrameSamples;
    av_channel_layout_copy(&inputFrame->ch_layout, &context->ch_layout);
    if (av_frame_get_buffer(inputFrame, 0) < 0) {
        avcodec_free_context(&context);
        return false;
    }
    inputFrame->pts = 0;
    handle = context;
    return true;
}

AACEncoder::EncodedAudio AACEncoder::encode(int samples, const char* input)
{
    if (!handle || samples < 0 || inputSampleCount < static_cast<unsigned long>(samples)) {
        std::cout << "Can't encode " << static_cast<const void*>(handle) << " " << samples
                  << " max " << inputSampleCount << std::endl;
        return {-1, nullptr};
    }
    fillInputFrame(samples, input);
    int result = avcodec_send_frame(handle, inputFrame);
    inputFrame->pts += aacFrameSamples;
    if (result >= 0)
        result = receiveAdtsFrame();
    if (result < 0) {
        std::cout << "Can't encode size " << result << std::endl;
        return {-1, nullptr};
    }
    return {result, outputBuffer};
}

void AACEncoder::fillInputFrame(int samples, const char* input)
{
    // The encoder takes planar floats; a short call is padded with silence to a whole frame.
    av_frame_make_writable(inputFrame);
    const int channels = handle->ch_layout.nb_channels;
    const int framesGiven = samples / channels;
    const auto* bytes = reinterpret_cast<const unsigned char*>(input);
    for (int channel = 0; channel < channels; ++channel) {
        auto* plane = reinterpret_cast<float*>(inputFrame->data[channel]);
        for (int index = 0; index < aacFrameSamples; ++index) {
            plane[index] = index < framesGiven
                ? sampleAt(bytes + (index * channels + channel) * bytesPerSample, bytesPerSample)
                : 0.0f;
        }
    }
}

int AACEncoder::receiveAdtsFrame()
{
    const int result = avcodec_receive_packet(handle, packet);
    if (result == AVERROR(EAGAIN))
        return 0; // still filling the encoder's delay
    if (result < 0)
        return result;
    const int frameBytes = packet->size + adtsHeaderBytes;
    int produced = 0;
    if (frameBytes <= static_cast<int>(maxOutputByteCount)) {
        auto* out = reinterpret_cast<unsigned char*>(outputBuffer.get());
        writeAdtsHeader(out, handle->sample_rate, handle->ch_layout.nb_channels, frameBytes);
        std::memcpy(out + adtsHeaderBytes, packet->data, static_cast<size_t>(packet->size));
        produced = frameBytes;
    } else {
        produced = AVERROR(ENOSPC);
    }
    av_packet_unref(packet);
    return produced;
}

AACEncoder::EncodedAudio AACEncoder::decoderSpecificInfo()
{
    if (!handle)
        return {0, outputBuffer};
    // The plain 2-byte AudioSpecificConfig: object type (AAC-LC), frequency index, channel
    // configuration. libavcodec appends an explicit "no SBR" extension that players do not
    // need and that the AAC sequence header does not carry.
    constexpr int aacLcObjectType = 2;
    const int frequencyIndex = samplingFrequencyIndex(handle->sample_rate);
    const int channels = handle->ch_layout.nb_channels;
    auto* out = reinterpret_cast<unsigned char*>(outputBuffer.get());
    out[0] = static_cast<unsigned char>((aacLcObjectType << 3) | (frequencyIndex >> 1));
    out[1] = static_cast<unsigned char>(((frequencyIndex & 0x1) << 7) | ((channels & 0xF) << 3));
    return {2, outputBuffer};
}
