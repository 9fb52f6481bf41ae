#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>

// Where a press on a frameless window lands: on a resize band along an edge or a corner, on the
// window's own surface (the window is moved), or nowhere the window handles itself.
enum class FramelessHit {
    Nowhere,
    Caption,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

struct FramelessHitTestInput {
    QRect windowRect;             // the window's frame in screen coordinates
    QPoint pointer;               // the pointer in screen coordinates
    int border = 8;               // width of the resize band along every edge
    bool widthResizable = true;   // the minimum width differs from the maximum width
    bool heightResizable = true;  // the minimum height differs from the maximum height
    bool maximized = false;
    bool pointerOnWindowSurface = false;  // no child widget lies under the pointer
};

// The rule by which a frameless window lets itself be resized from bands along its edges and
// corners and moved from its own surface. A maximized window answers nothing itself.
FramelessHit hitTestFrameless(const FramelessHitTestInput& input);

// The edges a system resize has to move for a hit; none for Nowhere and Caption.
Qt::Edges edgesForHit(FramelessHit hit);
