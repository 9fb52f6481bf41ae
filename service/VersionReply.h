#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

class Logger;

// The key map of a version reply: a status line, then lines "key=value" with a non-empty value
// (a later key wins). The map stays empty unless the status is "OK"; the lines of any other
// status are logged at critical level, since they are the service's explanation.
// Used on the main thread.
QMap<QString, QString> parseVersionReply(const QByteArray& body, const QVariant& httpStatus,
                                         const Logger& logger);
