#pragma once

#include <QString>

class Config;

// Every address of the web service is derived from "zuvAddress", so the whole service can be
// moved by editing config.ini. The base is read anew on each call and used as it stands: the
// paths are glued on without a separator, so the base must end with a slash.
// Free functions, called on the main thread (where Config lives).

// Base used when config.ini names none; a placeholder of ours until a real service is deployed.
inline constexpr const char* defaultServiceBaseAddress = "https://service.vividarorez.example/";

QString serviceActionUrl(Config* config);
QString serviceApiUrl(Config* config);
QString instructionsUrl(Config* config);
QString updateDownloadUrl(const QString& version, Config* config);
