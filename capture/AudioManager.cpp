/*
 * A thin main-thread front for the capture: it passes calls through and re-emits the capture's
 * blocks and errors, logging one trace line per run of blocks.
 */
#include "capture/AudioManager.h"

namespace {

// The relay writes its trace line for the first block and then for every 299th.
constexpr int captureTraceEvery = 299;
// Shared by every instance: blocks 0, 299, 598 and so on are logged.
int capturedBlockCounter = 0;

} // namespace

AudioManager::AudioManager(QObject* parent)
    : QObject(parent)
{
    connect(&capture, &DirectShowAudioManager::frameCaptured, this, &AudioManager::onFrameCaptured);
    connect(&capture, &DirectShowAudioManager::captureError, this, &AudioManager::captureError);
}

AudioManager::~AudioManager()
{
    stopCapture();
}

QList<QPair<QString, QString>> AudioManager::devices()
{
    return capture.devices();
}

QAudioFormat AudioManager::format() const
{
    return capture.format();
}

void AudioManager::setVolume(int percent)
{
    capture.setVolume(percent);
}

bool AudioManager::startCapture(const QString& deviceId)
{
    // A failed init is only logged; the capture then refuses the start and returns false. Every
    // stop clears the capture's inited flag, so each start inits it again.
    if (!capture.isInited() && !capture.init())
        logger.critical() << "Failed to init an audio manager implementation";
    return capture.startCapture(deviceId);
}

void AudioManager::stopCapture()
{
    capture.stopCapture();
}

void AudioManager::onFrameCaptured(std::shared_ptr<MyAudioFrame> myAudioFrame)
{
    if (capturedBlockCounter == 0)
        logger.info() << "CAPTURED !!!!!!!!!!";
    if (++capturedBlockCounter >= captureTraceEvery)
        capturedBlockCounter = 0;
    emit frameCaptured(myAudioFrame);
}
