#include "SearchField.h"

#include "ui/common/PanelStyle.h"
#include "ui/shared/WindowState.h"

#include "spectrum/SharedColors.h"
#include "workspace/WorkspaceModel.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace PanelStyle;

namespace {

constexpr int fieldHeight = 24;

} // namespace

SearchField::SearchField(WorkspaceModel &model, QWidget *parent)
    : QLineEdit(parent)
    , m_model(model)
{
    const QString placeholder = tr("搜索文件和文件夹");
    setObjectName(u"search-field"_s);
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setTextStyle(this, TextStyle::body);
    setFixedSize(WindowState::searchFieldWidth, fieldHeight);
    setPalette(fieldPalette(palette()));

    // Only what the user types goes to the model; text set from the model
    // must not echo back.
    connect(this, &QLineEdit::textEdited, &m_model, &WorkspaceModel::setQuery);
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testFlag(WorkspaceModel::Change::Query))
            refresh();
    });
    refresh();
}

void SearchField::refresh()
{
    // Setting equal text would still move the caret to the end.
    if (text() != m_model.query())
        setText(m_model.query());
}

bool SearchField::event(QEvent *event)
{
    // Escape is the field's own while it has the focus, before the window's
    // shortcut that closes the search from elsewhere: here it may only drop
    // a composition.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void SearchField::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool isReturn = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool isEscape = key == Qt::Key_Escape;
    // Backspace with nothing left to erase takes the filter's token away.
    if (key == Qt::Key_Backspace && text().isEmpty() && m_model.fileFilter() && !m_composing) {
        event->accept();
        m_model.clearFileFilter();
        return;
    }
    if (!isReturn && !isEscape) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Return picks a candidate and Escape drops the composition; neither
    // may submit or close the field meanwhile.
    if (m_composing) {
        event->accept();
        return;
    }
    event->accept();
    if (isReturn) {
        m_model.setQuery(text());
        Q_EMIT submitted();
    } else {
        Q_EMIT closeRequested();
    }
}

void SearchField::inputMethodEvent(QInputMethodEvent *event)
{
    m_composing = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
}

void SearchField::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    // Once the toolbar has laid the field out, so that the caret lands in it
    // without a click.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}
