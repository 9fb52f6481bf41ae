/*
 * Builds the settings dialog from its form, fills the translated texts, the instructions link and
 * the two authentication modes, and switches between the service login fields and the manual URL
 * and key fields as the mode list changes. The setters and getters copy values straight to and
 * from the widgets, and the mode is the list position. setVisible resets the cursor of the text
 * fields before each show or hide.
 */
#include "ui/StreamSettingsDialog.h"

#include "service/ServiceAddresses.h"
#include "ui/LangKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// The dialog's fixed size; the form is drawn larger.
constexpr int dialogWidth = 520;
constexpr int dialogHeight = 260;

// Authentication modes, in the order of the mode list; the index is the "authMode" number.
constexpr int serviceAuthMode = 0;
constexpr int manualAuthMode = 1;

} // namespace

StreamSettingsDialog::StreamSettingsDialog(QWidget* parent, Config* config)
    : QDialog(parent, Qt::WindowCloseButtonHint)
{
    // setupUi must come first, because every later step dereferences the widget pointers it
    // creates.
    form.setupUi(this);
    applyTexts();
    setupInstructionLink(config);
    fillAuthModes();

    form.passwordInput->setEchoMode(QLineEdit::Password);
    // The stream key lets anyone broadcast on the user's channel, and this program runs while
    // the screen may be shared: show it only while it is being typed.
    form.streamKeyInput->setEchoMode(QLineEdit::PasswordEchoOnEdit);

    // Connected after the list is filled, so the index change from adding the first item does not
    // reach onAuthModeChanged.
    connect(form.authModeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &StreamSettingsDialog::onAuthModeChanged);
    form.authModeComboBox->setCurrentIndex(serviceAuthMode);
    // Explicit call: setting index 0 when the list already stands at 0 emits no signal, so without
    // it both field groups would show.
    onAuthModeChanged(form.authModeComboBox->currentIndex());

    setFixedHeight(dialogHeight);
    setFixedWidth(dialogWidth);
}

StreamSettingsDialog::~StreamSettingsDialog() = default;

void StreamSettingsDialog::applyTexts()
{
    setWindowTitle(LangKeys::tr("title.stream-settings"));
    form.streamUrlLabel->setText(LangKeys::tr("label.stream-url"));
    form.streamKeyLabel->setText(LangKeys::tr("label.stream-key"));
    form.lowQualityCheckbox->setText(LangKeys::tr("label.low-quality"));
    form.authModeLabel->setText(LangKeys::tr("label.auth-mode"));
    form.loginLabel->setText(LangKeys::tr("label.login"));
    form.passwordLabel->setText(LangKeys::tr("label.password"));
}

void StreamSettingsDialog::setupInstructionLink(Config* config)
{
    QLabel* link = form.instructionLink;
    // arg fills the lowest-numbered placeholder of the translated text with the instructions
    // address.
    link->setText(LangKeys::tr("label.instructions-link").arg(instructionsUrl(config)));
    link->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
        | Qt::LinksAccessibleByKeyboard);
    // Clicking the link opens it outside the program instead of emitting linkActivated.
    link->setOpenExternalLinks(true);
    link->setWordWrap(true);
    link->setStyleSheet("border: 1px solid #A1A1A1; padding-left: 5px;");
}

void StreamSettingsDialog::fillAuthModes()
{
    // Each item's data equals its list position, so authMode() reading the index returns the same
    // numbers as the data.
    form.authModeComboBox->addItem(LangKeys::tr("label.auth-mode-zuv"), serviceAuthMode);
    form.authModeComboBox->addItem(LangKeys::tr("label.auth-mode-manual"), manualAuthMode);
}

void StreamSettingsDialog::onAuthModeChanged(int newIndex)
{
    // Any other index, such as -1 from an empty list, leaves both field groups as they are.
    if (newIndex == serviceAuthMode) {
        form.manualAuthWidget->hide();
        form.zuvAuthWidget->show();
    } else if (newIndex == manualAuthMode) {
        form.manualAuthWidget->show();
        form.zuvAuthWidget->hide();
    }
}

void StreamSettingsDialog::setVisible(bool visible)
{
    // Long values are shown from their beginning every time the dialog opens or closes.
    form.streamUrlInput->setCursorPosition(0);
    form.streamKeyInput->setCursorPosition(0);
    form.loginInput->setCursorPosition(0);
    form.passwordInput->setCursorPosition(0);
    QDialog::setVisible(visible);
}

// The number is used as a list position: 0 chooses the service login and 1 the manual fields. The
// change reaches onAuthModeChanged through the signal.
void StreamSettingsDialog::setAuthMode(const int& authMode)
{
    form.authModeComboBox->setCurrentIndex(authMode);
}

void StreamSettingsDialog::setLogin(const QString& login)
{
    form.loginInput->setText(login);
}

void StreamSettingsDialog::setPassword(const QString& password)
{
    form.passwordInput->setText(password);
}

void StreamSettingsDialog::setStreamUrl(const QString& streamUrl)
{
    form.streamUrlInput->setText(streamUrl);
}

void StreamSettingsDialog::setStreamKey(const QString& streamKey)
{
    form.streamKeyInput->setText(streamKey);
}

void StreamSettingsDialog::setLowQuality(bool lowQuality)
{
    form.lowQualityCheckbox->setChecked(lowQuality);
}

int StreamSettingsDialog::authMode() const
{
    return form.authModeComboBox->currentIndex();
}

QString StreamSettingsDialog::streamUrl() const
{
    return form.streamUrlInput->text();
}

QString StreamSettingsDialog::streamKey() const
{
    return form.streamKeyInput->text();
}

QString StreamSettingsDialog::login() const
{
    return form.loginInput->text();
}

QString StreamSettingsDialog::password() const
{
    return form.passwordInput->text();
}

bool StreamSettingsDialog::isLowQuality() const
{
    return form.lowQualityCheckbox->isChecked();
}
