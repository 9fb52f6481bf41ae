#pragma once

#include <QString>

class Config;

// The offer of a newer version, answered to the service's version query. GUI thread only.

// Whether the service's latest version differs from this program's (any other text counts,
// also an older number).
bool isOtherVersion(const QString& latestVersion);

// The rich text of the offer: the translated "msg.new-version-available" with the download
// address of that version. The address is made from the service's reply, so it is escaped
// before it goes into the rich text.
QString updateMessageText(const QString& latestVersion, Config* config);

// Opens the offer as an information box without waiting.
void showUpdateMessage(const QString& latestVersion, Config* config);
