#pragma once

#include <QString>

#include <functional>

// Reading a program's log.txt from the outside, as the tests that start the real program do.
// Any thread; no state.

// How many lines of `text` contain `wanted`.
int countLinesContaining(const QString& text, const QString& wanted);
// Reads the text again every `pollMs` until at least `count` of its lines contain `wanted`;
// false when that has not happened within `timeoutMs`.
bool waitForLinesContaining(const std::function<QString()>& readText, const QString& wanted,
                            int count, int timeoutMs, int pollMs);
