#pragma once

#include "app/Logger.h"
#include "capture/DirectShowAudioManager.h"
#include "capture/MyAudioFrame.h"

#include <QAudioFormat>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

// The microphone as the rest of the program sees it: the device list, start and stop, the
// volume, the negotiated format, and the relay of sound blocks and failures. Lives on the
// main thread; blocks arrive already moved there by the capture.
class AudioManager : public QObject
{
    Q_OBJECT

public:
    explicit AudioManager(QObject* parent);
    ~AudioManager() override;

    QList<QPair<QString, QString>> devices();
    QAudioFormat format() const;
    void setVolume(int percent);
    bool startCapture(const QString& deviceId);
    void stopCapture();

signals:
    void frameCaptured(std::shared_ptr<MyAudioFrame> myAudioFrame);
    void captureError();

public slots:
    void onFrameCaptured(std::shared_ptr<MyAudioFrame> myAudioFrame);

private:
    Logger logger{"AudioManager"};
    DirectShowAudioManager capture{nullptr};
};
