#pragma once

#include "PresenterTestSupport.h"

#include "../service/TestCertificateAuthority.h"
#include "../service/ZuvTestService.h"

#include "app/Config.h"
#include "platform/capture/SyntheticDevice.h"
#include "service/ZuvApiClient.h"
#include "ui/MainWindowPresenter.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class MinimumWindowPresenter;
class StreamSettingsDialog;
class MuteButton;

// A main window on a fresh config.ini in a temporary folder, with the synthetic camera and
// microphone, a service client pointed at the HTTPS test service (whose throw-away authority
// only this process trusts) and log.txt in the test's folder. At the end no secret the test
// registered may be in log.txt. Used on the test's (GUI) thread.
class PresenterFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Builds the presenter on the current config.ini and shows the window chosen as the
    // application does; waits until the initialisation has run.
    void startPresenter();
    void startPresenterIn(bool minimalView);
    void destroyPresenter();

    QComboBox* cameras() const { return child<QComboBox>("videoDevicesComboBox"); }
    QComboBox* resolutions() const { return child<QComboBox>("resolutionsComboBox"); }
    QComboBox* microphones() const { return child<QComboBox>("audioDevicesComboBox"); }
    QPushButton* startStopButton() const { return child<QPushButton>("startStopStreamButton"); }
    QPushButton* settingsButton() const { return child<QPushButton>("showStreamSettingsButton"); }
    QSlider* volumeSlider() const { return child<QSlider>("volumeSlider"); }
    MuteButton* muteButton() const;
    QWidget* preview() const { return child<QWidget>("imageLabel"); }
    StreamSettingsDialog* settingsDialog() const;
    MinimumWindowPresenter* minimalView() const;
    // The text of the stream badge over the main window's preview.
    QString badgeText() const;
    // Whether the preview (of the main window or of the minimal view) shows a picture.
    static bool showsPicture(const QWidget* videoLabel);
    // The message laid over a preview, empty when none is shown.
    static QString previewMessage(const QWidget* videoLabel);

    // Synthetic devices for this test; the defaults come back at the end.
    static SyntheticDevice camera(const std::string& name, const std::string& path,
                                  const std::vector<std::pair<int, int>>& sizes);
    static SyntheticDevice microphone(const std::string& name, const std::string& path);
    void setCameras(std::vector<SyntheticDevice> devices);
    void setMicrophones(std::vector<SyntheticDevice> devices);

    // A complete destination in config.ini, so that no settings dialog opens at the start.
    void saveManualDestination(const QString& url, const QString& key);
    void saveServiceLogin(const QString& login, const QString& password);
    // Selects the test-pattern camera before the start.
    void saveDefaultCamera();

    // Spins the event loop until the condition holds, within a bound; true when it held.
    template <typename Condition>
    static bool waitFor(Condition condition, int timeoutMs = defaultWaitMs)
    {
        return QTest::qWaitFor(condition, timeoutMs);
    }

    QString logText() const;
    int logLineCount(const QString& text) const;

    template <typename T>
    T* child(const char* name) const
    {
        T* widget = presenter ? presenter->findChild<T*>(name) : nullptr;
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static constexpr int defaultWaitMs = 15000;

    static QTemporaryDir* suiteFolder;
    static TestCertificateAuthority* trustedAuthority;
    static TestCertificateAuthority::ServerCertificate serviceCertificate;

    QTemporaryDir folder;
    std::unique_ptr<Config> config;
    std::unique_ptr<ZuvTestService> service;
    std::unique_ptr<ZuvApiClient> client;
    std::unique_ptr<MainWindowPresenter> presenter;
    // Texts that must never reach log.txt: passwords and stream keys the test used.
    QStringList secrets;
};
