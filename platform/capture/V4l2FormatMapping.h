#pragma once

#include "platform/capture/MediaSubtype.h"

#include <cstdint>

// The V4L2 pixel formats the capture knows, as media subtypes; everything else (MJPEG,
// H.264 …) is Unsupported.
MediaSubtype subtypeForFourcc(uint32_t fourcc);

// The fourcc as four characters, for the log.
const char* fourccText(uint32_t fourcc, char (&text)[5]);
