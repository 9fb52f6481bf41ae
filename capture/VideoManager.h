#pragma once

#include "app/Logger.h"
#include "capture/DirectShowVideoManager.h"
#include "capture/MyFrame.h"
#include "capture/VideoError.h"

#include <QCameraViewfinderSettings>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSize>
#include <QString>

#include <memory>

class Config;

// The camera as the rest of the program sees it: the device list, the sizes offered to the
// user, start and stop with their bookkeeping, and the relay of pictures and failures.
// Lives on the main thread; pictures and errors arrive from the capture through queued
// connections.
class VideoManager : public QObject
{
    Q_OBJECT

public:
    VideoManager(QObject* parent, Config* config);
    ~VideoManager() override;

    QList<QPair<QString, QString>> devices();
    QList<QSize> resolutions(const QString& deviceId, bool lowQuality);
    bool isCapturing() const;
    QCameraViewfinderSettings currentSettings() const;
    // Empty on success, otherwise the translated camera error.
    QString startCapture(const QString& deviceId, const QSize& resolution, int fps);
    void stopCapture();

signals:
    void frameCaptured(std::shared_ptr<MyFrame> framePtr);
    void captureStopped();
    void captureError(Video::Error error);

public slots:
    void onFrameCaptured(std::shared_ptr<MyFrame> framePtr);

private:
    bool stopped = true;
    Logger logger{"VideoManager"};
    Config* config;
    DirectShowVideoManager capture{nullptr};
};
