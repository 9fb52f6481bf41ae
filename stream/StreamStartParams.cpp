#include "stream/StreamStartParams.h"

#include "app/Config.h"
#include "app/ConfigKeys.h"
#include "app/Logger.h"

#include <QCameraViewfinderSettings>

namespace {

// Pictures wider or taller than this get the high bit rates.
constexpr int largePictureEdge = 800;

constexpr StreamBitrates standardBitrates{1700 * 1024, 90 * 1024};
constexpr StreamBitrates largePictureBitrates{4000 * 1024, 110 * 1024};
constexpr StreamBitrates lowQualityBitrates{500 * 1024, 30 * 1024};

// A hand-edited value that is not a whole number would leave the engine without a bit rate,
// so it is reported and the default is used instead.
int integerSetting(const Config& config, const char* key, int defaultValue)
{
    const QVariant value = config.value(QString::fromLatin1(key), defaultValue);
    bool isInteger = false;
    const int result = value.toInt(&isInteger);
    if (isInteger)
        return result;
    Logger("StreamManager").warning()
        << "Setting" << key << "is not an integer:" << value.toString() << "using" << defaultValue;
    return defaultValue;
}

} // namespace

StreamBitrates defaultStreamBitrates(QSize resolution, bool lowQuality)
{
    if (lowQuality)
        return lowQualityBitrates;
    if (resolution.width() > largePictureEdge || resolution.height() > largePictureEdge)
        return largePictureBitrates;
    return standardBitrates;
}

StreamBitrates configuredStreamBitrates(const Config& config, QSize resolution, bool lowQuality)
{
    const StreamBitrates defaults = defaultStreamBitrates(resolution, lowQuality);
    return {integerSetting(config, ConfigKeys::videoBitrate, defaults.videoBitrate),
            integerSetting(config, ConfigKeys::audioBitrate, defaults.audioBitrate)};
}

int streamFrameRate(const QCameraViewfinderSettings& videoSettings)
{
    const qreal middle =
        (videoSettings.maximumFrameRate() + videoSettings.minimumFrameRate()) / 2;
    return static_cast<int>(middle);
}
