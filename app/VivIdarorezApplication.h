#pragma once

#include "app/Config.h"
#include "service/ZuvApiClient.h"

#include <QApplication>
#include <QLockFile>

#include <functional>
#include <memory>

class MainWindowPresenter;

// The application object: crash guard, log, language, palette, window icon, single instance,
// settings and the first window. Lives on the main thread until the process ends; it is
// destroyed only when its construction is abandoned by an exception.
class VivIdarorezApplication : public QApplication
{
public:
    VivIdarorezApplication(int& argc, char** argv, std::function<void()> closedCallback);
    ~VivIdarorezApplication() override;

    // Delivers every event inside the crash guard: an exception that escapes an event handler
    // writes the crash dump and ends the process with exit code -1.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void chooseLanguage();
    void applyPalette();
    void applyWindowIcon();
    void chooseTestDevices();
    // Takes the instance lock or ends the other instances; false when this instance must not
    // show a window because another new instance is already ending the others.
    bool takeSingleInstance();
    void startMainWindow();
    void onMainWindowClosed();

    Config config;
    ZuvApiClient apiClient;
    // The main window; null in an instance that stopped at the single-instance check.
    std::unique_ptr<MainWindowPresenter> presenter;
    std::function<void()> closedCallback;
    std::unique_ptr<QLockFile> lockFile;
};
