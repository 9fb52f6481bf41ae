#pragma once

#include <QString>

// The one translation context of every user-visible text. Keys are "group.hyphenated-name";
// the translation files hold them under the context "LangKeys" with the key as source text.
// A key without a translation comes back as itself.
class LangKeys
{
public:
    static QString tr(const char* key);
};
