/*
 * Starts the real MainWindowPresenter over the fixture's config, client and test service, and
 * checks what startup does. It covers the first-start login prompt, keeping a manual destination
 * saved before versions were recorded, and reopening in the window and geometry last used. It also
 * checks that a latest version differing from the running one is offered, and that a failed
 * version query only logs. Several tests destroy and restart the presenter over the same config,
 * so each run sees what the previous one saved. The parameterised suite drives the version check
 * through several answers from the service.
 */
#include "PresenterFixture.h"

#include "app/ConfigKeys.h"
#include "service/ServiceAddresses.h"
#include "ui/LangKeys.h"
#include "ui/MinimumWindowPresenter.h"
#include "ui/StreamSettingsDialog.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

using PresenterStartupTest = PresenterFixture;

TEST_F(PresenterStartupTest, AFirstStartAsksForTheServiceLoginOnceTheWindowIsShown)
{
    // The presenter is constructed directly rather than through startPresenter, so the state
    // before the window is shown can be checked. The version is already stored at construction.
    presenter = std::make_unique<MainWindowPresenter>(nullptr, config.get(), client.get());
    EXPECT_FALSE(settingsDialog()->isVisible());
    EXPECT_EQ(config->value(ConfigKeys::appVersion, QString()).toString(), "1.1.0.6");
    presenter->showInitialWindow(false);
    // The settings dialog appears only after the window is shown, and not in the same call, hence
    // the wait.
    ASSERT_TRUE(waitFor([this] { return settingsDialog()->isVisible(); }));
    EXPECT_TRUE(presenter->isVisible());
    EXPECT_EQ(settingsDialog()->authMode(), 0);
    EXPECT_EQ(presenter->windowTitle(), LangKeys::tr("title.zuv-streamer") + " 1.1.0.6");
}

TEST_F(PresenterStartupTest, ADestinationSavedBeforeVersionsWereRecordedKeepsManualMode)
{
    // A URL and key are saved with no version recorded, which is the state the presenter treats as
    // an earlier manual setup.
    config->setValue(ConfigKeys::streamUrl, "rtmp://127.0.0.1:1935/live");
    config->setValue(ConfigKeys::streamKey, "legacy-stream-key");
    secrets << "legacy-stream-key";
    // The second run starts with the version written by the first, and manual mode must survive
    // both runs.
    for (int run = 0; run < 2; ++run) {
        startPresenter();
        EXPECT_EQ(config->value(ConfigKeys::appVersion, QString()).toString(), "1.1.0.6");
        EXPECT_EQ(settingsDialog()->authMode(), 1) << "run " << run;
        EXPECT_FALSE(settingsDialog()->isVisible()) << "the destination is complete";
        EXPECT_EQ(settingsDialog()->streamKey(), "legacy-stream-key");
        destroyPresenter();
    }
}

TEST_F(PresenterStartupTest, TheApplicationReopensInTheWindowItWasClosedFrom)
{
    // There are three phases. Closing the main window sets the flag, and exiting from the minimal
    // view clears it. The next start then opens in the minimal view alone.
    startPresenter();
    ASSERT_TRUE(presenter->isVisible());
    int closedCount = 0;
    QObject::connect(presenter.get(), &MainWindowPresenter::closed, [&closedCount] { ++closedCount; });
    presenter->close();
    EXPECT_EQ(closedCount, 1);
    EXPECT_TRUE(config->value(ConfigKeys::isClosedFromMainWindow, false).toBool());
    destroyPresenter();

    startPresenter();
    child<QPushButton>("minimizeButton")->click();
    ASSERT_TRUE(minimalView()->isVisible());
    EXPECT_FALSE(presenter->isVisible());
    emit minimalView()->exitCalled();
    EXPECT_FALSE(minimalView()->isVisible());
    EXPECT_FALSE(config->value(ConfigKeys::isClosedFromMainWindow, true).toBool());
    destroyPresenter();

    startPresenter();
    EXPECT_TRUE(minimalView()->isVisible());
    EXPECT_FALSE(presenter->isVisible());
    // The initialisation ran although the main window never appeared.
    EXPECT_GT(cameras()->count(), 0);
    emit minimalView()->fullscreenCalled();
    EXPECT_TRUE(presenter->isVisible());
    EXPECT_FALSE(minimalView()->isVisible());
}

