/*
 * Finds, reads and disposes of visible message boxes by scanning every widget of the application,
 * and installs the translation once per process; the text and close helpers both go through the
 * same scan.
 */
#include "PresenterTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTranslator>

void installEnglishTranslation()
{
    // The static pointer makes later calls return at once, and the translator is parented to the
    // application object even when loading fails.
    static QTranslator* translator = nullptr;
    if (translator)
        return;
    translator = new QTranslator(QCoreApplication::instance());
    if (translator->load("vividarorez_en", VIVI_APP_DIR))
        QCoreApplication::installTranslator(translator);
}

QList<QMessageBox*> openMessageBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

QStringList openMessageBoxTexts()
{
    QStringList texts;
    for (QMessageBox* box : openMessageBoxes())
        texts.append(box->text());
    return texts;
}

void closeMessageBoxes()
{
    for (QMessageBox* box : openMessageBoxes()) {
        box->close();
        // Closing only hides the box; the delete frees it so it no longer lingers among the
        // application's widgets.
        delete box;
    }
}
