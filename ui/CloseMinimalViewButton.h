#pragma once

#include <QPushButton>

// The minimal view's icon button that brings the main window back. It shows a brighter icon and
// its tooltip while the pointer is over it. Lives on the GUI thread.
class CloseMinimalViewButton : public QPushButton
{
public:
    explicit CloseMinimalViewButton(QWidget* parent = nullptr);
    ~CloseMinimalViewButton() override;

    void updateStyle();

protected:
    bool event(QEvent* event) override;

private:
    bool hovered = false;
};
