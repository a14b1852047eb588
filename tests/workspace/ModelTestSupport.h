#pragma once

// Helpers for driving the workspace model: small scans built in memory, and
// stand-ins for its background services that hold every call until the test
// answers it, so that each intermediate state can be looked at without races.

#include "scan/table/DiskScanBuilder.h"
#include "workspace/PlaceSources.h"
#include "workspace/WorkspaceModel.h"
#include "workspace/WorkspaceServices.h"

#include <QObject>
#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

using namespace std::chrono_literals;

// Runs the event loop until `done` holds; false when `timeout` passed first.
// The timeout only guards against a hang; it measures nothing.
bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout = 30s);

// Waits until `done` holds without running the event loop, so that steps
// posted to the main thread meanwhile stay queued; false after `timeout`.
bool waitWithoutEvents(const std::function<bool()> &done, std::chrono::milliseconds timeout = 30s);

// What a view connected to changed() learns: how many of the model's
// notifications since this spy was made named a field.
class ChangeSpy
{
public:
    explicit ChangeSpy(WorkspaceModel *model);
    int count(WorkspaceModel::Change field) const;

private:
    QSignalSpy m_changed;
};

// Calls `react` after each notification of `model` that names `field`, as a
// view showing that field would update; the connection ends with `context`.
template<typename React>
QMetaObject::Connection whenChanged(WorkspaceModel *model, WorkspaceModel::Change field, const QObject *context,
                                    React react)
{
    return QObject::connect(model, &WorkspaceModel::changed, context,
                            [field, react = std::move(react)](WorkspaceModel::Changes what) mutable {
                                if (what.testFlag(field))
                                    react();
                            });
}

// The entry of the model's published scan with this name (see entryNamed).
EntryId idOf(const WorkspaceModel &model, const QString &name);

// Builds a scan row by row in pre-order; every item gets an identity of its own.
class ScanMaker
{
public:
    explicit ScanMaker(std::string rootPath = "/data/root", std::int64_t rootBytes = 4096);

    EntryId folder(EntryId parent, std::string_view name, std::int64_t ownBytes = 4096,
                   FileSpectrum spectrum = FileSpectrum::unknown);
    EntryId file(EntryId parent, std::string_view name, std::int64_t bytes,
                 FileSpectrum spectrum = FileSpectrum::unknown);
    EntryId link(EntryId parent, std::string_view name);
    // A device, a socket or a pipe.
    EntryId special(EntryId parent, std::string_view name);
    // A folder whose own contents could not be read.
    EntryId unreadFolder(EntryId parent, std::string_view name);

    DiskScan take();

private:
    EntryId append(std::optional<EntryId> parent, std::string_view name, EntryKind kind, std::int64_t bytes,
                   FileSpectrum spectrum);

    DiskScanBuilder m_builder;
};

// A scan can only be moved, never copied; a test hands over the recipe and
// the walk makes the scan when it returns.
using ScanRecipe = std::function<DiskScan()>;

// A service held open: each call records its request, then waits until the
// test answers it, or until all calls are abandoned.
template<typename Request, typename Answer>
class HeldCalls
{
public:
    // On the worker: the answer; nothing when abandoned or, with
    // `endOnStop`, as soon as the stop is requested.
    std::optional<Answer> hold(Request request, std::stop_token stop = {}, bool endOnStop = false)
    {
        std::size_t index = 0;
        {
            const std::lock_guard lock(m_mutex);
            index = m_calls.size();
            m_calls.push_back({std::move(request), stop});
        }
        // Only wakes the wait below. Made before the lock is taken and
        // destroyed after it is let go: the callback takes the lock itself,
        // at once when the stop came earlier.
        const std::stop_callback onStop(stop, [this] {
            const std::lock_guard lock(m_mutex);
            m_changed.notify_all();
        });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] {
            const Call &call = m_calls[index];
            return call.answer || m_abandoned || (endOnStop && call.stop.stop_requested());
        });
        return m_calls[index].answer;
    }

    int count() const
    {
        const std::lock_guard lock(m_mutex);
        return static_cast<int>(m_calls.size());
    }
    bool waitForCalls(int wanted) const
    {
        return waitUntil([&] { return count() >= wanted; });
    }
    Request request(int index) const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls.at(static_cast<std::size_t>(index)).request;
    }
    bool wasStopped(int index) const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls.at(static_cast<std::size_t>(index)).stop.stop_requested();
    }
    void answer(int index, Answer answer)
    {
        const std::lock_guard lock(m_mutex);
        m_calls.at(static_cast<std::size_t>(index)).answer = std::move(answer);
        m_changed.notify_all();
    }
    void abandonAll()
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_changed.notify_all();
    }

