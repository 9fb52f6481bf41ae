#pragma once

#include <QMainWindow>

// The main window until the main window presenter takes its place: an empty window with the
// program's title that reports its closing. Lives on the main thread.
class PlaceholderMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit PlaceholderMainWindow(QWidget* parent = nullptr);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};
