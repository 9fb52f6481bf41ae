/*
 * Builds the application in a fixed order. The crash guard comes first, so later faults are
 * dumped. The log follows, so each later step's messages reach the file. Then come language,
 * palette, icon and the test-device choice, and last the single-instance check that decides
 * whether a window is shown. notify wraps every event delivery, so an escaping exception becomes a
 * dump and an exit. Closing the main window only calls the owner's callback.
 */
#include "app/VivIdarorezApplication.h"

#include "app/CommandLine.h"
#include "app/ConfigKeys.h"
#include "app/CrashGuard.h"
#include "app/LanguageTable.h"
#include "app/LogSink.h"
#include "app/OtherInstances.h"
#include "app/TestDevices.h"
#include "platform/process/FatalSignalGuard.h"
#include "ui/MainWindowPresenter.h"

#include <QDebug>
#include <QIcon>
#include <QPalette>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>
#include <exception>
#include <string>

namespace {

// The window background of every widget.
const QColor windowColour(215, 215, 215, 255);

// Bounds the life of an instance that found both locks held: the instance holding the kill
// lock ends it well within this time, and when that never comes it leaves by itself rather
// than linger without a window.
constexpr int unendedInstanceLifetimeMs = 60000;

// Rethrows the exception in flight, so it must be called only from inside a catch handler, as
// notify does.
std::string describeCurrentException()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return std::string("uncaught exception: ") + error.what();
    } catch (...) {
        return "uncaught exception of unknown type";
    }
}

} // namespace

VivIdarorezApplication::VivIdarorezApplication(int& argc, char** argv,
                                               std::function<void()> closedCallback)
    : QApplication(argc, argv)
    , config(this)
    , apiClient(this, &config)
    , closedCallback(std::move(closedCallback))
{
    // Installed before anything else, so a fault in any later step still produces a dump.
    CrashGuard::install();
    installLogHandler();
    chooseLanguage();
    applyPalette();
    applyWindowIcon();
    chooseTestDevices();
    // The settings store writes lazily; make sure the last writes reach config.ini, because
    // the process ends without destroying this object.
    connect(this, &QCoreApplication::aboutToQuit, &config, &Config::sync);
    // An instance that returns here has no window and ends through the timer started in
    // takeSingleInstance.
    if (!takeSingleInstance())
        return;
    startMainWindow();
}

VivIdarorezApplication::~VivIdarorezApplication() = default;

bool VivIdarorezApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The string is kept alive while crash.detail points into it, through writeMiniDump.
        const std::string detail = describeCurrentException();
        CrashDescription crash;
        crash.detail = detail.c_str();
        CrashGuard::writeMiniDump(&crash);
        // Exits at once rather than return into an event loop whose state is unknown.
        std::exit(FatalSignalGuard::crashExitCode);
    }
}

void VivIdarorezApplication::chooseLanguage()
{
    // When "lang" is absent the default code "it" is used, and unknown codes also map to Italian.
    const QString code = config.value(ConfigKeys::lang, LanguageTable::defaultLanguage).toString();
    const QString baseName = LanguageTable::translationBaseName(code);
    qInfo() << baseName;
    auto* translator = new QTranslator(this);
    // If the file does not load, the translator is not installed and texts stay as written in the
    // source.
    if (translator->load(baseName, applicationDirPath()))
        installTranslator(translator);
}

void VivIdarorezApplication::applyPalette()
{
    QPalette applicationPalette = palette();
    applicationPalette.setBrush(QPalette::Window, QBrush(windowColour, Qt::SolidPattern));
    setPalette(applicationPalette);
}

void VivIdarorezApplication::applyWindowIcon()
{
    setWindowIcon(QIcon(applicationDirPath() + "/icons/window-icon.png"));
}

void VivIdarorezApplication::chooseTestDevices()
{
    // Either the option or the setting turns the devices on; neither can turn off what the other
    // turned on.
    setTestDevicesEnabled(CommandLine::testDevicesRequested(arguments())
                          || config.value(ConfigKeys::testDevices, false).toBool());
}

bool VivIdarorezApplication::takeSingleInstance()
{
    // Held as a member, so the instance lock lasts for the life of the process. tryLock(0) returns
    // at once instead of waiting.
    lockFile = std::make_unique<QLockFile>(applicationDirPath() + "/lock");
    if (lockFile->tryLock(0))
        return true;
    qInfo() << "Another instance is running";
    // A local lock, released when this function returns, which is after endAll has finished.
    QLockFile killLock(applicationDirPath() + "/killLock");
    if (!killLock.tryLock(0)) {
        qInfo() << "Another new instance is ending the running ones; waiting to be ended";
        QTimer::singleShot(unendedInstanceLifetimeMs, this, &QCoreApplication::quit);
        return false;
    }
    OtherInstances::endAll();
    // Goes on to show a window once the terminator has returned; the instance lock is not tried
    // again.
    return true;
}

void VivIdarorezApplication::startMainWindow()
{
    // Created without a parent widget; this object owns it through the unique_ptr.
    presenter = std::make_unique<MainWindowPresenter>(nullptr, &config, &apiClient);
    connect(presenter.get(), &MainWindowPresenter::closed, this,
            &VivIdarorezApplication::onMainWindowClosed);
    const bool closedFromMainWindow =
        config.value(ConfigKeys::isClosedFromMainWindow, true).toBool();
    qInfo() << "Showing the first window";
    presenter->showInitialWindow(!closedFromMainWindow);
}

void VivIdarorezApplication::onMainWindowClosed()
{
    // Quitting is left to the owner's callback; this class does not end the event loop itself.
    closedCallback();
}
