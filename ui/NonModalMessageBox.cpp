#include "ui/NonModalMessageBox.h"

#include "ui/DialogParent.h"
#include "ui/LangKeys.h"

QMessageBox* showNonModalMessageBox(QMessageBox::Icon icon, const QString& text,
    Qt::TextFormat textFormat)
{
    auto* box = new QMessageBox(icon, LangKeys::tr("title.zuv-streamer"), text,
        QMessageBox::NoButton, dialogParent(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box->setTextFormat(textFormat);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // QMessageBox makes itself modal; an error box must not lock the windows behind it.
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}
