#pragma once

#include <QObject>

#include <functional>
#include <mutex>
#include <vector>

// Runs steps on the thread this object lives in, in the order they were
// posted from any thread.
//
// A step travels through a std::mutex-guarded list; the queued meta-call that
// follows carries no data and only wakes the receiving thread, which takes the
// list under the same mutex. So everything a step captured is handed over
// through a lock that thread checkers see, not through Qt's event queue.
//
// Steps still waiting when the object is destroyed are dropped unrun; the
// owner must make sure no thread posts to it after that.
class MainThreadQueue : public QObject
{
    Q_OBJECT

public:
    using Step = std::function<void()>;

    explicit MainThreadQueue(QObject *parent = nullptr);
    ~MainThreadQueue() override;

    // Any thread. Returns at once; the step runs later on this object's thread.
    void post(Step step);

private Q_SLOTS:
    void runPending();

private:
    std::mutex m_mutex;
    std::vector<Step> m_pending;
    bool m_wakeUpPosted = false;
};
