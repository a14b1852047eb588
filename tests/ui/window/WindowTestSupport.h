#pragma once

// Helpers shared by the tests that drive the whole main window.

#include "ui/browser/SpectrumList.h"
#include "ui/browser/SpectrumRow.h"
#include "ui/shared/EntryMenu.h"
#include "ui/window/WorkspaceWindow.h"

#include "workspace/WorkspaceModel.h"

#include "support/MenuText.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

// The names of the list's rows, in their order.
inline QStringList rowNames(const SpectrumList &list)
{
    QStringList names;
    for (const SpectrumRow *row : list.rows())
        names << row->band().name;
    return names;
}

// The offscreen platform has no window manager to hand the activation back
// to the window when a dialog or a menu over it closes, as a desktop does;
// keys reach the window's shortcuts only while it is active.
inline bool activateAgain(QWidget &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Saves a picture of the widget as it is now, to be looked at.
inline void saveShot(QWidget &window, const QString &name)
{
    // As the screen would show it: with the layouts that a change asked for done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(window.grab().save(outputPath(name)));
}

// The same, with the popup menu open over it drawn where it shows.
inline void saveShotWithPopup(QWidget &window, const QString &name)
{
    QPixmap shot = window.grab();
    if (QWidget *popup = QApplication::activePopupWidget()) {
        QPainter painter(&shot);
        painter.drawPixmap(window.mapFromGlobal(popup->pos()), popup->grab());
    }
    EXPECT_TRUE(shot.save(outputPath(name)));
}

// The menu of an item that is open now, or null.
inline EntryMenu *openMenu()
{
    return qobject_cast<EntryMenu *>(QApplication::activePopupWidget());
}

// A window shown at its default size.
class ShownWindow
{
public:
    explicit ShownWindow(WorkspaceModel &model)
        : window(model)
    {
        window.resize(1120, 720);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    WorkspaceWindow window;
};

// Clicks at a point of the window as the pointer would: the click goes to
// whatever widget is on top there.
inline void clickAt(QWidget &window, QPoint point)
{
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, point);
}

inline QPoint centreIn(QWidget &window, QWidget *widget)
{
    return widget->mapTo(&window, widget->rect().center());
}

// The child of `parent` with this name that is on screen now; views hide
// what they replace before deleting it later.
template<typename T>
inline T *shownChild(const QWidget &parent, const QString &name)
{
    for (T *child : parent.findChildren<T *>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

// Once `menu` is open, clicks its item `text` as the pointer would. A menu
// may run its own event loop until it closes, so the click waits for it
// there. Sets `clicked` once done.
inline void clickMenuItemOnceOpen(QMenu *menu, const QString &text, bool &clicked)
{
    auto *poll = new QTimer(menu);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, menu, [menu, poll, text, &clicked] {
        if (!menu->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        for (QAction *action : menu->actions()) {
            if (action->text() == text || withoutMnemonic(action->text()) == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                clicked = true;
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << text.toStdString();
        menu->close();
    });
    poll->start();
}
