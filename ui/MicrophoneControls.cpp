/*
 * Keeps the microphone choice, the level and the mute state in config.ini and passes the resulting
 * level to the stream control. Each change writes its setting first and then applies it. Selection
 * and mute end with the updateControls callback, so the main window can refresh its controls. Mute
 * is mirrored on the minimal view's button, and the level sent is zero while muted, so the slider
 * keeps its value through a mute.
 */
#include "ui/MicrophoneControls.h"

#include "app/Config.h"
#include "app/ConfigKeys.h"
#include "stream/StreamManager.h"
#include "ui/DeviceLists.h"
#include "ui/MainWindowForm.h"
#include "ui/MinimumWindowPresenter.h"
#include "ui/MuteButton.h"

#include <QComboBox>
#include <QDebug>
#include <QSlider>

namespace {

// Microphone level when config.ini has none, in percent.
constexpr int defaultVolume = 80;

} // namespace

MicrophoneControls::MicrophoneControls(const MainWindowForm& form, MinimumWindowPresenter& minimalView,
    StreamManager& streamManager, Config* config, std::function<void()> updateControls)
    : form(form)
    , minimalView(minimalView)
    , streamManager(streamManager)
    , config(config)
    , updateControls(std::move(updateControls))
{
}

void MicrophoneControls::listMicrophones()
{
    QComboBox* microphones = form.audioDevicesComboBox;
    const QString savedId = config->value(ConfigKeys::audioDeviceId, QString()).toString();
    const int savedIndex = appendMicrophones(microphones, streamManager.audioDevices(), savedId);
    // When the saved id is not in the list, the returned index is negative and the first item is
    // selected instead.
    microphones->setCurrentIndex(savedIndex >= 0 ? savedIndex : 0);
}

void MicrophoneControls::onMicrophoneSelected()
{
    // The saved id is the item's data, not the text the list shows.
    const QString id = form.audioDevicesComboBox->currentData().toString();
    qInfo().noquote() << id;
    config->setValue(ConfigKeys::audioDeviceId, id);
    updateControls();
}

void MicrophoneControls::restoreVolume()
{
    form.volumeSlider->setValue(config->value(ConfigKeys::volume, defaultVolume).toInt());
}

bool MicrophoneControls::savedMute() const
{
    return config->value(ConfigKeys::mute, false).toBool();
}

void MicrophoneControls::saveVolume()
{
    config->setValue(ConfigKeys::volume, form.volumeSlider->value());
}

void MicrophoneControls::toggleMute()
{
    setMute(!form.muteButton->isMuted());
}

void MicrophoneControls::setMute(bool muted)
{
    // Both buttons are set before applyVolume reads the main window's mute button, so the new
    // state decides the level that is sent.
    form.muteButton->setMuted(muted);
    minimalView.setMuted(muted);
    config->setValue(ConfigKeys::mute, muted);
    applyVolume();
    updateControls();
}

void MicrophoneControls::applyVolume()
{
    streamManager.setVolume(form.muteButton->isMuted() ? 0 : form.volumeSlider->value());
}
