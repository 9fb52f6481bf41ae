/*
 * Drives the stream settings dialog as a user would and checks its visible state: which
 * authentication group shows, how secrets are masked, that edits survive a cancel, and that the
 * instructions link reaches the desktop URL handler. Each test gets a fresh config file in a
 * temporary folder, with the service base set before the dialog is constructed.
 */
#include "PresenterTestSupport.h"

#include "app/Config.h"
#include "app/ConfigKeys.h"
#include "service/ServiceAddresses.h"
#include "ui/StreamSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Receives the addresses the program asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Each URL handed to open, in call order; the link test expects exactly one.
    QList<QUrl> opened;

public slots:
    // It is invoked by name through QDesktopServices::setUrlHandler, so it must stay a slot with
    // this exact signature.
    void open(const QUrl& url) { opened.append(url); }
};

class SettingsDialogTest : public ::testing::Test
{
protected:
    // Runs before the dialog is built: it reads the address and the translation once.
    bool prepare()
    {
        installEnglishTranslation();
        config.setValue(ConfigKeys::zuvAddress, "https://127.0.0.1:4443/base/");
        return true;
    }

    template <typename T>
    T* child(const char* name) const
    {
        // A missing widget records a non-fatal failure that names it, so a renamed object shows up
        // in the test output.
        T* widget = dialog.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QTemporaryDir dir;
    Config config{dir.filePath("config.ini"), nullptr};
    // Member order matters: prepared is initialised after config and before dialog, so prepare()
    // writes the address and installs the translation before the dialog's constructor reads them.
    bool prepared = prepare();
    StreamSettingsDialog dialog{nullptr, &config};
};

TEST_F(SettingsDialogTest, ANewDialogOffersTheServiceLogin)
{
    dialog.show();
    EXPECT_EQ(dialog.authMode(), 0);
    EXPECT_TRUE(child<QWidget>("zuvAuthWidget")->isVisible());
    EXPECT_FALSE(child<QWidget>("manualAuthWidget")->isVisible());
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.size(), QSize(520, 260));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    // Index 1 of the mode combo carries data value 1, the same mode number that setAuthMode(1)
    // selects.
    EXPECT_EQ(child<QComboBox>("authModeComboBox")->itemData(1).toInt(), 1);
}

TEST_F(SettingsDialogTest, SwitchingModesShowsOneGroupAndKeepsTheOtherGroupsFields)
{
    dialog.setLogin("alice");
    dialog.setPassword("secret");
    dialog.setAuthMode(1);
    dialog.show();
    EXPECT_TRUE(child<QWidget>("manualAuthWidget")->isVisible());
    EXPECT_FALSE(child<QWidget>("zuvAuthWidget")->isVisible());
    // The URL is set while its group is visible and read back after switching away, which shows
    // that the hidden group keeps its values.
    dialog.setStreamUrl("rtmp://127.0.0.1/live");
    dialog.setAuthMode(0);
    EXPECT_TRUE(child<QWidget>("zuvAuthWidget")->isVisible());
    EXPECT_EQ(dialog.login(), "alice");
    EXPECT_EQ(dialog.password(), "secret");
    EXPECT_EQ(dialog.streamUrl(), "rtmp://127.0.0.1/live");
}

TEST_F(SettingsDialogTest, ThePasswordAndTheStreamKeyAreNeverShownInTheClear)
{
    dialog.setPassword("secret");
    dialog.setStreamKey("key-123");
    dialog.setAuthMode(1);
    dialog.show();
    auto* password = child<QLineEdit>("passwordInput");
    auto* key = child<QLineEdit>("streamKeyInput");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // displayText is what gets painted, so the secrets must not appear there, while the getters
    // still return them as typed.
    EXPECT_FALSE(password->displayText().contains("secret"));
    EXPECT_FALSE(key->displayText().contains("key-123"));
    EXPECT_EQ(dialog.password(), "secret");
    EXPECT_EQ(dialog.streamKey(), "key-123");
}

TEST_F(SettingsDialogTest, ALongUrlIsShownFromItsFirstCharacterWhenTheDialogOpens)
{
    dialog.setAuthMode(1);
    dialog.setStreamUrl("rtmp://127.0.0.1/" + QString(300, 'a'));
    auto* url = child<QLineEdit>("streamUrlInput");
    // Setting a long URL leaves the cursor at its end; showing the dialog must move it back to 0
    // so the start of the URL is visible.
    ASSERT_GT(url->cursorPosition(), 0);
    dialog.show();
    EXPECT_EQ(url->cursorPosition(), 0);
}

TEST_F(SettingsDialogTest, CancelKeepsTheEditsForTheNextOpeningWithoutAcceptance)
{
    int accepted = 0;
    QObject::connect(&dialog, &QDialog::accepted, [&accepted] { ++accepted; });
    dialog.show();
    QTest::keyClicks(child<QLineEdit>("loginInput"), "bob");
    child<QCheckBox>("lowQualityCheckbox")->setChecked(true);
    // Escape rejects the dialog, which hides it without resetting the typed login or the checkbox.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    EXPECT_EQ(dialog.login(), "bob");
    EXPECT_TRUE(dialog.isLowQuality());
    EXPECT_EQ(accepted, 0);
    dialog.accept();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(dialog.login(), "bob");
}

TEST_F(SettingsDialogTest, TheInstructionsLinkOpensTheServicesPageInTheBrowser)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    auto* link = child<QLabel>("instructionLink");
    EXPECT_TRUE(link->text().contains(instructionsUrl(&config)));
    EXPECT_TRUE(link->openExternalLinks());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The link is the whole text; its first letters lie just inside the left padding.
    const QPoint onLinkText(link->contentsRect().left() + 12, link->height() / 2);
    // openExternalLinks makes the label pass the URL to QDesktopServices, and the https handler
    // above sends it to the catcher instead of a browser.
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, onLinkText);
    // The handler is removed before the assertions, so a failed assertion cannot leave it
    // registered for later tests.
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl("https://127.0.0.1:4443/base/vividarorez.php"));
}

} // namespace

#include "SettingsDialogTest.moc"
