/*
 * Lets a test decide when each background step of the workspace model ends. The model's services
 * run on worker threads, where a call records itself under a lock and sleeps on a condition
 * variable; the test waits for the call to arrive, then answers, fails or abandons it by its
 * number. Results reach the model through the event loop, so most waits here run that loop while
 * they poll. State shared with the workers is held by shared pointers, and all held calls have to
 * be let go before the model is destroyed, because it joins its threads.
 */
#include "ModelTestSupport.h"

#include "scan/scanfile/ScanFileWriter.h"
#include "workspace/SearchPause.h"

#include "support/ScanLookup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

// Needs a published scan, as the pointer to it is followed unchecked.
EntryId idOf(const WorkspaceModel &model, const QString &name)
{
    return entryNamed(*model.scan(), name);
}

bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        // Events run before the check, so a step already queued counts, and even a timeout of zero
        // gets one full pass.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(1ms);
    }
}

// Only work done on other threads can make `done` true here, since nothing queued for this thread
// runs meanwhile.
bool waitWithoutEvents(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// --- ChangeSpy

ChangeSpy::ChangeSpy(WorkspaceModel *model)
    : m_changed(model, &WorkspaceModel::changed)
{
}

int ChangeSpy::count(WorkspaceModel::Change field) const
{
    // The flags are the signal's first argument. A notification that names two fields counts once
    // for either of them.
    const auto namesField = [field](const QList<QVariant> &arguments) {
        return arguments.front().value<WorkspaceModel::Changes>().testFlag(field);
    };
    return static_cast<int>(std::count_if(m_changed.begin(), m_changed.end(), namesField));
}

// --- StuckTask and Watchdog

void StuckTask::work()
{
    std::unique_lock lock(m_mutex);
    ++m_waiting;
    // Tells waitUntilWaiting(), which shares this condition variable with the waits for the
    // release. The wait below lets the lock go, so other threads can get in.
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_released; });
}

// The number never goes down, so it includes calls that have been released since.
bool StuckTask::waitUntilWaiting(int count)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, 30s, [&] { return m_waiting >= count; });
}

bool StuckTask::waitForRelease(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_released; });
}

// The release is for good: a later work() returns without sleeping.
void StuckTask::release()
{
    const std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
}

Watchdog::Watchdog(std::shared_ptr<StuckTask> stuck)
    : m_thread([this, stuck = std::move(stuck)] {
        if (!stuck->waitForRelease(30s)) {
            // Set before the release, so a thread that wakes up because of it already finds
            // fired() true.
            m_fired = true;
            stuck->release();
        }
    })
{
}

Watchdog::~Watchdog()
{
    // The thread ends on the release or after its 30 seconds, so without a release this waits for
    // the timeout.
    m_thread.join();
}

// --- ScanMaker

ScanMaker::ScanMaker(std::string rootPath, std::int64_t rootBytes)
    : m_builder(std::move(rootPath))
{
    // The root is the first row, with id 0, which is why tests pass 0 as the parent of top-level
    // items.
    append(std::nullopt, "root", EntryKind::directory, rootBytes, FileSpectrum::unknown);
}

EntryId ScanMaker::folder(EntryId parent, std::string_view name, std::int64_t ownBytes, FileSpectrum spectrum)
{
    return append(parent, name, EntryKind::directory, ownBytes, spectrum);
}

EntryId ScanMaker::file(EntryId parent, std::string_view name, std::int64_t bytes, FileSpectrum spectrum)
{
    return append(parent, name, EntryKind::file, bytes, spectrum);
}

EntryId ScanMaker::link(EntryId parent, std::string_view name)
{
    return append(parent, name, EntryKind::link, 0, FileSpectrum::unknown);
}

EntryId ScanMaker::special(EntryId parent, std::string_view name)
{
    return append(parent, name, EntryKind::other, 0, FileSpectrum::unknown);
}

EntryId ScanMaker::unreadFolder(EntryId parent, std::string_view name)
{
    const EntryId id = folder(parent, name);
    m_builder.addSkipped(id);
    return id;
}

