#pragma once

class QKeyEvent;
class QWidget;

// Whether a key press asks for the context menu of the focused widget: the
// Menu key, or Shift+F10.
bool isContextMenuKey(const QKeyEvent &event);

// Sends the widget the context menu request that the keyboard makes, placed
// near its bottom left corner, as the Menu key does on desktops that send one.
void requestContextMenuFromKeyboard(QWidget &widget);
