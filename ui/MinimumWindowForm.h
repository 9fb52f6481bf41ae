#pragma once

class QHBoxLayout;
class QMainWindow;
class QWidget;

// The generated part of the minimal view: its size limits and the empty central widget whose
// layout the window fills. The pointers do not own. Lives on the GUI thread.
class MinimumWindowForm
{
public:
    void setupUi(QMainWindow* window);

    QWidget* centralWidget = nullptr;
    QHBoxLayout* initialHorizontalLayout = nullptr;
};