EntryId ScanMaker::append(std::optional<EntryId> parent, std::string_view name, EntryKind kind, std::int64_t bytes,
                          FileSpectrum spectrum)
{
    const auto id = m_builder.entryCount();
    // The row number goes into the identity: the root gets 1000, the next item 1001. Items of one
    // scan thus differ, while the same recipe run twice gives the same identities.
    const FileIdentity identity{2049, static_cast<std::uint64_t>(1000 + id), 0, 1'700'000'000, id};
    return m_builder.append({name, parent, kind, bytes, &identity, spectrum});
}

DiskScan ScanMaker::take()
{
    return *m_builder.organize();
}

// --- HeldWalk

struct HeldWalk::State {
    // One instruction to a waiting call. With `progress` set it is a report, and the call goes on
    // waiting; otherwise a set `scan` ends it with a result, and neither of them ends it with
    // `error`.
    struct Command {
        std::optional<ScanProgress> progress;
        ScanRecipe scan;
        int error = 0;
    };
    struct Call {
        QString location;
        bool hasHandler = false;
        std::stop_token stop;
        std::deque<Command> commands;
        int reportsAsked = 0;
        int reportsDone = 0;
    };

    mutable std::mutex mutex;
    std::condition_variable_any changed;
    // A deque, because adding a call at the end leaves references to earlier ones valid, and such
    // references are held across waits.
    std::deque<Call> calls;
    bool abandoned = false;

    // The caller must hold the mutex; it is not taken here.
    void push(int call, Command command)
    {
        calls.at(static_cast<std::size_t>(call)).commands.push_back(std::move(command));
        changed.notify_all();
    }
};

HeldWalk::HeldWalk()
    : m_state(std::make_shared<State>())
{
}

WorkspaceServices::Walk HeldWalk::function() const
{
    // Captures the shared state rather than the HeldWalk, so a walk still running keeps alive what
    // it waits on.
    return [state = m_state](const QString &location, std::stop_token stop,
                             const ScanProgressHandler &progress) -> ScanResult {
        std::size_t index = 0;
        {
            const std::lock_guard lock(state->mutex);
            // Number and entry are made under one lock, so calls are numbered in the order they
            // arrive.
            index = state->calls.size();
            State::Call call;
            call.location = location;
            call.hasHandler = static_cast<bool>(progress);
            call.stop = stop;
            state->calls.push_back(std::move(call));
            state->changed.notify_all();
        }

        for (;;) {
            State::Command command;
            {
                std::unique_lock lock(state->mutex);
                State::Call &call = state->calls[index];
                state->changed.wait(lock, [&] { return !call.commands.empty() || state->abandoned; });
                // Abandoning counts only once the queue is empty: commands given earlier are still
                // carried out.
                if (call.commands.empty())
                    return ScanFailure::cancellation();
                // Taken out of the queue so that the handler and the recipe run without the lock,
                // which the test's own calls need.
                command = std::move(call.commands.front());
                call.commands.pop_front();
            }
            if (command.progress) {
                if (progress)
                    progress(*command.progress);
                const std::lock_guard lock(state->mutex);
                // Counted even when there is no handler, or report() would wait in vain.
                ++state->calls[index].reportsDone;
                state->changed.notify_all();
                continue;
            }
            if (command.scan)
                return command.scan();
            return ScanFailure::posix(command.error);
        }
    };
}

int HeldWalk::count() const
{
    const std::lock_guard lock(m_state->mutex);
    return static_cast<int>(m_state->calls.size());
}

bool HeldWalk::waitForCalls(int wanted) const
{
    return waitUntil([&] { return count() >= wanted; });
}

QString HeldWalk::location(int call) const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->calls.at(static_cast<std::size_t>(call)).location;
}

bool HeldWalk::hasProgressHandler(int call) const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->calls.at(static_cast<std::size_t>(call)).hasHandler;
}

bool HeldWalk::wasStopped(int call) const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->calls.at(static_cast<std::size_t>(call)).stop.stop_requested();
}

void HeldWalk::report(int call, const ScanProgress &progress)
{
    std::unique_lock lock(m_state->mutex);
    State::Call &held = m_state->calls.at(static_cast<std::size_t>(call));
    // The first report waits for one done, the second for two. The wait gives up the lock so the
    // walk can fetch the command, and it runs no events, so whatever the handler posts to this
    // thread stays queued.
    const int wanted = ++held.reportsAsked;
    m_state->push(call, {progress, {}, 0});
    const bool done = m_state->changed.wait_for(lock, 30s, [&] { return held.reportsDone >= wanted; });
    EXPECT_TRUE(done) << "the walk never passed its report on";
}

// Returns at once. The recipe runs later on the walk's thread, so what it captures must live until
// then.
void HeldWalk::finish(int call, ScanRecipe scan)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->push(call, {std::nullopt, std::move(scan), 0});
}

