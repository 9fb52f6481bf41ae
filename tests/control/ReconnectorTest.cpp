/*
 * Checks a reconnector's retry schedule by counting its QTimer children. The tests expect each
 * tryReconnect to arm one single-shot timer that replaces the previous one, reset to end the
 * series, and the timer's timeout to emit reconnectTime. A replaced timer is stopped at once but
 * removed only through deferred deletion, so the tests flush posted DeferredDelete events before
 * counting children.
 */
#include "stream/Reconnector.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The timers of a reconnector that can still fire; replaced ones are stopped at once and only
// wait for their deletion.
QList<QTimer*> runningTimers(const Reconnector& reconnector)
{
    QList<QTimer*> running;
    // findChildren also searches grandchildren. A replaced timer stays a child until its deferred
    // deletion runs, so this checks whether a timer is active rather than whether it exists.
    for (QTimer* timer : reconnector.findChildren<QTimer*>()) {
        if (timer->isActive())
            running.append(timer);
    }
    return running;
}

void deleteReplacedTimers()
{
    // Runs every pending deleteLater request now, without an event loop, so replaced timers drop
    // out of findChildren.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(Reconnector, SeriesWaitsTwoSecondsThreeTimesThenTenSecondsTenTimesThenGivesUp)
{
    Reconnector reconnector(nullptr);
    QList<int> intervals;
    for (int attempt = 1; attempt <= 13; ++attempt) {
        // Attempts 1 to 13 are all accepted. Attempts 1-3 wait 2000 ms and attempts 4-13 wait
        // 10000 ms.
        ASSERT_TRUE(reconnector.tryReconnect()) << "attempt " << attempt;
        deleteReplacedTimers();
        const QList<QTimer*> running = runningTimers(reconnector);
        ASSERT_EQ(running.size(), 1) << "attempt " << attempt;
        EXPECT_TRUE(running.first()->isSingleShot());
        intervals.append(running.first()->interval());
    }
    const QList<int> expected{2000, 2000, 2000, 10000, 10000, 10000, 10000, 10000,
                              10000, 10000, 10000, 10000, 10000};
    EXPECT_EQ(intervals, expected);

    // The 14th attempt is refused, yet the 13th attempt's timer is left running rather than
    // cancelled.
    EXPECT_FALSE(reconnector.tryReconnect());
    EXPECT_EQ(runningTimers(reconnector).size(), 1) << "the last attempt stays scheduled";
}

TEST(Reconnector, ReplacedTimersAreDeleted)
{
    Reconnector reconnector(nullptr);
    reconnector.tryReconnect();
    reconnector.tryReconnect();
    reconnector.tryReconnect();
    deleteReplacedTimers();
    // Three attempts create three timers, and after the flush only the latest one remains.
    EXPECT_EQ(reconnector.findChildren<QTimer*>().size(), 1);
}

TEST(Reconnector, ResetCancelsTheAttemptAndStartsANewSeries)
{
    Reconnector reconnector(nullptr);
    for (int attempt = 0; attempt < 13; ++attempt)
        reconnector.tryReconnect();
    reconnector.reset();
    deleteReplacedTimers();
    // A replacement leaves a stopped timer behind until the flush, but reset leaves no timer at
    // all.
    EXPECT_TRUE(reconnector.findChildren<QTimer*>().isEmpty());

    ASSERT_TRUE(reconnector.tryReconnect());
    const QList<QTimer*> running = runningTimers(reconnector);
    ASSERT_EQ(running.size(), 1);
    // The count starts over, so the first attempt after reset again waits 2000 ms.
    EXPECT_EQ(running.first()->interval(), 2000);
}

TEST(Reconnector, ResetWhenIdleIsHarmless)
{
    Reconnector reconnector(nullptr);
    reconnector.reset();
    EXPECT_TRUE(reconnector.tryReconnect());
}

TEST(Reconnector, TimeoutAnnouncesTheAttemptOnceAndKeepsTheCount)
{
    Reconnector reconnector(nullptr);
    QSignalSpy reconnectTimes(&reconnector, &Reconnector::reconnectTime);
    ASSERT_TRUE(reconnector.tryReconnect());
    // The first attempt's 2000 ms timer fires well within the 5000 ms of event loop.
    ASSERT_TRUE(reconnectTimes.wait(5000));
    EXPECT_EQ(reconnectTimes.count(), 1);

    // The count survives the attempt: the next attempts continue the series.
    reconnector.tryReconnect();
    reconnector.tryReconnect();
    reconnector.tryReconnect();
    const QList<QTimer*> running = runningTimers(reconnector);
    ASSERT_EQ(running.size(), 1);
    // The fired attempt counted as the first, so these three are the second to fourth, and the
    // fourth waits 10000 ms.
    EXPECT_EQ(running.first()->interval(), 10000);
}

TEST(Reconnector, ResetAfterTheTimeoutStartsANewSeries)
{
    Reconnector reconnector(nullptr);
    QSignalSpy reconnectTimes(&reconnector, &Reconnector::reconnectTime);
    for (int attempt = 0; attempt < 3; ++attempt)
        reconnector.tryReconnect();
    ASSERT_TRUE(reconnectTimes.wait(5000));
    reconnector.reset();
    reconnector.tryReconnect();
    const QList<QTimer*> running = runningTimers(reconnector);
    ASSERT_EQ(running.size(), 1);
    // Three attempts had used up the 2000 ms steps, yet after reset the next one waits 2000 ms
    // again.
    EXPECT_EQ(running.first()->interval(), 2000);
}

TEST(Reconnector, RepeatedRequestsAnnounceOnlyTheLatestAttempt)
{
    Reconnector reconnector(nullptr);
    QSignalSpy reconnectTimes(&reconnector, &Reconnector::reconnectTime);
    reconnector.tryReconnect();
    reconnector.tryReconnect();
    ASSERT_TRUE(reconnectTimes.wait(5000));
    // A further 2500 ms, longer than one 2000 ms interval, would catch a signal from the replaced
    // first timer if it were still armed.
    EXPECT_FALSE(reconnectTimes.wait(2500));
    EXPECT_EQ(reconnectTimes.count(), 1);
}