private:
    struct Call {
        Request request;
        std::stop_token stop;
        std::optional<Answer> answer = {};
    };

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::deque<Call> m_calls;
    bool m_abandoned = false;
};

// The folder walk, held open: every call waits for the test to tell it what
// to report and how to end. A stop request is recorded, but the call still
// waits for its answer, so that a test can let a superseded walk end late.
class HeldWalk
{
public:
    HeldWalk();

    WorkspaceServices::Walk function() const;

    int count() const;
    bool waitForCalls(int wanted) const;
    QString location(int call) const;
    bool hasProgressHandler(int call) const;
    bool wasStopped(int call) const;

    // Call `call` passes the report to its handler, on its own thread; this
    // returns once the handler has returned.
    void report(int call, const ScanProgress &progress);
    void finish(int call, ScanRecipe scan);
    void fail(int call, int error);
    // Every call still waiting, and every later one, ends as cancelled.
    void abandonAll();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Work that ignores every stop request until the test releases it, as a
// walk or a statfs stuck on a dead network share would.
class StuckTask
{
public:
    // On the worker: waits for the release.
    void work();
    bool waitUntilWaiting(int count);
    // False when `timeout` passed first.
    bool waitForRelease(std::chrono::milliseconds timeout);
    void release();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_released = false;
};

// Releases a stuck task after a long timeout, so that a stop that waits for
// it fails the test instead of hanging it.
class Watchdog
{
public:
    explicit Watchdog(std::shared_ptr<StuckTask> stuck);
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;
    // The timeout released the task: whoever waited for it never gave up.
    bool fired() const { return m_fired; }

private:
    std::atomic<bool> m_fired = false;
    std::thread m_thread;
};

// A search by name, or with a filter a listing of the largest files under
// a folder; both are held by the same calls.
struct SearchRequest {
    const DiskScan *scan = nullptr;
    QString query;
    std::int64_t limit = 0;
    std::optional<FileFilter> filter = {};
    EntryId folder = 0;
};

using MoveOutcome = TrashMoveOutcome;
using RestoreOutcome = std::optional<TrashRestoreFailure>;

// A successful move that left the item at `location`, in a Trash at "/trash",
// from the folder /data/root.
MoveOutcome movedTo(const QString &location);

// The model with every background service held by the test. The real
// search pause is used unless `holdPauses` is set before the first search.
class HeldModel
{
public:
    explicit HeldModel(ScanSource startup = {QStringLiteral("/"), QStringLiteral("Root"), QStringLiteral("启动磁盘"),
                                             QStringLiteral("internaldrive")});
    // Lets every held call go, then destroys the model, which joins its threads.
    ~HeldModel();

    WorkspaceModel &operator*() { return *model; }
    WorkspaceModel *operator->() { return model.get(); }

    // Starts a user scan of `source` and publishes `scan` as its result.
    void publish(const ScanSource &source, ScanRecipe scan);
    // Waits until no background thread of the model is running any more, so
    // that every step they posted is queued, then runs those steps.
    bool settle();

    struct Switches {
        bool holdPauses = false;
    };
    std::shared_ptr<Switches> switches = std::make_shared<Switches>();
    HeldWalk walk;
    std::shared_ptr<HeldCalls<int, bool>> pauses = std::make_shared<HeldCalls<int, bool>>();
    std::shared_ptr<HeldCalls<SearchRequest, std::optional<SearchMatches>>> searches =
        std::make_shared<HeldCalls<SearchRequest, std::optional<SearchMatches>>>();
    std::shared_ptr<HeldCalls<TrashCandidate, MoveOutcome>> moves =
        std::make_shared<HeldCalls<TrashCandidate, MoveOutcome>>();
    std::shared_ptr<HeldCalls<TrashedItem, RestoreOutcome>> restores =
        std::make_shared<HeldCalls<TrashedItem, RestoreOutcome>>();
    // How closely the latest restore was to check the item in the Trash.
    std::shared_ptr<std::atomic<TrashRestoreCheck>> lastRestoreCheck = std::make_shared<std::atomic<TrashRestoreCheck>>(
        TrashRestoreCheck::unchanged);
    // What the Trash measures after a move or an undo; below zero, nothing
    // could be read, as for the items the held moves report, which are not
    // on disk.
    std::shared_ptr<std::atomic<std::int64_t>> trashBytes = std::make_shared<std::atomic<std::int64_t>>(-1);
    // Each listing's request is the nice value of the thread it ran on.
    std::shared_ptr<HeldCalls<int, QList<ScanSource>>> listings = std::make_shared<HeldCalls<int, QList<ScanSource>>>();
    std::unique_ptr<WorkspaceModel> model;
};
