#include "LaunchScreenshot.h"

#include "AppLogging.h"
#include "ui/window/WorkspaceWindow.h"
#include "workspace/WorkspaceModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QTimer>

LaunchScreenshot::LaunchScreenshot(WorkspaceWindow &window, const WorkspaceModel &model, QString file)
    : QObject(&window)
    , m_window(window)
    , m_model(model)
    , m_file(std::move(file))
{
    m_window.installEventFilter(this);
    // The end of a scan repaints only the panels that changed; painting the
    // whole window again tells this object that the picture is ready.
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testAnyFlags({WorkspaceModel::Change::PendingSource, WorkspaceModel::Change::PendingComparison})
            && isSettled())
            m_window.update();
    });
}

bool LaunchScreenshot::isSettled() const
{
    return !m_model.pendingSource().has_value() && !m_model.pendingComparison().has_value();
}

bool LaunchScreenshot::eventFilter(QObject *watched, QEvent *event)
{
    // A paint of a settled window: take the picture once this paint is on
    // screen, on the next turn of the event loop.
    if (watched == &m_window && event->type() == QEvent::Paint && !m_saving && isSettled()) {
        m_saving = true;
        QTimer::singleShot(0, this, &LaunchScreenshot::saveAndQuit);
    }
    return false;
}

void LaunchScreenshot::saveAndQuit()
{
    if (!m_window.grab().save(m_file)) {
        qCWarning(lcApp, "could not save the picture to %s", qPrintable(m_file));
        QCoreApplication::exit(1);
        return;
    }
    QCoreApplication::quit();
}
