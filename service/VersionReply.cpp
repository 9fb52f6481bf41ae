/*
 * parseVersionReply splits the body into trimmed lines and treats the first one as the status. On
 * "OK" it matches the remaining lines against key=value; on any other status it logs those lines
 * instead.
 */
#include "service/VersionReply.h"

#include "app/Logger.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QStringList trimmedLines(const QByteArray& body)
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(body).split('\n'))
        lines << line.trimmed();
    // A body that ends with a line break has no further line after it.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QMap<QString, QString> parseVersionReply(const QByteArray& body, const QVariant& httpStatus,
                                         const Logger& logger)
{
    // Anchored, and the key cannot contain '=', so "url=a=b" gives key "url" and value "a=b",
    // while "key=" does not match at all.
    static const QRegularExpression keyValue(QRegularExpression::anchoredPattern("([^=]+)=(.+)"));
    QStringList lines = trimmedLines(body);
    // split returns at least one element, so takeFirst always has a line; an empty body yields an
    // empty status, which is not "OK".
    const QString status = lines.takeFirst();
    QMap<QString, QString> keys;
    if (status != "OK") {
        if (httpStatus.isValid())
            logger.info() << "Status Code" << httpStatus.toInt();
        for (const QString& line : lines)
            logger.critical() << line;
        return keys;
    }
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = keyValue.match(line);
        if (match.hasMatch())
            keys.insert(match.captured(1), match.captured(2));
        else
            logger.warning() << "Failed to parse the line:" << line;
    }
    return keys;
}
