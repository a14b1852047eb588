#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Runs steps on the thread this object lives in, in the order they were
// posted from any thread.
//
// A step travels through a std::mutex-guarded list; the queued meta-call that
// follows carries no data and only wakes the receiving thread, which takes the
// list under the same mutex. So everything a step captured is handed over
// through a lock that thread checkers see, not through Qt's event queue.
//
// Steps still waiting when the object is destroyed are dropped unrun, and so
// is every step posted after that through a MainThreadPoster.
class MainThreadQueue : public QObject
{
    Q_OBJECT

public:
    using Step = std::function<void()>;

    explicit MainThreadQueue(QObject *parent = nullptr);
    ~MainThreadQueue() override;

    // Any thread, while this object lives. Returns at once; the step runs
    // later on this object's thread.
    void post(Step step);

    // A handle for posting that may outlive this queue.
    class Poster
    {
    public:
        // Any thread, at any time. Once the queue is gone the step is dropped
        // here and now, on the calling thread.
        void post(Step step) const;

    private:
        friend class MainThreadQueue;
        struct Inbox;
        explicit Poster(std::shared_ptr<Inbox> inbox);
        std::shared_ptr<Inbox> m_inbox;
    };
    Poster poster() const { return m_poster; }

private Q_SLOTS:
    void runPending();

private:
    Poster m_poster;
};

using MainThreadPoster = MainThreadQueue::Poster;
