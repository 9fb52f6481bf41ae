/*
 * Compares the service's version text with the program's own and builds the non-modal offer, whose
 * link comes from updateDownloadUrl with that version and the config.
 */
#include "ui/UpdateMessage.h"

#include "app/ConfigKeys.h"
#include "service/ServiceAddresses.h"
#include "ui/LangKeys.h"
#include "ui/NonModalMessageBox.h"

bool isOtherVersion(const QString& latestVersion)
{
    return latestVersion != QLatin1String(programVersion);
}

QString updateMessageText(const QString& latestVersion, Config* config)
{
    const QString address = updateDownloadUrl(latestVersion, config);
    // The escaped address fills the lowest-numbered placeholder of the translated text.
    return LangKeys::tr("msg.new-version-available").arg(address.toHtmlEscaped());
}

void showUpdateMessage(const QString& latestVersion, Config* config)
{
    showNonModalMessageBox(QMessageBox::Information, updateMessageText(latestVersion, config),
        Qt::RichText);
}
