#pragma once

#include <QString>

#include <cstdarg>

// Adapters that bring FFmpeg's error codes and its own log output into our log.

// Logs "ERROR FFMPEG <context> : <FFmpeg's text> <code>" at critical level. Never throws.
void logFfmpegError(const QString& context, int errorCode) noexcept;

// Handed to av_log_set_callback: every FFmpeg message, whatever its level, becomes one
// info line "FFMPEG <text>", formatted whole however long it is. Never throws.
void ffmpegLogCallback(void* avClass, int level, const char* format, va_list arguments) noexcept;
