/*
 * Tests the log file format. The Qt message handler writes a tab, a level word, a colon and a tab
 * before each text. Logger adds a timestamp and a bracketed name, and FFmpeg errors and callback
 * messages get their own prefixes. Further tests cover appending to an earlier file, whole lines
 * from two threads writing at once, and the crash-time writer. The fixture points the log at a
 * fresh temporary file and installs the handler, then undoes both.
 */
#include "app/FfmpegLog.h"
#include "app/LogSink.h"
#include "app/Logger.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdarg>
#include <thread>

extern "C" {
#include <libavutil/error.h>
}

namespace {

// Timestamp of a Logger line: "dd.MM.yyyy hh:mm:ss.zzz".
const QString timestampPattern = R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3})";

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setLogFilePath(logPath());
        previousHandler = qInstallMessageHandler(logMessageHandler);
    }

    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        // An empty path stops writing to the temporary file before the fixture's folder is
        // removed.
        setLogFilePath(QString());
    }

    QString logPath() const { return dir.filePath("log.txt"); }

    QByteArray logBytes() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QtMessageHandler previousHandler = nullptr;
};

// ffmpegLogCallback takes a va_list, as an FFmpeg log callback does, so this variadic wrapper
// builds one. The zero level passed still produces INFO lines.
void logThroughFfmpegCallback(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ffmpegLogCallback(nullptr, 0, format, arguments);
    va_end(arguments);
}

TEST_F(LogTest, EachLevelGetsItsWordBetweenTabsAndColon)
{
    const struct {
        QtMsgType type;
        const char* line;
    } cases[] = {
        {QtDebugMsg, "\tDEBUG:\tm\n"},    {QtInfoMsg, "\tINFO:\tm\n"},
        {QtWarningMsg, "\tWARNING:\tm\n"}, {QtCriticalMsg, "\tERROR:\tm\n"},
        {QtFatalMsg, "\tFATAL:\tm\n"},
    };
    // Calling the handler directly leaves Qt out, so even the fatal type only writes its line
    // here.
    QByteArray expected;
    for (const auto& c : cases) {
        logMessageHandler(c.type, QMessageLogContext(), "m");
        expected += c.line;
    }
    EXPECT_EQ(logBytes(), expected);
}

TEST_F(LogTest, LoggerLineHasTimestampTwoBlanksAndBracketedName)
{
    Logger("StreamManager").info() << "Starting a stream";
    // Exactly two spaces separate the timestamp from the bracketed name.
    const QRegularExpression line("^\tINFO:\t" + timestampPattern
                                  + R"(  \[StreamManager\] Starting a stream\n$)");
    EXPECT_TRUE(line.match(QString::fromUtf8(logBytes())).hasMatch()) << logBytes().toStdString();
}

TEST_F(LogTest, LoggerCriticalIsWrittenAsErrorAndStringsAreUnquoted)
{
    Logger("VideoManager").critical() << QString("camera") << 3;
    const QRegularExpression line("^\tERROR:\t" + timestampPattern
                                  + R"(  \[VideoManager\] camera 3\n$)");
    EXPECT_TRUE(line.match(QString::fromUtf8(logBytes())).hasMatch()) << logBytes().toStdString();
}

TEST_F(LogTest, EmptyLoggerMessageStillCarriesTimestampAndName)
{
    // With nothing streamed, the line ends right after the bracket, with no trailing space.
    Logger("AudioResampler").warning();
    const QRegularExpression line("^\tWARNING:\t" + timestampPattern + R"(  \[AudioResampler\]\n$)");
    EXPECT_TRUE(line.match(QString::fromUtf8(logBytes())).hasMatch()) << logBytes().toStdString();
}

TEST_F(LogTest, PlainMessagesQuoteStrings)
{
    // A plain qInfo quotes QString arguments, unlike Logger, which writes them bare.
    qInfo() << QString("vividarorez_it") << 42;
    EXPECT_EQ(logBytes(), QByteArray("\tINFO:\t\"vividarorez_it\" 42\n"));
}

