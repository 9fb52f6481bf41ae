/*
 * Creates the settings dialog's widget tree in code. One vertical layout holds the mode label and
 * list, a group with the manual URL and key fields, a group with the login and password fields,
 * the instructions link between two fixed gaps, the low-quality box and the Ok and Cancel buttons.
 * The widgets are parented to the dialog or to a group, so Qt deletes them with it. Texts are left
 * empty for the dialog to translate, and setupUi must run once, before any pointer is used.
 */
#include "ui/StreamSettingsDialogForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Size the form is drawn at; the dialog fixes its own size afterwards.
constexpr int formWidth = 527;
constexpr int formHeight = 491;
// Gap above and below the instructions link.
constexpr int linkGapHeight = 5;

// Width follows the preferred size and height stays at the size hint; the stretch sets how spare
// width is shared with neighbours in the same layout.
QSizePolicy preferredFixedPolicy(int horizontalStretch)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHorizontalStretch(horizontalStretch);
    policy.setVerticalStretch(0);
    return policy;
}

} // namespace

void StreamSettingsDialogForm::setupUi(QDialog* dialog)
{
    // A name the dialog already carries is kept; connectSlotsByName below matches slots to the
    // children by their object names.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QString::fromUtf8("StreamSettingsDialog"));
    // Temporary size; the dialog fixes itself to 520 by 260 afterwards.
    dialog->resize(formWidth, formHeight);
    const QSizePolicy dialogPolicy = preferredFixedPolicy(0);
    dialog->setSizePolicy(dialogPolicy);
    dialog->setModal(true);

    // Passing the dialog installs this as its top-level layout; widgets added to it are stacked in
    // call order.
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));

    authModeLabel = new QLabel(dialog);
    authModeLabel->setObjectName(QString::fromUtf8("authModeLabel"));
    authModeLabel->setSizePolicy(dialogPolicy);
    verticalLayout->addWidget(authModeLabel);

    authModeComboBox = new QComboBox(dialog);
    authModeComboBox->setObjectName(QString::fromUtf8("authModeComboBox"));
    verticalLayout->addWidget(authModeComboBox);

    // Each of these calls appends to the shared layout, so their order fixes the vertical order on
    // screen.
    setupManualAuthWidget(dialog);
    setupZuvAuthWidget(dialog);
    setupLowerPart(dialog);

    // Texts start empty; the dialog's applyTexts fills in the translated ones afterwards.
    dialog->setWindowTitle(QString());
    authModeLabel->setText(QString());
    streamUrlLabel->setText(QString());
    streamKeyLabel->setText(QString());
    loginLabel->setText(QString());
    passwordLabel->setText(QString());
    instructionLink->setText(QString());

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Connects dialog slots named on_<object>_<signal> to the children with those object names.
    QMetaObject::connectSlotsByName(dialog);
}

void StreamSettingsDialogForm::setupManualAuthWidget(QDialog* dialog)
{
    manualAuthWidget = new QWidget(dialog);
    manualAuthWidget->setObjectName(QString::fromUtf8("manualAuthWidget"));
    manualAuthWidget->setEnabled(true);
    manualAuthWidget->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum));
    manualAuthWidget->setMinimumSize(QSize(0, 0));
    manualAuthWidget->setSizeIncrement(QSize(0, 0));
    manualAuthWidget->setStyleSheet(QString());

    verticalLayout_2 = new QVBoxLayout(manualAuthWidget);
    verticalLayout_2->setObjectName(QString::fromUtf8("verticalLayout_2"));
    verticalLayout_2->setSpacing(6);
    // No margins, so the group's fields line up with the widgets of the outer layout.
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    streamUrlLabel = new QLabel(manualAuthWidget);
    streamUrlLabel->setObjectName(QString::fromUtf8("streamUrlLabel"));
    streamUrlLabel->setSizePolicy(preferredFixedPolicy(1));
    verticalLayout_2->addWidget(streamUrlLabel);

    streamUrlInput = new QLineEdit(manualAuthWidget);
    streamUrlInput->setObjectName(QString::fromUtf8("streamUrlInput"));
    verticalLayout_2->addWidget(streamUrlInput);

    streamKeyLabel = new QLabel(manualAuthWidget);
    streamKeyLabel->setObjectName(QString::fromUtf8("streamKeyLabel"));
    streamKeyLabel->setSizePolicy(preferredFixedPolicy(1));
    streamKeyLabel->setSizeIncrement(QSize(0, 0));
    verticalLayout_2->addWidget(streamKeyLabel);

    streamKeyInput = new QLineEdit(manualAuthWidget);
    streamKeyInput->setObjectName(QString::fromUtf8("streamKeyInput"));
    verticalLayout_2->addWidget(streamKeyInput);

    verticalLayout->addWidget(manualAuthWidget);
}

void StreamSettingsDialogForm::setupZuvAuthWidget(QDialog* dialog)
{
    zuvAuthWidget = new QWidget(dialog);
    zuvAuthWidget->setObjectName(QString::fromUtf8("zuvAuthWidget"));

    verticalLayout_3 = new QVBoxLayout(zuvAuthWidget);
    verticalLayout_3->setObjectName(QString::fromUtf8("verticalLayout_3"));
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);

    loginLabel = new QLabel(zuvAuthWidget);
    loginLabel->setObjectName(QString::fromUtf8("loginLabel"));
    verticalLayout_3->addWidget(loginLabel);

    loginInput = new QLineEdit(zuvAuthWidget);
    loginInput->setObjectName(QString::fromUtf8("loginInput"));
    verticalLayout_3->addWidget(loginInput);

    passwordLabel = new QLabel(zuvAuthWidget);
    passwordLabel->setObjectName(QString::fromUtf8("passwordLabel"));
    verticalLayout_3->addWidget(passwordLabel);

    passwordInput = new QLineEdit(zuvAuthWidget);
    passwordInput->setObjectName(QString::fromUtf8("passwordInput"));
    verticalLayout_3->addWidget(passwordInput);

    verticalLayout->addWidget(zuvAuthWidget);
}

void StreamSettingsDialogForm::setupLowerPart(QDialog* dialog)
{
    // addItem hands the spacer to the layout, which deletes it; the pointer is kept only for
    // reference.
    verticalSpacer = new QSpacerItem(0, linkGapHeight, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout->addItem(verticalSpacer);

    instructionLink = new QLabel(dialog);
    instructionLink->setObjectName(QString::fromUtf8("instructionLink"));
    // Rich text, so the anchor in the translated link text is drawn as a link.
    instructionLink->setTextFormat(Qt::RichText);
    verticalLayout->addWidget(instructionLink);

    verticalSpacer_2 = new QSpacerItem(0, linkGapHeight, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout->addItem(verticalSpacer_2);

    lowQualityCheckbox = new QCheckBox(dialog);
    lowQualityCheckbox->setObjectName(QString::fromUtf8("lowQualityCheckbox"));
    lowQualityCheckbox->setText(QString());
    verticalLayout->addWidget(lowQualityCheckbox);

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QString::fromUtf8("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    // Ok and Cancel feed accepted and rejected, which setupUi wires to accept and reject; Qt
    // orders them by platform style.
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    verticalLayout->addWidget(buttonBox);
}
