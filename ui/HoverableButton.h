#pragma once

#include <QPushButton>
#include <QString>

// A push button that reports when the pointer enters and leaves it and then shows its own
// tooltip centred under its lower edge, where it does not cover the icon. Lives on the GUI thread.
class HoverableButton : public QPushButton
{
    Q_OBJECT

public:
    explicit HoverableButton(QWidget* parent = nullptr);
    ~HoverableButton() override;

    void setHoverToolTip(const QString& text);
    QString currentHoverToolTip() const;
    bool isHovered() const;

signals:
    void hoverStart();
    void hoverEnd();

protected:
    bool event(QEvent* event) override;

private:
    bool hovered = false;
    QString hoverToolTip;
};
