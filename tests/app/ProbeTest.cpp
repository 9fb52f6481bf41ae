// The start-up, shutdown and crash behaviour of a program built on the application library,
// watched from outside through a real process.
#include "ProcessTestSupport.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Holds only the two probe variables. start() lays them over the system environment, and an empty
// argument is still set.
QProcessEnvironment probeMode(const QString& mode, const QString& argument = {})
{
    QProcessEnvironment environment;
    environment.insert("VIVI_PROBE_MODE", mode);
    environment.insert("VIVI_PROBE_ARG", argument);
    return environment;
}

QString standardOutput(QProcess* process)
{
    // Trimming drops the printed line's newline so comparisons are against the bare text.
    return QString::fromUtf8(process->readAllStandardOutput()).trimmed();
}

struct LanguageCase
{
    const char* name;
    const char* configIni;
    bool withTranslations;
    const char* expectedBaseName;
    const char* expectedStartButton;
};

// In the missing-file case the English base name is still chosen from the setting, while tr gives
// back the bare key.
const LanguageCase languageCases[] = {
    {"NoSetting", "", true, "vividarorez_it", "Avvia diretta"},
    {"English", "[General]\nlang=en\n", true, "vividarorez_en", "Start streaming"},
    {"UnknownCode", "[General]\nlang=de\n", true, "vividarorez_it", "Avvia diretta"},
    {"NoTranslationFile", "[General]\nlang=en\n", false, "vividarorez_en", "button.start-stream"},
};

// gtest calls PrintTo to show a parameter in failure output instead of dumping the struct's bytes.
void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }

class LanguageTest : public ::testing::TestWithParam<LanguageCase>
{
};

TEST_P(LanguageTest, LoadsTheChosenTranslation)
{
    const LanguageCase& c = GetParam();
    ProgramFolder folder(VIVI_PROBE_PATH, {c.withTranslations, c.configIni});
    ASSERT_TRUE(folder.isValid());
    QProcess* probe = folder.start({}, probeMode("translate", "button.start-stream"));
    ASSERT_TRUE(waitForEnd(probe));
    EXPECT_EQ(probe->exitCode(), 0);
    EXPECT_EQ(standardOutput(probe), QString::fromUtf8(c.expectedStartButton));
    // The chosen base name shows up in the log as a quoted plain INFO message.
    EXPECT_TRUE(folder.logText().contains(QString("\tINFO:\t\"%1\"\n").arg(c.expectedBaseName)))
        << folder.logText().toStdString();
}

// The lambda names each instance after its case. gtest requires these names to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageTest, ::testing::ValuesIn(languageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShutdownTest, ClosingTheMainWindowEndsTheProcessWithTheLoopsCodeAndSavesSettings)
{
    ProgramFolder folder(VIVI_PROBE_PATH, {});
    QProcess* probe = folder.start({}, probeMode("close-window"));
    ASSERT_TRUE(waitForEnd(probe));
    EXPECT_EQ(probe->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe->exitCode(), 0);
    // The folder starts with no config file, so the version key proves settings are saved on the
    // way out.
    EXPECT_TRUE(readTextFile(folder.filePath("config.ini")).contains("appVersion=1.1.0.6"));
}

TEST(ShutdownTest, NormalReturnOfTheEventLoopGivesItsCode)
{
    ProgramFolder folder(VIVI_PROBE_PATH, {});
    // The probe closes its windows and ends the loop with 7, which must become the process exit
    // code.
    QProcess* probe = folder.start({}, probeMode("exit-code", "7"));
    ASSERT_TRUE(waitForEnd(probe));
    EXPECT_EQ(probe->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe->exitCode(), 7);
}

TEST(ShutdownTest, EventLoopStuckAfterTheWindowClosedIsEndedByTheWatchdogWithCodeZero)
{
    ProgramFolder folder(VIVI_PROBE_PATH, {});
    QProcess* probe = folder.start({}, probeMode("stuck-after-close"));
    ASSERT_TRUE(waitForEnd(probe));
    EXPECT_EQ(probe->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe->exitCode(), 0);
    const QString output = standardOutput(probe);
    // The probe blocks for 20000 ms after closing its window, as long as the wait bound, so the
    // test passes only if the process was ended while still blocked, not when the sleep returned.
    EXPECT_TRUE(output.contains("stuck"));
    // The main thread was still blocked when the process ended.
    EXPECT_FALSE(output.contains("unstuck"));
}

struct TestDevicesCase
{
    const char* name;
    const char* configIni;
    bool commandLineOption;
    const char* expected;
};

// Either the command-line option or a true setting enables test devices. Neither, or a false
// setting, leaves them disabled.
const TestDevicesCase testDevicesCases[] = {
    {"Neither", "", false, "disabled"},
    {"Option", "", true, "enabled"},
    {"Setting", "[General]\ntestDevices=true\n", false, "enabled"},
    {"SettingFalse", "[General]\ntestDevices=false\n", false, "disabled"},
};

void PrintTo(const TestDevicesCase& c, std::ostream* out) { *out << c.name; }

