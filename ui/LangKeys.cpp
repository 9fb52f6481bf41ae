/*
 * Looks the key up in the LangKeys context, with no disambiguation and no plural count.
 */
#include "ui/LangKeys.h"

#include <QCoreApplication>

QString LangKeys::tr(const char* key)
{
    return QCoreApplication::translate("LangKeys", key, nullptr, -1);
}
