#pragma once

#include <QObject>

// Turns the left button's press and release on a watched widget into the start and the end of
// a window drag; other buttons pressed or released meanwhile do not end it. It never blocks an
// event. Lives on the GUI thread.
class DragEventFilter : public QObject
{
    Q_OBJECT

public:
    explicit DragEventFilter(QObject* parent = nullptr);
    ~DragEventFilter() override;

signals:
    void onDragStart();
    void onDragEnd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
