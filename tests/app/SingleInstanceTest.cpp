// One running instance at a time, watched with the real program: each test runs its own copy
// of the executable, so no other test's instances are in reach.
#include "ProcessTestSupport.h"
#include "ProgramFolder.h"

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// How long an instance must stay without a window before the test believes it never shows one.
constexpr int noWindowObservationMs = 1500;

// Each instance started from this folder appends to the same log.txt, so the tests count lines
// with this text instead of checking for it once.
const QString windowShown = "\tINFO:\tShowing the first window";
const QString anotherInstance = "\tINFO:\tAnother instance is running";

// Every test gets a fresh copy of the program in its own folder, and the folder kills and reaps
// every process it started when the fixture is destroyed.
class SingleInstanceTest : public ::testing::Test
{
protected:
    ProgramFolder folder {VIVI_PROGRAM_PATH, {}};

    // `windowsShownBefore` is how many window lines earlier instances have already left in the
    // shared log, so the wait is for one more. For example, the second start passes 1 and waits
    // for a second line. EXPECT rather than ASSERT lets the process be returned even when the
    // window never shows.
    QProcess* startAndWaitForWindow(int windowsShownBefore)
    {
        QProcess* instance = folder.start();
        EXPECT_TRUE(folder.waitForLogLine(windowShown, windowsShownBefore + 1))
            << folder.logText().toStdString();
        return instance;
    }
};

TEST_F(SingleInstanceTest, SecondStartEndsTheFirstAndShowsItsOwnWindowWithoutTheLock)
{
    ASSERT_TRUE(folder.isValid());
    QProcess* first = startAndWaitForWindow(0);
    QProcess* second = startAndWaitForWindow(1);

    ASSERT_TRUE(waitForEnd(first));
    // QProcess reports an instance that was killed rather than one that returned normally as
    // CrashExit, so this shows the second instance ended the first.
    EXPECT_EQ(first->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(second->state(), QProcess::Running);

    const QString log = folder.logText();
    const QString pid = QString::number(second->processId());
    EXPECT_TRUE(log.contains(anotherInstance + "\n"));
    // The second instance logs its name and its own pid, and it passes that pid to the
    // `--end-other-instances` command it logs next.
    EXPECT_TRUE(log.contains("\tINFO:\t\"vividarorez\" \"" + pid + "\"\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("\tINFO:\t\"" + folder.programPath() + " --end-other-instances " + pid
                             + "\"\n"))
        << log.toStdString();

    // The second instance runs without the instance lock: the first one's lock is stale now.
    QLockFile lock(folder.filePath("lock"));
    // tryLock(0) does not wait. It succeeds only because the first instance is gone and the second
    // never took the lock.
    EXPECT_TRUE(lock.tryLock(0));
}

TEST_F(SingleInstanceTest, StartWhileAnotherNewInstanceHoldsTheKillLockShowsNoWindow)
{
    QProcess* running = startAndWaitForWindow(0);
    QLockFile killLock(folder.filePath("killLock"));
    // By holding the kill lock, the test acts as a new instance that is in the middle of ending
    // others. An instance started now must report the other instance and then wait without a
    // window.
    ASSERT_TRUE(killLock.tryLock(0));

    QProcess* waiting = folder.start();
    ASSERT_TRUE(folder.waitForLogLine(anotherInstance));
    // The window count must still be 1 after the observation time, which shows the waiting
    // instance showed nothing.
    QThread::msleep(noWindowObservationMs);
    EXPECT_EQ(folder.countLogLines(windowShown), 1);
    EXPECT_EQ(waiting->state(), QProcess::Running);
    EXPECT_EQ(running->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, WaitingInstanceIsEndedByTheInstanceHoldingTheKillLock)
{
    QProcess* running = startAndWaitForWindow(0);
    QProcess* waiting = nullptr;
    {
        QLockFile killLock(folder.filePath("killLock"));
        ASSERT_TRUE(killLock.tryLock(0));
        waiting = folder.start();
        ASSERT_TRUE(folder.waitForLogLine(anotherInstance));
    }
    QProcess* newest = startAndWaitForWindow(1);
    EXPECT_TRUE(waitForEnd(running));
    EXPECT_TRUE(waitForEnd(waiting));
    EXPECT_EQ(newest->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, SameProgramNameRunFromAnotherCopyIsNotTouched)
{
    // The other copy has the same program name but a different executable file in another folder,
    // so it must survive the kill that ends `first`.
    ProgramFolder otherCopy(VIVI_PROGRAM_PATH, {});
    QProcess* other = otherCopy.start();
    ASSERT_TRUE(otherCopy.waitForLogLine(windowShown));

    QProcess* first = startAndWaitForWindow(0);
    startAndWaitForWindow(1);
    ASSERT_TRUE(waitForEnd(first));
    QThread::msleep(noWindowObservationMs);
    EXPECT_EQ(other->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, InstanceOfAnotherUserIsNotTouched)
{
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    // Only root can use setpriv to start the copy as another user. Without both, the test is
    // skipped.
    if (::geteuid() != 0 || setpriv.isEmpty())
        GTEST_SKIP() << "needs root and setpriv to start the program as another user";
    // The instance running as nobody must be able to write the log and lock files in a folder that
    // is private to root by default.
    ASSERT_TRUE(folder.openToAllUsers());
    const QStringList asNobody {setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    QProcess* otherUser = folder.start({}, {}, {}, asNobody);
    ASSERT_TRUE(folder.waitForLogLine(windowShown));

    startAndWaitForWindow(1);
    // The new instance still notices the other user's instance once, shows its own window, and
    // leaves the other user's process running.
    EXPECT_EQ(folder.countLogLines(anotherInstance), 1);
    QThread::msleep(noWindowObservationMs);
    EXPECT_EQ(otherUser->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, LockOfALongRunningInstanceIsStillHeld)
{
    QProcess* first = startAndWaitForWindow(0);
    // Lock files older than the lock facility's stale age must not count as free while their
    // owner still runs.
    QFile lock(folder.filePath("lock"));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    // The file time is set an hour back. The second start must still count the lock as held and
    // end the first instance through the other-instance path.
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    lock.close();

    startAndWaitForWindow(1);
    EXPECT_EQ(folder.countLogLines(anotherInstance), 1);
    EXPECT_TRUE(waitForEnd(first));
}

TEST_F(SingleInstanceTest, StaleLockOfAnEndedInstanceCountsAsFree)
{
    QProcess* first = startAndWaitForWindow(0);
    // A kill leaves the lock file behind with the pid of a process that no longer runs. The next
    // start must take that lock as free and log no other instance.
    first->kill();
    ASSERT_TRUE(waitForEnd(first));

    startAndWaitForWindow(1);
    EXPECT_EQ(folder.countLogLines(anotherInstance), 0);
}

} // namespace
