/*
 * Checks the pure hit test used by frameless windows. It takes the window rectangle, the pointer,
 * the band width, the resize flags, the maximized state and whether the pointer is on the window's
 * own surface. From these it picks an edge or corner to resize from, Caption to move the window,
 * or Nowhere. Every row of the table goes through hitTestFrameless and is named in its failure
 * message. A second test checks edgesForHit, which turns a hit into the Qt::Edges a system resize
 * would move.
 */
#include "ui/FramelessHitTest.h"

#include <gtest/gtest.h>

namespace {

// A 300×200 window at (100, 50): x runs 100..399, y runs 50..249; bands are 8 pixels wide.
const QRect windowRect(100, 50, 300, 200);

// onSurface says whether the pointer is over the window itself rather than a child widget, which
// is the only way a case can yield Caption.
struct HitCase {
    const char* where;
    QPoint pointer;
    bool widthResizable;
    bool heightResizable;
    bool maximized;
    bool onSurface;
    FramelessHit expected;
};

// With x from 100 to 399 and 8-pixel bands, the left band covers x 100..107 and the right band
// covers x 392..399, so 108 and 391 fall outside both. (392, 242) lies in both the right and
// bottom bands and counts as a corner. When one axis is fixed, a corner keeps only the other
// axis's edge. When both are fixed, the corner falls through to the surface test. Maximized, every
// point gives Nowhere, the surface included.
const HitCase hitCases[] = {
    {"top-left corner", {100, 50}, true, true, false, false, FramelessHit::TopLeft},
    {"top-right corner", {399, 57}, true, true, false, false, FramelessHit::TopRight},
    {"bottom-left corner", {107, 249}, true, true, false, false, FramelessHit::BottomLeft},
    {"bottom-right corner", {399, 249}, true, true, false, false, FramelessHit::BottomRight},
    {"bottom-right, inner end of both bands", {392, 242}, true, true, false, false, FramelessHit::BottomRight},
    {"left edge", {103, 150}, true, true, false, false, FramelessHit::Left},
    {"right edge", {395, 150}, true, true, false, false, FramelessHit::Right},
    {"top edge", {250, 50}, true, true, false, false, FramelessHit::Top},
    {"bottom edge", {250, 245}, true, true, false, false, FramelessHit::Bottom},
    {"just past the left band", {108, 150}, true, true, false, false, FramelessHit::Nowhere},
    {"just past the right band", {391, 150}, true, true, false, false, FramelessHit::Nowhere},
    {"just outside the window", {400, 150}, true, true, false, false, FramelessHit::Nowhere},
    {"left of the window", {99, 150}, true, true, false, false, FramelessHit::Nowhere},
    {"fixed width: corner resizes vertically", {399, 249}, false, true, false, false, FramelessHit::Bottom},
    {"fixed width: left edge does nothing", {103, 150}, false, true, false, false, FramelessHit::Nowhere},
    {"fixed height: corner resizes horizontally", {100, 50}, true, false, false, false, FramelessHit::Left},
    {"fixed height: top edge does nothing", {250, 50}, true, false, false, false, FramelessHit::Nowhere},
    {"fixed both: corner moves from the surface", {399, 249}, false, false, false, true, FramelessHit::Caption},
    {"own surface moves", {250, 150}, true, true, false, true, FramelessHit::Caption},
    {"child under the pointer", {250, 150}, true, true, false, false, FramelessHit::Nowhere},
    {"band wins over the surface", {103, 150}, true, true, false, true, FramelessHit::Left},
    {"maximized: corner", {399, 249}, true, true, true, false, FramelessHit::Nowhere},
    {"maximized: surface", {250, 150}, true, true, true, true, FramelessHit::Nowhere},
};

}

TEST(FramelessHitTest, ResizesFromBandsAndMovesFromTheSurface)
{
    for (const HitCase& testCase : hitCases) {
        FramelessHitTestInput input;
        input.windowRect = windowRect;
        input.pointer = testCase.pointer;
        // Must match the 8-pixel bands the table assumes, or the boundary cases at 107/108 and
        // 391/392 change their answers.
        input.border = 8;
        input.widthResizable = testCase.widthResizable;
        input.heightResizable = testCase.heightResizable;
        input.maximized = testCase.maximized;
        input.pointerOnWindowSurface = testCase.onSurface;
        EXPECT_EQ(hitTestFrameless(input), testCase.expected) << testCase.where;
    }
}

// Nowhere and Caption map to no edges; each corner maps to the union of its two edges.
TEST(FramelessHitTest, MapsEachHitToTheEdgesASystemResizeMoves)
{
    struct EdgeCase {
        FramelessHit hit;
        Qt::Edges edges;
    };
    const EdgeCase cases[] = {
        {FramelessHit::Nowhere, {}},
        {FramelessHit::Caption, {}},
        {FramelessHit::Left, Qt::LeftEdge},
        {FramelessHit::Right, Qt::RightEdge},
        {FramelessHit::Top, Qt::TopEdge},
        {FramelessHit::Bottom, Qt::BottomEdge},
        {FramelessHit::TopLeft, Qt::TopEdge | Qt::LeftEdge},
        {FramelessHit::TopRight, Qt::TopEdge | Qt::RightEdge},
        {FramelessHit::BottomLeft, Qt::BottomEdge | Qt::LeftEdge},
        {FramelessHit::BottomRight, Qt::BottomEdge | Qt::RightEdge},
    };
    for (const EdgeCase& testCase : cases)
        EXPECT_EQ(edgesForHit(testCase.hit), testCase.edges) << static_cast<int>(testCase.hit);
}
