#include "MainThreadQueue.h"

#include <QPointer>

#include <mutex>
#include <utility>
#include <vector>

// The steps on their way, shared by the queue and every poster.
struct MainThreadQueue::Poster::Inbox {
    std::mutex mutex;
    std::vector<Step> pending;
    bool wakeUpPosted = false;
    MainThreadQueue *receiver = nullptr; // null once the queue is gone
};

MainThreadQueue::Poster::Poster(std::shared_ptr<Inbox> inbox)
    : m_inbox(std::move(inbox))
{
}

void MainThreadQueue::Poster::post(Step step) const
{
    {
        const std::lock_guard lock(m_inbox->mutex);
        if (m_inbox->receiver) {
            m_inbox->pending.push_back(std::move(step));
            // One wake-up serves every step posted before it runs. It is
            // posted under the lock, so the receiver cannot go away meanwhile;
            // the call is made by name so that it carries no arguments across
            // threads.
            if (!std::exchange(m_inbox->wakeUpPosted, true))
                QMetaObject::invokeMethod(m_inbox->receiver, "runPending", Qt::QueuedConnection);
            return;
        }
    }
    // The queue is gone: `step` is dropped when this returns, outside the lock.
}

MainThreadQueue::MainThreadQueue(QObject *parent)
    : QObject(parent)
    , m_poster(std::make_shared<Poster::Inbox>())
{
    m_poster.m_inbox->receiver = this;
}

MainThreadQueue::~MainThreadQueue()
{
    std::vector<Step> dropped;
    const std::lock_guard lock(m_poster.m_inbox->mutex);
    m_poster.m_inbox->receiver = nullptr;
    dropped.swap(m_poster.m_inbox->pending);
    // `dropped` is destroyed after the lock is let go: a step's captures may
    // be large, and nothing they free needs the lock.
}

void MainThreadQueue::post(Step step)
{
    m_poster.post(std::move(step));
}

void MainThreadQueue::runPending()
{
    std::vector<Step> steps;
    {
        const std::lock_guard lock(m_poster.m_inbox->mutex);
        steps.swap(m_poster.m_inbox->pending);
        m_poster.m_inbox->wakeUpPosted = false;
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
