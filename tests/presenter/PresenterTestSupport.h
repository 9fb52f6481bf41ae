#pragma once

#include <QMessageBox>
#include <QList>
#include <QString>
#include <QStringList>

// Helpers shared by the main window and settings dialog tests.

// Installs the English translation compiled by the build, once per process, so that texts
// with placeholders (links, waits) are filled as the user sees them.
void installEnglishTranslation();

// The message boxes currently open, oldest first.
QList<QMessageBox*> openMessageBoxes();
QStringList openMessageBoxTexts();
// Closes and deletes every open message box.
void closeMessageBoxes();
