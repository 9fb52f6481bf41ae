#pragma once

class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// The widget tree of the stream settings dialog, built by setupUi on the dialog. Holds
// non-owning pointers; the widgets belong to the dialog's Qt parent chain. GUI thread only.
class StreamSettingsDialogForm
{
public:
    void setupUi(QDialog* dialog);

    QVBoxLayout* verticalLayout = nullptr;
    QLabel* authModeLabel = nullptr;
    QComboBox* authModeComboBox = nullptr;
    QWidget* manualAuthWidget = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* streamUrlLabel = nullptr;
    QLineEdit* streamUrlInput = nullptr;
    QLabel* streamKeyLabel = nullptr;
    QLineEdit* streamKeyInput = nullptr;
    QWidget* zuvAuthWidget = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QLabel* loginLabel = nullptr;
    QLineEdit* loginInput = nullptr;
    QLabel* passwordLabel = nullptr;
    QLineEdit* passwordInput = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QLabel* instructionLink = nullptr;
    QSpacerItem* verticalSpacer_2 = nullptr;
    QCheckBox* lowQualityCheckbox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

private:
    void setupManualAuthWidget(QDialog* dialog);
    void setupZuvAuthWidget(QDialog* dialog);
    void setupLowerPart(QDialog* dialog);
};
