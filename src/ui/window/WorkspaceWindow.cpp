#include "WorkspaceWindow.h"

#include "ui/toolbar/BreadcrumbBar.h"
#include "FolderChooser.h"
#include "ScanFileChooser.h"
#include "ui/progress/ScanOverlay.h"
#include "ui/browser/SpectrumWorkspace.h"
#include "ui/browser/WelcomeView.h"
#include "WorkspaceCommands.h"
#include "ui/toolbar/WorkspaceToolbar.h"
#include "ui/common/PanelStyle.h"
#include "ui/plot/VitrelPlot.h"

#include "platform/MountMonitor.h"
#include "spectrum/SharedColors.h"
#include "workspace/WorkspaceModel.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

WorkspaceWindow::WorkspaceWindow(WorkspaceModel &model, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_state()
    , m_commands(new WorkspaceCommands(model, *this))
    , m_content(new QStackedWidget)
    , m_welcome(new WelcomeView(model, m_state))
    , m_breadcrumbs(new BreadcrumbBar(model, m_state))
    , m_toolbar(new WorkspaceToolbar(model, m_state, m_breadcrumbs))
    , m_scanOverlay(nullptr)
    , m_mountMonitor(new MountMonitor(this))
{
    setObjectName(u"workspace-window"_s);
    setWindowTitle(u"Orvella"_s);
    setMinimumSize(designMinimum);
    setAutoFillBackground(true);
    applyPalette();

    m_content->setObjectName(u"workspace-content"_s);
    m_content->addWidget(m_welcome);
    setCentralWidget(m_content);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    // Over the content only: the menus and the toolbar stay usable during a
    // scan, so that another source can replace the one being scanned.
    m_scanOverlay = new ScanOverlay(model, m_content, this);

    connectFolderChooser(m_model, this);
    connectScanFileChooser(m_model, this);
    using Change = WorkspaceModel::Change;
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testAnyFlags({Change::Scan, Change::Source}))
            refreshContent();
        if (what.testFlag(Change::Notice))
            refreshNotice();
    });
    connect(m_mountMonitor, &MountMonitor::mountsChanged, &m_model, &WorkspaceModel::refreshVolumes);
    // A search closed with nothing typed changed nothing of the model's: the
    // focus the field had comes back to the list all the same.
    connect(&m_state, &WindowState::showSearchChanged, this, [this](bool shown) {
        if (!shown && m_workspace)
            m_workspace->keepFocusOnSelection();
    });

    refreshContent();
    refreshNotice();
}

WorkspaceWindow::~WorkspaceWindow() = default;

bool WorkspaceWindow::isDarkAppearance(const QPalette &systemPalette)
{
    return systemPalette.color(QPalette::Window).lightness() < systemPalette.color(QPalette::WindowText).lightness();
}

QRect WorkspaceWindow::roomOnScreen() const
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(QPoint(), designMinimum);
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    QRect room = screen->availableGeometry().marginsRemoved(frame);
    // Scaled, the area and the frame are rounded to whole points, each on
    // its own; a point of slack keeps the frame's last device pixel inside.
    if (devicePixelRatioF() > 1.0)
        room.adjust(0, 0, -1, -1);
    return room;
}

void WorkspaceWindow::fitToScreen()
{
    const QRect room = roomOnScreen();
    // What the content asks for: the layout's minimum holds a whole page of
    // rows at the current font; where the screen has less room, the rows give
    // way (they scroll) rather than the window leaving the screen.
    const QSize wanted = designMinimum.expandedTo(layout() ? layout()->totalMinimumSize() : QSize());
    setMinimumSize(wanted.boundedTo(room.size()));

    QRect client = geometry();
    client.setSize(client.size().expandedTo(minimumSize()).boundedTo(room.size()));
    if (client.right() > room.right())
        client.moveRight(room.right());
    if (client.bottom() > room.bottom())
        client.moveBottom(room.bottom());
    client.moveTopLeft(QPoint(std::max(client.left(), room.left()), std::max(client.top(), room.top())));
    if (client.size() != size())
        resize(client.size());
    if (client.topLeft() != geometry().topLeft()) {
        // move() places the frame, which lies around the contents.
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        move(client.topLeft() - QPoint(frame.left(), frame.top()));
    }
}

void WorkspaceWindow::centreOnScreen()
{
    const QRect room = roomOnScreen();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QRect client = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), room);
    // move() places the frame, which lies around the contents.
    move(client.topLeft() - QPoint(frame.left(), frame.top()));
    m_centreWhenFramed = frame.isNull();
}

void WorkspaceWindow::fitOnceFramed()
{
    // The window manager adds its frame after the window shows; until then
    // the room for the contents is a guess.
    if (!m_awaitingFrame || !windowHandle() || windowHandle()->frameMargins().isNull())
        return;
    m_awaitingFrame = false;
    fitToScreen();
    if (m_centreWhenFramed)
        centreOnScreen();
}

void WorkspaceWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && !m_shownOnce) {
        m_shownOnce = true;
        m_awaitingFrame = true;
        connect(windowHandle(), &QWindow::screenChanged, this, &WorkspaceWindow::fitToScreen);
        fitToScreen();
        // When the window manager activates the window, the keyboard goes to
        // the window's focus widget, or else to the first in the tab chain:
        // the scan menu, where the arrow keys would only walk the toolbar.
        // Held by the window itself, it goes to the selected row as soon as
        // a scan shows, and the window's shortcuts act until then.
        if (!focusWidget())
            setFocus(Qt::ActiveWindowFocusReason);
    }
    if (!m_volumesListed) {
        m_volumesListed = true;
        m_model.refreshVolumes();
    }
}

void WorkspaceWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_state.setWindowWidth(event->size().width());
    fitOnceFramed();
}

void WorkspaceWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    fitOnceFramed();
}

bool WorkspaceWindow::event(QEvent *event)
{
    // The tint follows the system's light or dark appearance.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)
        applyPalette();
    const bool result = QMainWindow::event(event);
    // A larger font makes the rows taller: the window grows to hold a page,
    // as far as the screen allows. The layout has taken the font by now.
    if (event->type() == QEvent::ApplicationFontChange && isVisible())
        QMetaObject::invokeMethod(this, &WorkspaceWindow::fitToScreen, Qt::QueuedConnection);
    return result;
}

void WorkspaceWindow::applyPalette()
{
    const QColor tint = tintColor(isDarkAppearance(QApplication::palette()));
    // setPalette sends a PaletteChange, not an ApplicationPaletteChange: no loop.
    setPalette(PanelStyle::windowPalette(palette(), tint));
}

void WorkspaceWindow::refreshContent()
{
    const bool hasWorkspace = m_model.scan() && m_model.source();
    if (hasWorkspace && !m_workspace) {
        m_workspace = new SpectrumWorkspace(m_model);
        m_content->addWidget(m_workspace);
        m_content->setCurrentWidget(m_workspace);
        // The zoom commands act on this plot for as long as it lives.
        VitrelPlot *plot = m_workspace->plot();
        connect(m_commands->zoomIn(), &QAction::triggered, plot, &VitrelPlot::zoomIn);
        connect(m_commands->zoomOut(), &QAction::triggered, plot, &VitrelPlot::zoomOut);
        connect(m_commands->actualSize(), &QAction::triggered, plot, &VitrelPlot::resetZoom);
    } else if (!hasWorkspace && m_workspace) {
        m_content->setCurrentWidget(m_welcome);
        m_content->removeWidget(m_workspace);
        m_workspace->deleteLater();
        m_workspace = nullptr;
    }
    // The workspace's list asks for room for a whole page of rows.
    if (isVisible())
        fitToScreen();
    for (QAction *zoom : {m_commands->zoomIn(), m_commands->zoomOut(), m_commands->actualSize()})
        zoom->setEnabled(m_workspace != nullptr);
}

void WorkspaceWindow::refreshNotice()
{
    const std::optional<WorkspaceNotice> &notice = m_model.notice();
    // The notice shown is gone from the model: its alert goes too.
    if (m_noticeAlert && (!notice || notice->id != m_shownNoticeId)) {
        QMessageBox *alert = m_noticeAlert;
        m_noticeAlert = nullptr;
        alert->disconnect(this);
        alert->close();
    }
    if (!notice || m_noticeAlert)
        return;

    auto *alert = new QMessageBox(this);
    alert->setObjectName(u"notice-alert"_s);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    const bool asks = notice->action != NoticeAction::none;
    alert->setIcon(asks ? QMessageBox::Question : QMessageBox::Warning);
    // Shown verbatim: the texts are made by the model, not looked up.
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowTitle(notice->title);
    alert->setText(notice->title);
    alert->setInformativeText(notice->message);
    // A question is answered by its own button or declined; it does nothing
    // unless asked to, so declining is the default.
    QPushButton *agree = nullptr;
    if (asks) {
        agree = alert->addButton(notice->actionLabel, QMessageBox::AcceptRole);
        agree->setObjectName(u"notice-accept"_s);
    }
    QPushButton *ok = alert->addButton(asks ? tr("取消") : tr("好"),
                                       asks ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    ok->setObjectName(u"notice-ok"_s);
    alert->setDefaultButton(ok);
    alert->setEscapeButton(ok);

    m_noticeAlert = alert;
    m_shownNoticeId = notice->id;
    connect(alert, &QDialog::finished, this, [this, alert, agree, id = notice->id] {
        m_noticeAlert = nullptr;
        // Only the notice shown: one that came meanwhile still gets its turn,
        // although dismissing this one changed nothing of the model's.
        if (agree && alert->clickedButton() == agree)
            m_model.acceptNotice(id);
        else
            m_model.dismissNotice(id);
        refreshNotice();
    });
    alert->open();
}