TEST_F(PresenterStartupTest, BothWindowsComeBackWithTheirSizeAndPosition)
{
    // Geometry is written when the windows close and the presenter is destroyed, then applied on
    // the next start. The minimal view gets its geometry when it is shown.
    startPresenter();
    presenter->resize(700, 560);
    presenter->move(30, 20);
    child<QPushButton>("minimizeButton")->click();
    minimalView()->resize(300, 200);
    minimalView()->move(50, 60);
    emit minimalView()->fullscreenCalled();
    presenter->close();
    destroyPresenter();
    EXPECT_EQ(config->value(ConfigKeys::mainWindowSize, QSize()).toSize(), QSize(700, 560));
    EXPECT_EQ(config->value(ConfigKeys::minimumWindowSize, QSize()).toSize(), QSize(300, 200));

    startPresenter();
    EXPECT_EQ(presenter->size(), QSize(700, 560));
    EXPECT_EQ(presenter->pos(), QPoint(30, 20));
    child<QPushButton>("minimizeButton")->click();
    EXPECT_EQ(minimalView()->size(), QSize(300, 200));
    EXPECT_EQ(minimalView()->pos(), QPoint(50, 60));
}

TEST_F(PresenterStartupTest, APositionOutsideEveryScreenIsNotApplied)
{
    // The test only checks that the stored point is not applied, not where the window goes
    // instead.
    config->setValue(ConfigKeys::mainWindowPosition, QPoint(30000, 30000));
    startPresenter();
    EXPECT_NE(presenter->pos(), QPoint(30000, 30000));
}

TEST_F(PresenterStartupTest, AnotherLatestVersionIsOfferedWithItsDownloadAddress)
{
    service->setVersionMode("ok");
    startPresenter();
    ASSERT_TRUE(waitFor([] {
        const QList<QMessageBox*> boxes = openMessageBoxes();
        return !boxes.isEmpty() && boxes.first()->icon() == QMessageBox::Information;
    }));
    QMessageBox* box = openMessageBoxes().first();
    // The message is rich text, so the download address can appear as a link.
    EXPECT_EQ(box->textFormat(), Qt::RichText);
    EXPECT_TRUE(box->text().contains(updateDownloadUrl("1.2.0.0", config.get()))) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains("download/VIVidarorez_1.2.0.0.exe"));
}

struct LatestVersionCase
{
    const char* name;
    const char* latestVersion;
    bool offered;
};

class PresenterLatestVersionTest : public PresenterFixture,
                                   public ::testing::WithParamInterface<LatestVersionCase>
{
protected:
    // Only information boxes count, because error boxes from other startup steps may be open at
    // the same time.
    static QList<QMessageBox*> updateMessages()
    {
        QList<QMessageBox*> boxes;
        for (QMessageBox* box : openMessageBoxes()) {
            if (box->icon() == QMessageBox::Information)
                boxes.append(box);
        }
        return boxes;
    }
};

// Only the running version itself is left unoffered: an older or merely differently written
// version is offered too, since the service names the one version users should run.
TEST_P(PresenterLatestVersionTest, OnlyAVersionOtherThanTheRunningOneIsOffered)
{
    const LatestVersionCase& testCase = GetParam();
    service->setVersionMode("ok");
    service->setLatestVersion(testCase.latestVersion);
    startPresenter();
    // The answer is handed to the window in the same turn of the event loop that logs it.
    ASSERT_TRUE(waitFor([this] { return logLineCount("The latest version request finished") == 1; }));
    // One more event pass lets the logged answer reach the window before the boxes are collected.
    QCoreApplication::processEvents();
    const QList<QMessageBox*> boxes = updateMessages();
    if (!testCase.offered) {
        // Google Test streams the message only when the check fails, so boxes.first() is reached
        // only when the list is not empty.
        EXPECT_TRUE(boxes.isEmpty()) << boxes.first()->text().toStdString();
        return;
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first()->textFormat(), Qt::RichText);
    const QString address = updateDownloadUrl(testCase.latestVersion, config.get());
    EXPECT_TRUE(address.endsWith(QString("download/VIVidarorez_%1.exe").arg(testCase.latestVersion)));
    EXPECT_TRUE(boxes.first()->text().contains(address)) << boxes.first()->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Versions, PresenterLatestVersionTest,
    ::testing::Values(LatestVersionCase{"TheRunningOne", "1.1.0.6", false},
        LatestVersionCase{"ANewerOne", "1.1.0.7", true},
        LatestVersionCase{"AnOlderOne", "1.1.0.5", true},
        LatestVersionCase{"ALongerText", "1.1.0.60", true}),
    [](const ::testing::TestParamInfo<LatestVersionCase>& info) { return std::string(info.param.name); });

TEST_F(PresenterStartupTest, AFailedVersionQueryIsOnlyLogged)
{
    // The service answers the version query with an HTTP 500.
    service->setVersionMode("http-500");
    startPresenter();
    ASSERT_TRUE(waitFor([this] { return logLineCount("Failed to get an actual version") == 1; }));
    for (QMessageBox* box : openMessageBoxes())
        EXPECT_NE(box->icon(), QMessageBox::Information);
}

} // namespace
