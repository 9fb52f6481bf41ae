/*
 * Moves the broadcast destination between config.ini, this struct and the stream settings dialog.
 * read fills the fields at start, copyIntoDialog pushes them into the dialog, and takeFromDialog
 * pulls the dialog's values back and writes each of them to the config at once. isComplete then
 * tells whether the chosen mode has everything it needs.
 */
#include "ui/DestinationSettings.h"

#include "app/Config.h"
#include "app/ConfigKeys.h"
#include "ui/StreamSettingsDialog.h"

void DestinationSettings::read(Config* config)
{
    // A missing key falls back to the field's current value, so a key absent from the file leaves
    // what the struct already holds.
    streamUrl = config->value(ConfigKeys::streamUrl, streamUrl).toString();
    streamKey = config->value(ConfigKeys::streamKey, streamKey).toString();
    const QVariant savedAuthMode = config->value(ConfigKeys::authMode, QVariant());
    // A missing key gives an invalid QVariant, which is told apart from a stored 0. Only in that
    // case does Config supply the mode.
    authMode = savedAuthMode.isValid() ? savedAuthMode.toInt() : config->defaultAuthMode();
    // The mode derived for a file from before versions were recorded is kept: once "appVersion"
    // is written, the same file would otherwise read as service mode at the next start.
    if (!savedAuthMode.isValid())
        config->setValue(ConfigKeys::authMode, authMode);
    login = config->encryptedValue(ConfigKeys::login, login);
    password = config->encryptedValue(ConfigKeys::password, password);
    // Unlike the other fields, the quality falls back to false and not to its current value.
    isLowQuality = config->value(ConfigKeys::isLowQuality, false).toBool();
}

bool DestinationSettings::takeFromDialog(const StreamSettingsDialog& dialog, Config* config)
{
    authMode = dialog.authMode();
    streamUrl = dialog.streamUrl();
    streamKey = dialog.streamKey();
    login = dialog.login();
    password = dialog.password();
    // The old quality is kept before it is overwritten, so that the return value can compare the
    // two.
    const bool wasLowQuality = isLowQuality;
    isLowQuality = dialog.isLowQuality();

    config->setValue(ConfigKeys::streamUrl, streamUrl);
    config->setValue(ConfigKeys::streamKey, streamKey);
    config->setValue(ConfigKeys::isLowQuality, isLowQuality);
    config->setValue(ConfigKeys::authMode, authMode);
    config->setEncryptedValue(ConfigKeys::login, login);
    config->setEncryptedValue(ConfigKeys::password, password);
    // Only a change in quality is reported; changes to the address, key, login or mode return
    // false.
    return isLowQuality != wasLowQuality;
}

void DestinationSettings::copyIntoDialog(StreamSettingsDialog& dialog) const
{
    dialog.setAuthMode(authMode);
    dialog.setLogin(login);
    dialog.setPassword(password);
    dialog.setStreamUrl(streamUrl);
    dialog.setStreamKey(streamKey);
    dialog.setLowQuality(isLowQuality);
}

bool DestinationSettings::isComplete() const
{
    // Example: service mode with login "a" and an empty password is incomplete, even if the
    // address and key are filled.
    if (authMode == serviceAuthMode)
        return !login.isEmpty() && !password.isEmpty();
    if (authMode == manualAuthMode)
        return !streamUrl.isEmpty() && !streamKey.isEmpty();
    return true;
}
