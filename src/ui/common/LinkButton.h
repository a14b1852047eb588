#pragma once

#include <QAbstractButton>

// A button that reads as a link in running text: its words in the control
// tint, underlined, with no frame but a focus ring. The text is drawn as it
// is, so an "&" in it stays a character and never becomes a keyboard
// shortcut. Tab reaches it; Space presses it.
class LinkButton : public QAbstractButton
{
public:
    explicit LinkButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
