#include "app/LogSink.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <memory>
#include <mutex>

namespace {

struct LogSink
{
    std::mutex mutex;
    std::unique_ptr<QFile> file;
    std::unique_ptr<QTextStream> stream;
    QString pathOverride;
};

// Lives until static destruction, which flushes and closes the file at process exit.
LogSink& sink()
{
    static LogSink instance;
    return instance;
}

QString logFilePath(const LogSink& s)
{
    if (!s.pathOverride.isEmpty())
        return s.pathOverride;
    return QCoreApplication::applicationDirPath() + "/log.txt";
}

} // namespace

QString logLevelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "DEBUG";
    case QtWarningMsg: return "WARNING";
    case QtCriticalMsg: return "ERROR";
    case QtFatalMsg: return "FATAL";
    case QtInfoMsg: return "INFO";
    }
    return QString();
}

void installLogHandler()
{
    qInstallMessageHandler(logMessageHandler);
}

void setLogFilePath(const QString& path)
{
    LogSink& s = sink();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pathOverride = path;
    s.stream.reset();
    s.file.reset();
}

void logMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    LogSink& s = sink();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.file) {
        s.file = std::make_unique<QFile>(logFilePath(s));
        s.file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        s.stream = std::make_unique<QTextStream>(s.file.get());
        s.stream->setCodec("UTF-8");
    }
    *s.stream << '\t' << logLevelWord(type) << ":\t" << message << Qt::endl;
}
