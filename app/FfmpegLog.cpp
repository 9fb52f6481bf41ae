/*
 * Turns FFmpeg error codes and FFmpeg's own log messages into Qt log lines. Both functions catch
 * every exception, because the callback runs inside FFmpeg's C code, through which an exception
 * cannot pass.
 */
#include "app/FfmpegLog.h"

#include <QDebug>

#include <cstdio>
#include <vector>

extern "C" {
#include <libavutil/error.h>
}

void logFfmpegError(const QString& context, int errorCode) noexcept
{
    try {
        char text[8192] = {};
        // The zero-filled buffer keeps the text terminated even if av_strerror writes nothing.
        av_strerror(errorCode, text, sizeof(text));
        qCritical() << "ERROR FFMPEG" << context << ":" << QString::fromUtf8(text) << errorCode;
    } catch (...) {
    }
}

void ffmpegLogCallback(void*, int, const char* format, va_list arguments) noexcept
{
    try {
        // Most messages fit the first buffer; a longer one is formatted again at its size.
        constexpr int firstBufferSize = 265;
        char buffer[firstBufferSize];
        va_list copy;
        // The first vsnprintf uses up arguments, so an unread copy is kept for the second pass.
        va_copy(copy, arguments);
        // needed is the full length without the terminator. A 300-character message gives needed
        // 300, which is not below 265, so it is formatted again into 301 bytes.
        const int needed = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
        QString text;
        // A negative result means formatting failed; an empty "FFMPEG " line is still logged.
        if (needed < 0) {
            text = QString();
        } else if (needed < firstBufferSize) {
            text = QString::fromUtf8(buffer, needed);
        } else {
            std::vector<char> large(static_cast<size_t>(needed) + 1);
            std::vsnprintf(large.data(), large.size(), format, copy);
            text = QString::fromUtf8(large.data(), needed);
        }
        va_end(copy);
        qInfo().noquote() << "FFMPEG " + text;
    } catch (...) {
    }
}
