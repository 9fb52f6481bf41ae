#include "PresenterFixture.h"

#include "app/ConfigKeys.h"
#include "app/LogSink.h"
#include "app/TestDevices.h"
#include "platform/capture/SyntheticDevices.h"
#include "service/LoginSignature.h"
#include "ui/MinimumWindowPresenter.h"
#include "ui/MuteButton.h"
#include "ui/StreamSettingsDialog.h"
#include "ui/StreamStatusLabel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSslConfiguration>

namespace {

// Frame intervals the test cameras accept, in 100 ns units: 60 down to 5 pictures a second.
constexpr int64_t fastestFrameInterval = 166666;
constexpr int64_t slowestFrameInterval = 2000000;
// 400000 units of 100 ns is 40 ms, or 25 pictures a second; every offered media type carries this
// interval.
constexpr int64_t cameraFrameInterval = 400000;
// Shorter texts occur in any log by chance, so they are not looked for.
constexpr int shortestSearchedSecret = 6;

// Returns the direct child labels of a preview except the stream badge, which is a
// StreamStatusLabel.
QList<QLabel*> directLabels(const QWidget* videoLabel)
{
    QList<QLabel*> labels;
    for (QLabel* label : videoLabel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!dynamic_cast<StreamStatusLabel*>(label))
            labels.append(label);
    }
    return labels;
}

} // namespace

QTemporaryDir* PresenterFixture::suiteFolder = nullptr;
TestCertificateAuthority* PresenterFixture::trustedAuthority = nullptr;
TestCertificateAuthority::ServerCertificate PresenterFixture::serviceCertificate;

// Runs once per suite; SetUp relies on trustedAuthority and serviceCertificate created here.
void PresenterFixture::SetUpTestSuite()
{
    installEnglishTranslation();
    setTestDevicesEnabled(true);
    suiteFolder = new QTemporaryDir;
    trustedAuthority = new TestCertificateAuthority(suiteFolder->path(), "trusted");
    serviceCertificate = trustedAuthority->issue("service", "IP:127.0.0.1");
    // Only this process trusts the throw-away authority; verification itself stays on.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificate(trustedAuthority->certificate());
    QSslConfiguration::setDefaultConfiguration(tls);
}

void PresenterFixture::TearDownTestSuite()
{
    delete trustedAuthority;
    delete suiteFolder;
    trustedAuthority = nullptr;
    suiteFolder = nullptr;
}

void PresenterFixture::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(trustedAuthority->isValid()) << trustedAuthority->error().toStdString();
    // log.txt, config.ini and the service folder all live in this test's own folder, so tests
    // share no files.
    setLogFilePath(folder.filePath("log.txt"));
    installLogHandler();
    SyntheticDevices::restoreDefaults();
    config = std::make_unique<Config>(folder.filePath("config.ini"), nullptr);

    const QString controlFolder = folder.filePath("service");
    ASSERT_TRUE(QDir().mkpath(controlFolder));
    service = std::make_unique<ZuvTestService>(controlFolder, serviceCertificate.certificatePath,
        serviceCertificate.keyPath);
    QString error;
    ASSERT_TRUE(service->start(&error)) << error.toStdString();
    service->setSigningKey(defaultServiceSigningKeyHex);
    service->setVersionMode("not-ok");
    // The service address is written to config.ini before the client is built on that config.
    config->setValue(ConfigKeys::zuvAddress, service->baseAddress());
    client = std::make_unique<ZuvApiClient>(nullptr, config.get());
}

void PresenterFixture::TearDown()
{
    // Message boxes are closed and the presenter is destroyed before the client and service it was
    // given. The devices are reset after that.
    closeMessageBoxes();
    destroyPresenter();
    client.reset();
    service.reset();
    SyntheticDevices::restoreDefaults();
    const QString log = logText();
    // Each registered key or password is searched for in the whole log text, and a failure names
    // the secret it found.
    for (const QString& secret : secrets) {
        if (secret.size() >= shortestSearchedSecret) {
            EXPECT_FALSE(log.contains(secret)) << "log.txt holds " << secret.toStdString();
        }
    }
}

void PresenterFixture::startPresenter()
{
    // The minimal view is shown only when isClosedFromMainWindow is saved as false; with no saved
    // value the main window is used.
    startPresenterIn(!config->value(ConfigKeys::isClosedFromMainWindow, true).toBool());
}

