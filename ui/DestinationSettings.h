#pragma once

#include <QString>

class Config;
class StreamSettingsDialog;

// Where the broadcast goes and at which quality, as config.ini and the settings dialog hold it:
// a login to the vendor's service, or an RTMP address and stream key typed by the user. The
// login and the password are read and written only in encrypted form. Lives on the GUI thread.
struct DestinationSettings
{
    // "authMode" values: the service supplies the destination, or the user types it.
    static constexpr int serviceAuthMode = 0;
    static constexpr int manualAuthMode = 1;

    // Reads the destination from config.ini.
    void read(Config* config);
    // Takes the dialog's fields and stores them unvalidated; returns whether the quality changed.
    bool takeFromDialog(const StreamSettingsDialog& dialog, Config* config);
    void copyIntoDialog(StreamSettingsDialog& dialog) const;
    // Whether nothing is missing that the chosen mode needs (an unknown mode needs nothing).
    bool isComplete() const;

    int authMode = serviceAuthMode;
    QString streamUrl;
    QString streamKey;
    QString login;
    QString password;
    bool isLowQuality = false;
};