void HeldWalk::fail(int call, int error)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->push(call, {std::nullopt, {}, error});
}

void HeldWalk::abandonAll()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->abandoned = true;
    m_state->changed.notify_all();
}

// --- HeldModel

MoveOutcome movedTo(const QString &location)
{
    // "/data/root/a.txt" gives "a.txt"; without a slash the index is -1 and the whole text is the
    // name.
    const QByteArray name = QFile::encodeName(location.mid(location.lastIndexOf(u'/') + 1));
    return std::optional(TrashedItem{location, "/trash", name, "/data/root", name, 2049, 1000, 0, 2049, 1});
}

HeldModel::HeldModel(ScanSource startup)
{
    WorkspaceServices services;
    services.walk = walk.function();
    // A scan file is read through the same held call as a walk.
    services.readScanFile = walk.function();
    // The desktop's own, as the tests that open an item set it up.
    const WorkspaceServices desktop = defaultWorkspaceServices();
    services.openItem = desktop.openItem;
    services.showItem = desktop.showItem;
    services.exportScan = [](const DiskScan &scan, const QString &path, const ScanFileLeaveOut &leaveOut) {
        return saveScanFile(scan, path, leaveOut);
    };
    // The switch is read at every pause. A held pause ends early on a stop, and then counts as not
    // completed even if the test had answered true.
    services.searchPause = [switches = switches, pauses = pauses](std::stop_token stop) {
        if (!switches->holdPauses)
            return pauseUnlessStopped(searchPauseDuration, stop);
        return pauses->hold(0, stop, true).value_or(false) && !stop.stop_requested();
    };
    services.search = [searches = searches](const DiskScan &scan, const QString &query, std::int64_t limit,
                                            std::stop_token stop) {
        // An abandoned search ends like one without a result. A stop alone does not end it, so a
        // test can answer a superseded search late.
        return searches->hold({&scan, query, limit}, stop).value_or(std::nullopt);
    };
    services.largestFiles = [searches = searches](const DiskScan &scan, const TopFilesQuery &query,
                                                  std::stop_token stop) {
        const SearchRequest request{&scan, query.name, query.limit, FileFilter{query.spectrum}, query.folder};
        return searches->hold(request, stop).value_or(std::nullopt);
    };
    services.move = [moves = moves](const TrashCandidate &candidate) {
        return moves->hold(candidate).value_or(
            MoveOutcome(MoveToTrashFailure{std::nullopt, QStringLiteral("abandoned")}));
    };
    services.restore = [restores = restores, lastCheck = lastRestoreCheck](const TrashedItem &item,
                                                                           TrashRestoreCheck check) {
        // Stored before the call is recorded, so a test that has seen the restore arrive reads the
        // check that belongs to it.
        lastCheck->store(check);
        return restores->hold(item).value_or(TrashRestoreFailure{TrashRestoreProblem::systemError, ECANCELED});
    };
    services.measureTrash = [trashBytes = trashBytes](const QString &, std::stop_token) {
        const std::int64_t bytes = trashBytes->load();
        return bytes < 0 ? std::optional<std::int64_t>() : std::optional(bytes);
    };
    services.listVolumes = [listings = listings] {
        // Read on the thread that does the listing, before it is held, so the request tells that
        // thread's own priority.
        const int niceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        return listings->hold(niceness).value_or(QList<ScanSource>());
    };
    model = std::make_unique<WorkspaceModel>(std::move(startup), std::move(services));
}

HeldModel::~HeldModel()
{
    // Everything is let go before the model is reset, which would otherwise wait for threads that
    // never end.
    walk.abandonAll();
    pauses->abandonAll();
    searches->abandonAll();
    moves->abandonAll();
    restores->abandonAll();
    listings->abandonAll();
    model.reset();
}

void HeldModel::publish(const ScanSource &source, ScanRecipe scan)
{
    // The number the new walk will get, read before it starts: after two earlier calls it is 2,
    // and three calls are awaited.
    const int call = walk.count();
    model->startScan(source);
    ASSERT_TRUE(walk.waitForCalls(call + 1));
    walk.finish(call, std::move(scan));
    ASSERT_TRUE(waitUntil([&] { return !model->scanID(); })) << "the scan was never published";
}

// Calls still held keep their threads counted, so answer or abandon them first; otherwise this
// times out and returns false.
bool HeldModel::settle()
{
    if (!waitUntil([&] { return model->backgroundTaskCount() == 0; }))
        return false;
    // Each thread posted its last step before it counted as finished.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return true;
}
