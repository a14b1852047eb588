#pragma once

#include "ui/shared/WindowState.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QUuid>

class BreadcrumbBar;
class MountMonitor;
class QStackedWidget;
class ScanOverlay;
class SpectrumWorkspace;
class WelcomeView;
class WorkspaceCommands;
class WorkspaceModel;
class WorkspaceToolbar;

// The one main window: a black surface with the welcome screen before there
// is a scan and the spectrum workspace once there is one, the toolbar, the
// menu commands, the dimming overlay with the progress panel while a scan the
// user started runs, and the model's notices as alerts. It keeps the list of
// mounted volumes fresh for as long as it exists.
class WorkspaceWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit WorkspaceWindow(WorkspaceModel &model, QWidget *parent = nullptr);
    ~WorkspaceWindow() override;

    WindowState &state() { return m_state; }
    WorkspaceCommands *commands() const { return m_commands; }
    WorkspaceToolbar *toolbar() const { return m_toolbar; }
    ScanOverlay *scanOverlay() const { return m_scanOverlay; }
    WelcomeView *welcome() const { return m_welcome; }
    // The workspace of the current scan; null while the welcome screen shows.
    SpectrumWorkspace *workspace() const { return m_workspace; }
    // Tells when the mount table changes.
    MountMonitor *mountMonitor() const { return m_mountMonitor; }
    // The alert showing the model's notice, if any.
    QMessageBox *noticeAlert() const { return m_noticeAlert; }

    // The smallest size the window is designed for; on a screen with less
    // room (a small screen, a large scale factor) it goes down to the room
    // there is, and the list's rows give way first.
    static constexpr QSize designMinimum{800, 540};

    // Keeps the window within its screen's available area, frame and all:
    // the minimum size grows to what the content needs (a whole page of rows
    // at the current font) but never past the room on the screen, and a
    // window larger than the room shrinks and moves into it.
    void fitToScreen();
    // The area the window's contents may take on its screen: the available
    // area less the frame the window manager puts around it, once known.
    QRect roomOnScreen() const;
    // Centres the window in the room on its screen; once the window
    // manager's frame is known, it is centred again with the frame.
    void centreOnScreen();

    // Whether the window's appearance is dark: the system palette's window
    // colour is darker than its text.
    static bool isDarkAppearance(const QPalette &systemPalette);

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refreshContent();
    void refreshNotice();
    void applyPalette();
    void fitOnceFramed();

    WorkspaceModel &m_model;
    WindowState m_state;
    WorkspaceCommands *m_commands;
    QStackedWidget *m_content;
    WelcomeView *m_welcome;
    BreadcrumbBar *m_breadcrumbs;
    WorkspaceToolbar *m_toolbar;
    SpectrumWorkspace *m_workspace = nullptr;
    ScanOverlay *m_scanOverlay;
    MountMonitor *m_mountMonitor;
    QPointer<QMessageBox> m_noticeAlert;
    QUuid m_shownNoticeId;
    bool m_volumesListed = false;
    // Set from the first show until the window manager's frame is known,
    // when the window is fitted again with it.
    bool m_awaitingFrame = false;
    // Placed at the centre before the frame was known: centred again with it.
    bool m_centreWhenFramed = false;
    bool m_shownOnce = false;
};
