#include "ContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

bool isContextMenuKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Menu || (event.key() == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier);
}

void requestContextMenuFromKeyboard(QWidget &widget)
{
    // A menu already open got the key first; another would stack on it.
    if (QApplication::activePopupWidget())
        return;
    const QPoint point(widget.width() / 4, widget.height() * 3 / 4);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, point, widget.mapToGlobal(point));
    QApplication::sendEvent(&widget, &request);
}
