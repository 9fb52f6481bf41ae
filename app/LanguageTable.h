#pragma once

#include <QString>

// The interface languages: language code ("lang" setting) → base name of its translation
// file beside the executable. An unknown code gets Italian, the default language.
namespace LanguageTable {

inline constexpr const char* defaultLanguage = "it";

QString translationBaseName(const QString& languageCode);

} // namespace LanguageTable