void PresenterFixture::startPresenterIn(bool minimalView)
{
    presenter = std::make_unique<MainWindowPresenter>(nullptr, config.get(), client.get());
    presenter->showInitialWindow(minimalView);
    // The initialisation fills the microphone list with at least its empty item.
    ASSERT_TRUE(waitFor([this] { return microphones()->count() > 0; }));
}

void PresenterFixture::destroyPresenter()
{
    closeMessageBoxes();
    presenter.reset();
}

MuteButton* PresenterFixture::muteButton() const
{
    return child<MuteButton>("muteButton");
}

StreamSettingsDialog* PresenterFixture::settingsDialog() const
{
    return presenter->findChild<StreamSettingsDialog*>();
}

MinimumWindowPresenter* PresenterFixture::minimalView() const
{
    // The minimal view is looked up among the application's top-level widgets rather than under
    // the presenter.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* view = qobject_cast<MinimumWindowPresenter*>(widget))
            return view;
    }
    return nullptr;
}

QString PresenterFixture::badgeText() const
{
    // The badge has no meta-object of its own, so it is told from the other labels by its type.
    for (const QLabel* label : preview()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Only a badge visible relative to the presenter counts; when it is hidden the result is
        // an empty text.
        if (dynamic_cast<const StreamStatusLabel*>(label) && label->isVisibleTo(presenter.get()))
            return label->text();
    }
    return QString();
}

bool PresenterFixture::showsPicture(const QWidget* videoLabel)
{
    for (const QLabel* label : directLabels(videoLabel)) {
        // A label with a non-null pixmap counts as a picture; labels that hold only text do not.
        if (!label->pixmap(Qt::ReturnByValue).isNull())
            return true;
    }
    return false;
}

QString PresenterFixture::previewMessage(const QWidget* videoLabel)
{
    for (const QLabel* label : directLabels(videoLabel)) {
        // The message must be visible relative to the preview itself, so a message label with text
        // that is hidden is skipped.
        if (!label->text().isEmpty() && label->isVisibleTo(videoLabel))
            return label->text();
    }
    return QString();
}

SyntheticDevice PresenterFixture::camera(const std::string& name, const std::string& path,
    const std::vector<std::pair<int, int>>& sizes)
{
    SyntheticDevice device;
    device.description = name;
    device.friendlyName = name;
    device.devicePath = path;
    // Each size becomes one YUY2 media type at 25 pictures a second that accepts anything from 60
    // down to 5.
    for (const auto& size : sizes) {
        device.capabilities.push_back({makeVideoMediaType(MediaSubtype::YUY2, size.first, size.second,
                                           cameraFrameInterval),
            StreamCaps{fastestFrameInterval, slowestFrameInterval}});
    }
    return device;
}

SyntheticDevice PresenterFixture::microphone(const std::string& name, const std::string& path)
{
    // Starts from the default microphone, so only the name and path differ from it.
    SyntheticDevice device = SyntheticDevices::defaultMicrophone();
    device.description = name;
    device.friendlyName = name;
    device.devicePath = path;
    return device;
}

void PresenterFixture::setCameras(std::vector<SyntheticDevice> devices)
{
    SyntheticDevices::set(DeviceCategory::VideoInput, std::move(devices));
}

void PresenterFixture::setMicrophones(std::vector<SyntheticDevice> devices)
{
    SyntheticDevices::set(DeviceCategory::AudioInput, std::move(devices));
}

void PresenterFixture::saveManualDestination(const QString& url, const QString& key)
{
    config->setValue(ConfigKeys::authMode, 1);
    config->setValue(ConfigKeys::streamUrl, url);
    config->setValue(ConfigKeys::streamKey, key);
    // The key is recorded so that TearDown checks log.txt for it.
    secrets << key;
}

void PresenterFixture::saveServiceLogin(const QString& login, const QString& password)
{
    config->setValue(ConfigKeys::authMode, 0);
    config->setEncryptedValue(ConfigKeys::login, login);
    config->setEncryptedValue(ConfigKeys::password, password);
    secrets << password;
}

void PresenterFixture::saveDefaultCamera()
{
    config->setValue(ConfigKeys::videoDeviceId, QString::fromStdString(*SyntheticDevices::defaultCamera().devicePath));
}

QString PresenterFixture::logText() const
{
    QFile file(folder.filePath("log.txt"));
    // When the log cannot be opened, the text is empty and every count is zero.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

int PresenterFixture::logLineCount(const QString& text) const
{
    // Counts the lines that contain the text anywhere, not only lines equal to it.
    return logText().split('\n').filter(text).size();
}
