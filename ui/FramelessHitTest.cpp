/*
 * Decides what a press on a frameless window does. bandsUnderPointer marks which border bands hold
 * the pointer, edgeHit turns them into an edge or corner that the resizable axes allow, and
 * hitTestFrameless falls back to Caption or Nowhere. edgesForHit maps a hit to the Qt edges that a
 * system resize moves.
 */
#include "ui/FramelessHitTest.h"

namespace {

// Which bands contain the pointer. Two are true at a corner, and left and right can both be true
// when the window is narrower than two borders.
struct Bands {
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
};

Bands bandsUnderPointer(const FramelessHitTestInput& input)
{
    // Right and bottom are exclusive, as a window rectangle of the system gives them.
    const int left = input.windowRect.left();
    const int top = input.windowRect.top();
    // Example: a rectangle at x 100 with width 300 gives right 400; with border 8, the right band
    // covers x 392 to 399.
    const int right = left + input.windowRect.width();
    const int bottom = top + input.windowRect.height();
    const int x = input.pointer.x();
    const int y = input.pointer.y();
    const int border = input.border;
    Bands bands;
    bands.left = left <= x && x < left + border;
    bands.right = right - border <= x && x < right;
    bands.top = top <= y && y < top + border;
    bands.bottom = bottom - border <= y && y < bottom;
    return bands;
}

FramelessHit edgeHit(const FramelessHitTestInput& input, const Bands& bands)
{
    // Later rules overwrite earlier ones, so corners win over edges.
    FramelessHit hit = FramelessHit::Nowhere;
    // A window resizable along only one axis gets only that axis's edges; corners need both axes.
    if (input.widthResizable) {
        if (bands.left)
            hit = FramelessHit::Left;
        if (bands.right)
            hit = FramelessHit::Right;
    }
    if (input.heightResizable) {
        if (bands.bottom)
            hit = FramelessHit::Bottom;
        // Top is tested after bottom, so a window no taller than two borders resolves to Top; in
        // the same way, Right beats Left.
        if (bands.top)
            hit = FramelessHit::Top;
    }
    if (input.widthResizable && input.heightResizable) {
        if (bands.left && bands.bottom)
            hit = FramelessHit::BottomLeft;
        if (bands.right && bands.bottom)
            hit = FramelessHit::BottomRight;
        if (bands.left && bands.top)
            hit = FramelessHit::TopLeft;
        // TopRight is the last rule, so returning here matches assigning it.
        if (bands.right && bands.top)
            return FramelessHit::TopRight;
    }
    return hit;
}

}

FramelessHit hitTestFrameless(const FramelessHitTestInput& input)
{
    // A maximized window gives Nowhere even on its surface, so it can be neither moved nor resized
    // from here.
    if (input.maximized)
        return FramelessHit::Nowhere;
    const FramelessHit hit = edgeHit(input, bandsUnderPointer(input));
    if (hit != FramelessHit::Nowhere)
        return hit;
    // Outside every band, the window is moved only when no child widget lies under the pointer.
    return input.pointerOnWindowSurface ? FramelessHit::Caption : FramelessHit::Nowhere;
}

Qt::Edges edgesForHit(FramelessHit hit)
{
    switch (hit) {
    case FramelessHit::Left:
        return Qt::LeftEdge;
    case FramelessHit::Right:
        return Qt::RightEdge;
    case FramelessHit::Top:
        return Qt::TopEdge;
    case FramelessHit::Bottom:
        return Qt::BottomEdge;
    case FramelessHit::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case FramelessHit::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case FramelessHit::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case FramelessHit::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case FramelessHit::Nowhere:
    case FramelessHit::Caption:
        break;
    }
    return {};
}
