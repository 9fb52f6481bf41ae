#pragma once

#include <QObject>

// Watches widgets for mouse presses, also on disabled widgets (an object's event filters see
// the press before the disabled widget drops it), so that the main window can explain why a
// locked control does not react. It never blocks an event. Lives on the GUI thread.
class KeyPressEater : public QObject
{
    Q_OBJECT

public:
    explicit KeyPressEater(QObject* parent = nullptr);
    ~KeyPressEater() override;

signals:
    void onClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
