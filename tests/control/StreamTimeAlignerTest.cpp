/*
 * Replays captured picture and sound records through a StreamTimeAligner and checks each arrival:
 * the stream time the aligner gives a picture, or whether it sends a sound block. The cases fix
 * the expected rules. With sound, pictures before the first sent block are dropped. Later pictures
 * are timed from that block, shifted by the latest sound block's duration gap, and are never sent
 * below zero. Without sound, the first picture is time zero. clear() starts over from nothing.
 */
#include "stream/StreamTimeAligner.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One captured record as it reaches the aligner, and what the aligner must make of it.
struct Arrival
{
    enum Kind { Picture, Sound };
    Kind kind;
    qint64 captureTimeUs;
    // Passed only with sound blocks; pictures are aligned from their capture time alone.
    qint64 durationGapUs;
    std::optional<qint64> expectedStreamTimeUs; // for sound: a value means "sent"
};

void replay(StreamTimeAligner& aligner, bool hasAudio, const std::vector<Arrival>& arrivals)
{
    for (size_t i = 0; i < arrivals.size(); ++i) {
        const Arrival& a = arrivals[i];
        if (a.kind == Arrival::Picture) {
            EXPECT_EQ(aligner.videoStreamTime(a.captureTimeUs, hasAudio), a.expectedStreamTimeUs)
                << "arrival " << i;
        } else {
            EXPECT_EQ(aligner.acceptAudio(a.captureTimeUs, a.durationGapUs),
                      a.expectedStreamTimeUs.has_value())
                << "arrival " << i;
        }
    }
}

constexpr auto dropped = std::nullopt;
// Only has_value() is compared for sound, so the value itself never matters.
constexpr qint64 sent = 0;

} // namespace

// Expected 1076000 - 1050000 = 26000: the block at 1050000 is the first sent after a picture, and
// the one at 1000000 came before every picture, so it is dropped.
TEST(StreamTimeAligner, WithSoundTimeZeroIsTheFirstBlockAfterAPicture)
{
    StreamTimeAligner aligner;
    replay(aligner, true,
           {
               {Arrival::Sound, 1000000, 0, dropped},
               {Arrival::Picture, 1010000, 0, dropped},
               {Arrival::Picture, 1043000, 0, dropped},
               {Arrival::Sound, 1050000, 0, sent},
               {Arrival::Picture, 1076000, 0, 26000},
               {Arrival::Sound, 1060000, 0, sent},
               {Arrival::Picture, 1109000, 0, 59000},
           });
}

TEST(StreamTimeAligner, WithoutSoundTheFirstPictureIsTimeZero)
{
    StreamTimeAligner aligner;
    replay(aligner, false,
           {
               {Arrival::Picture, 5000000, 0, 0},
               {Arrival::Picture, 5040000, 0, 40000},
               {Arrival::Picture, 5080000, 0, 80000},
           });
}

// 37000 is 40000 after time zero less the 3000 gap; 85000 is 80000 plus 5000, because the later
// block's gap of -5000 replaces the first one.
TEST(StreamTimeAligner, PicturesFollowTheLatestDurationGapOfTheSound)
{
    StreamTimeAligner aligner;
    replay(aligner, true,
           {
               {Arrival::Picture, 2000000, 0, dropped},
               {Arrival::Sound, 2000000, 3000, sent},
               {Arrival::Picture, 2040000, 0, 37000},
               {Arrival::Sound, 2050000, -5000, sent},
               {Arrival::Picture, 2080000, 0, 85000},
           });
}

// The picture at 3025000 is 15000 after time zero less the 20000 gap, which is -5000, and is
// expected at 0; the one at 3050000 gives 40000 - 20000 = 20000.
TEST(StreamTimeAligner, PictureCorrectedBeforeTimeZeroIsSentAtZero)
{
    StreamTimeAligner aligner;
    replay(aligner, true,
           {
               {Arrival::Picture, 3000000, 0, dropped},
               {Arrival::Sound, 3010000, 0, sent},
               // Captured before the sound block that became time zero, delivered after it.
               {Arrival::Picture, 3005000, 0, 0},
               {Arrival::Sound, 3020000, 20000, sent},
               // 15 ms after time zero, pulled back 20 ms by the sound's gap.
               {Arrival::Picture, 3025000, 0, 0},
               {Arrival::Picture, 3050000, 0, 20000},
           });
}

// 493000 = 1500000 - 1000000 - 7000.
TEST(StreamTimeAligner, ClearStartsTheNextStreamFromZero)
{
    StreamTimeAligner aligner;
    replay(aligner, true,
           {
               {Arrival::Picture, 1000000, 0, dropped},
               {Arrival::Sound, 1000000, 7000, sent},
               {Arrival::Picture, 1500000, 0, 493000},
           });
    // After clear() the first sound block is dropped again, as no picture has come since, and
    // 9030000 is timed from the block at 9020000.
    aligner.clear();
    replay(aligner, true,
           {
               {Arrival::Sound, 9000000, 0, dropped},
               {Arrival::Picture, 9010000, 0, dropped},
               {Arrival::Sound, 9020000, 0, sent},
               {Arrival::Picture, 9030000, 0, 10000},
           });
}
