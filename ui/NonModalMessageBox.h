#pragma once

#include <QMessageBox>
#include <QString>

// Opens a message box titled with the program's name without waiting for it; the box deletes
// itself when closed, so several can be open at once. GUI thread only.
QMessageBox* showNonModalMessageBox(QMessageBox::Icon icon, const QString& text,
    Qt::TextFormat textFormat = Qt::AutoText);
