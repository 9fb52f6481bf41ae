#pragma once

#include "app/Logger.h"

#include <QObject>

#include <cstdint>

struct SwsContext;

// Converts whole pictures from one pixel format and size to another with libswscale. Made
// once per configuration and reused: creating the scaling context is the costly step. No
// locking: the stream engine's converter lives on its worker thread, the preview's on the
// main thread.
class VideoConverter : public QObject
{
    Q_OBJECT

public:
    explicit VideoConverter(QObject* parent = nullptr);
    ~VideoConverter() override;

    // False when already inited (the first configuration stays) or when libswscale refuses.
    bool init(int srcWidth, int srcHeight, int srcFormat, int dstWidth, int dstHeight, int dstFormat);
    bool isInited() const;
    bool hasSameConfig(int srcWidth, int srcHeight, int srcFormat,
                       int dstWidth, int dstHeight, int dstFormat) const;
    // Plane pointers and line sizes as in an AVFrame's data and linesize.
    bool convert(const uint8_t* const srcData[], const int srcStride[],
                 uint8_t* const dstData[], const int dstStride[]);

private:
    SwsContext* context = nullptr;
    Logger logger;
    int srcWidth = -1;
    int srcHeight = -1;
    int srcFormat = -1;
    int dstWidth = -1;
    int dstHeight = -1;
    int dstFormat = -1;
};