class TestDevicesTest : public ::testing::TestWithParam<TestDevicesCase>
{
};

TEST_P(TestDevicesTest, FollowsTheOptionOrTheSetting)
{
    const TestDevicesCase& c = GetParam();
    ProgramFolder folder(VIVI_PROBE_PATH, {true, c.configIni});
    QStringList arguments;
    if (c.commandLineOption)
        arguments << "--test-devices";
    QProcess* probe = folder.start(arguments, probeMode("test-devices"));
    ASSERT_TRUE(waitForEnd(probe));
    EXPECT_EQ(standardOutput(probe), QString(c.expected));
}

INSTANTIATE_TEST_SUITE_P(TestDevices, TestDevicesTest, ::testing::ValuesIn(testDevicesCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CrashCase
{
    const char* fault;
    const char* dumpSignalLine;
};

// Stack overflow is reported as SIGSEGV too. The uncaught exception yields a detail line instead
// of a signal line.
const CrashCase crashCases[] = {
    {"segfault", "signal: 11 SIGSEGV"},
    {"thread-segfault", "signal: 11 SIGSEGV"},
    {"stack-overflow", "signal: 11 SIGSEGV"},
    {"bus", "signal: 7 SIGBUS"},
    {"ill", "signal: 4 SIGILL"},
    {"fpe", "signal: 8 SIGFPE"},
    {"abort", "signal: 6 SIGABRT"},
    {"throw", "detail: uncaught exception: probe failure"},
};

void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.fault; }

class CrashTest : public ::testing::TestWithParam<CrashCase>
{
};

TEST_P(CrashTest, WritesTheDumpInTheWorkingDirectoryLogsAndExitsWithMinusOne)
{
    const CrashCase& c = GetParam();
    ProgramFolder folder(VIVI_PROBE_PATH, {});
    ASSERT_TRUE(QDir(folder.path()).mkdir("work"));
    const QString workingDirectory = folder.filePath("work");
    QProcess* probe = folder.start({}, probeMode("fault", c.fault), workingDirectory);
    ASSERT_TRUE(waitForEnd(probe));
    EXPECT_EQ(probe->exitStatus(), QProcess::NormalExit);
    // The process exits with -1, but only the low 8 bits of the status reach the parent, which
    // reads 255.
    EXPECT_EQ(probe->exitCode(), 255);
    const QString log = folder.logText();
    // Exception! must precede Minidump created, so the fault is logged before the dump is written.
    EXPECT_TRUE(log.contains("\tINFO:\tException!\n\tINFO:\tMinidump created\n")) << log.toStdString();
    // The dump goes to the process's working directory, so none may appear in the program folder.
    EXPECT_FALSE(QFile::exists(folder.filePath("MiniDump.dmp")));
    const QString dump = readTextFile(workingDirectory + "/MiniDump.dmp");
    EXPECT_TRUE(dump.contains(c.dumpSignalLine)) << dump.left(400).toStdString();
    EXPECT_TRUE(dump.contains("stack trace:"));
    // The memory map names the loaded modules, the program itself among them.
    EXPECT_TRUE(dump.contains(folder.programPath())) << dump.left(400).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, CrashTest, ::testing::ValuesIn(crashCases),
                         [](const auto& info) {
                             // Dashes are not allowed in test names, so thread-segfault becomes
                             // threadsegfault.
                             return QString(info.param.fault).remove('-').toStdString();
                         });

TEST(CrashDumpTest, DumpThatCannotBeCreatedIsLoggedAndTheProcessStillEnds)
{
    ProgramFolder folder(VIVI_PROBE_PATH, {});
    // A folder in the dump's place cannot be opened as a file, even by root.
    ASSERT_TRUE(QDir(folder.path()).mkdir("MiniDump.dmp"));
    // No working directory is given, so the program folder is used, and there a folder occupies
    // the dump's name.
    QProcess* probe = folder.start({}, probeMode("fault", "segfault"));
    ASSERT_TRUE(waitForEnd(probe));
    EXPECT_EQ(probe->exitCode(), 255);
    const QString log = folder.logText();
    // The failure is logged as an error right after Exception!, and no success line may follow.
    EXPECT_TRUE(log.contains("\tINFO:\tException!\n\tERROR:\tCreateFile failed\n")) << log.toStdString();
    EXPECT_FALSE(log.contains("Minidump created"));
}

TEST(CrashDumpTest, EarlierDumpIsReplaced)
{
    ProgramFolder folder(VIVI_PROBE_PATH, {});
    {
        QFile old(folder.filePath("MiniDump.dmp"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // If the old file were written over in place without truncation, its x bytes would remain
        // past the new dump's end.
        old.write(QByteArray(100000, 'x'));
    }
    QProcess* probe = folder.start({}, probeMode("fault", "fpe"));
    ASSERT_TRUE(waitForEnd(probe));
    const QString dump = readTextFile(folder.filePath("MiniDump.dmp"));
    EXPECT_TRUE(dump.startsWith("VIVidarorez crash dump\n"));
    EXPECT_FALSE(dump.contains("xxxx"));
}

} // namespace