TEST_F(LogTest, FfmpegErrorCodeIsLoggedWithContextTextAndNumber)
{
    logFfmpegError("Failed to convert samples", AVERROR(EINVAL));
    char text[256] = {};
    av_strerror(AVERROR(EINVAL), text, sizeof(text));
    // The expected wording comes from av_strerror itself, so the test holds for any FFmpeg build.
    // AVERROR(EINVAL) is -22 where EINVAL is 22.
    EXPECT_EQ(logBytes(), QByteArray("\tERROR:\tERROR FFMPEG \"Failed to convert samples\" : \"")
                              + QByteArray(text) + "\" -22\n");
}

TEST_F(LogTest, FfmpegMessagesOfAnyLengthAreLoggedWhole)
{
    // A 1000-character message checks that the whole formatted text reaches the log, not a cut-off
    // prefix.
    const std::string longText(1000, 'a');
    logThroughFfmpegCallback("%s|%d", longText.c_str(), 7);
    logThroughFfmpegCallback("short %s", "text");
    EXPECT_EQ(logBytes(),
              QByteArray("\tINFO:\tFFMPEG ") + longText.c_str() + "|7\n\tINFO:\tFFMPEG short text\n");
}

TEST_F(LogTest, FfmpegMessageEndingInLineBreakIsFollowedByAnEmptyLine)
{
    // FFmpeg's own trailing newline is kept, and the handler adds its newline after it, leaving an
    // empty line.
    logThroughFfmpegCallback("frame %d\n", 5);
    EXPECT_EQ(logBytes(), QByteArray("\tINFO:\tFFMPEG frame 5\n\n"));
}

TEST_F(LogTest, LinesAreAppendedAfterWhatEarlierRunsWrote)
{
    // Detaching first closes the file so the earlier run's text can be written. Re-attaching must
    // append rather than truncate.
    setLogFilePath(QString());
    {
        QFile earlier(logPath());
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("\tINFO:\tearlier run\n");
    }
    setLogFilePath(logPath());
    qInfo() << "this run";
    EXPECT_EQ(logBytes(), QByteArray("\tINFO:\tearlier run\n\tINFO:\tthis run\n"));
}

TEST_F(LogTest, TwoThreadsNeverMixALine)
{
    // Each thread writes 2000 lines of 300 characters. Splitting on the final newline leaves one
    // empty element, hence 4001 parts.
    constexpr int linesPerThread = 2000;
    const QString first(300, 'x');
    const QString second(300, 'y');
    auto writeLines = [](const QString& text) {
        for (int i = 0; i < linesPerThread; ++i)
            qInfo().noquote() << text;
    };
    std::thread a(writeLines, first);
    std::thread b(writeLines, second);
    a.join();
    b.join();
    const QList<QByteArray> lines = logBytes().split('\n');
    ASSERT_EQ(lines.size(), 2 * linesPerThread + 1);
    int firstCount = 0;
    int secondCount = 0;
    for (int i = 0; i < 2 * linesPerThread; ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        // A mixed line equals neither text and counts for neither, so both counts reach 2000 only
        // if every line came out whole.
        firstCount += line == "\tINFO:\t" + first;
        secondCount += line == "\tINFO:\t" + second;
    }
    EXPECT_EQ(firstCount, linesPerThread);
    EXPECT_EQ(secondCount, linesPerThread);
}

TEST_F(LogTest, CrashTimeLinesUseTheSameFormatWithOrWithoutAnOpenFile)
{
    // The first call comes before any ordinary message in this test and the second after one, and
    // both must give the same line format.
    writeLogLineSignalSafe(QtInfoMsg, "Exception!");
    qInfo() << "opened";
    writeLogLineSignalSafe(QtCriticalMsg, "CreateFile failed");
    EXPECT_EQ(logBytes(),
              QByteArray("\tINFO:\tException!\n\tINFO:\topened\n\tERROR:\tCreateFile failed\n"));
}

} // namespace
