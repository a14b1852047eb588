#pragma once

#include <QLineEdit>

class WorkspaceModel;

// The toolbar's search field. Every keystroke becomes the model's query;
// Return submits the query and Escape asks to close the field, except while
// an input method is composing, when both keys belong to the input method.
// Takes the keyboard focus each time it is shown.
class SearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit SearchField(WorkspaceModel &model, QWidget *parent = nullptr);

Q_SIGNALS:
    // Return was pressed; the model's query holds the field's text.
    void submitted();
    // Escape was pressed.
    void closeRequested();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    WorkspaceModel &m_model;
    // An input method shows text it has not committed yet.
    bool m_composing = false;
};
