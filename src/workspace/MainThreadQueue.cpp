#include "MainThreadQueue.h"

#include <QPointer>

#include <utility>

MainThreadQueue::MainThreadQueue(QObject *parent)
    : QObject(parent)
{
}

MainThreadQueue::~MainThreadQueue() = default;

void MainThreadQueue::post(Step step)
{
    bool wakeUp = false;
    {
        const std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(step));
        wakeUp = !std::exchange(m_wakeUpPosted, true);
    }
    // One wake-up serves every step posted before it runs. The call is made
    // by name so that it carries no arguments across threads.
    if (wakeUp)
        QMetaObject::invokeMethod(this, "runPending", Qt::QueuedConnection);
}

void MainThreadQueue::runPending()
{
    std::vector<Step> steps;
    {
        const std::lock_guard lock(m_mutex);
        steps.swap(m_pending);
        m_wakeUpPosted = false;
    }
    // A step may end the life of this queue (its owner is deleted from a
    // slot); the steps after it are then dropped like any others left over.
    const QPointer<MainThreadQueue> alive(this);
    for (Step &step : steps) {
        if (!alive)
            return;
        step();
    }
}
