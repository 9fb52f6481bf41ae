/*
 * Builds a button style sheet that takes its icon from the icons folder next to the executable and
 * gives the button no border and a transparent background.
 */
#include "ui/IconStyleSheet.h"

#include <QCoreApplication>

QString iconStyleSheet(const QString& iconFileName)
{
    return QStringLiteral("QPushButton { qproperty-icon: url(") + QCoreApplication::applicationDirPath()
        + QStringLiteral("/icons/") + iconFileName
        + QStringLiteral("); border: none; background-color: rgba(0, 0, 0, 0); }");
}
