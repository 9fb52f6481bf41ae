/*
 * Each URL is the "zuvAddress" base, read from Config on every call with the built-in default as
 * fallback, followed by a fixed path.
 */
#include "service/ServiceAddresses.h"

#include "app/Config.h"
#include "app/ConfigKeys.h"

namespace {

QString serviceBaseAddress(Config* config)
{
    return config->value(ConfigKeys::zuvAddress, QString(defaultServiceBaseAddress)).toString();
}

} // namespace

QString serviceActionUrl(Config* config)
{
    return serviceBaseAddress(config) + "action.php";
}

QString serviceApiUrl(Config* config)
{
    return serviceBaseAddress(config) + "services/vividarorez.php";
}

QString instructionsUrl(Config* config)
{
    return serviceBaseAddress(config) + "vividarorez.php";
}

QString updateDownloadUrl(const QString& version, Config* config)
{
    // For version "2.1" the address ends in download/VIVidarorez_2.1.exe.
    return serviceBaseAddress(config) + "download/" + QString("VIVidarorez_%1.exe").arg(version);
}
