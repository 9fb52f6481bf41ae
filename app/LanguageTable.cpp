/*
 * Looks up a language code in a fixed two-entry table. A code that is absent gets the default
 * language's entry.
 */
#include "app/LanguageTable.h"

#include <map>

namespace LanguageTable {

namespace {

const std::map<QString, QString>& table()
{
    // Built on first use and kept until the process ends.
    static const std::map<QString, QString> languages = {
        {"it", "vividarorez_it"},
        {"en", "vividarorez_en"},
    };
    return languages;
}

} // namespace

QString translationBaseName(const QString& languageCode)
{
    const auto found = table().find(languageCode);
    if (found != table().end())
        return found->second;
    // The default code is one of the table's keys, so at() finds it.
    return table().at(defaultLanguage);
}

} // namespace LanguageTable
