#pragma once

#include <QLabel>

// The coloured badge that says whether the broadcast is on, reconnecting or off. Blank until it
// is first told a state other than Off, so that a program that never streamed shows no badge.
// Lives on the GUI thread.
class StreamStatusLabel : public QLabel
{
public:
    enum State { On = 0, Reconnecting = 1, Off = 2 };

    explicit StreamStatusLabel(QWidget* parent = nullptr);
    ~StreamStatusLabel() override;

    void setState(int newState);

private:
    void applyState();

    int state = Off;
};
