#pragma once

#include "ui/StreamSettingsDialogForm.h"

#include <QDialog>
#include <QString>

class Config;

// The modal dialog in which the user chooses the destination of the broadcast (service login
// or manual URL and key) and the quality. It only holds and edits values: the main window
// presenter copies the saved values in, reads them back on acceptance and stores them.
// Nothing is validated. Secrets are never shown in the clear: the password is always masked,
// the stream key is shown only while it is being typed. Lives on the GUI thread.
class StreamSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // The Config only supplies the instructions address; it is not kept.
    StreamSettingsDialog(QWidget* parent, Config* config);
    ~StreamSettingsDialog() override;

    void setAuthMode(const int& authMode);
    void setLogin(const QString& login);
    void setPassword(const QString& password);
    void setStreamUrl(const QString& streamUrl);
    void setStreamKey(const QString& streamKey);
    void setLowQuality(bool lowQuality);

    int authMode() const;
    QString streamUrl() const;
    QString streamKey() const;
    QString login() const;
    QString password() const;
    bool isLowQuality() const;

    void setVisible(bool visible) override;

private slots:
    void onAuthModeChanged(int newIndex);

private:
    void applyTexts();
    void setupInstructionLink(Config* config);
    void fillAuthModes();

    StreamSettingsDialogForm form;
};
