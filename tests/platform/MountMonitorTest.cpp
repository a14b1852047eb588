/*
 * Checks that a mount monitor signals real changes to the mount table. Two tests pass their steps
 * as a lambda to runInPrivateMountNamespace and return a pass, a failure with its reason, or a
 * skip when mounting is refused. In both, the monitor comes first, then a counter connected to it,
 * then the changes; a signal sent before the counter exists would go uncounted. The last test
 * covers a table that cannot be opened.
 */
#include "platform/MountMonitor.h"

#include "support/ChildProcess.h"
#include "support/PrivateMountNamespace.h"
#include "support/TemporaryTree.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/mount.h>

namespace {

using namespace Qt::StringLiterals;

// Long enough for the slowest machine; the kernel reports at once.
constexpr int reportDeadlineMs = 10000;

// Counts the monitor's signals and runs the event loop until a count is reached.
class ChangeCounter
{
public:
    explicit ChangeCounter(MountMonitor &monitor)
    {
        // m_loop is also the context object, so the connection ends together with the counter
        // whose members the lambda uses.
        QObject::connect(&monitor, &MountMonitor::mountsChanged, &m_loop, [this] {
            ++m_count;
            if (m_count >= m_awaited)
                m_loop.quit();
        });
    }

    int count() const { return m_count; }

    // Takes a running total, not a number of further signals: after one mount, waiting for the
    // unmount means waitFor(2). A total already reached returns at once, since the loop would
    // otherwise wait for a signal that has already come.
    bool waitFor(int count)
    {
        if (m_count >= count)
            return true;
        m_awaited = count;
        QTimer::singleShot(reportDeadlineMs, &m_loop, &QEventLoop::quit);
        m_loop.exec();
        // The loop ends at the awaited count or at the deadline; comparing again tells the two
        // apart.
        return m_count >= count;
    }

private:
    QEventLoop m_loop;
    int m_count = 0;
    int m_awaited = 0;
};

} // namespace

TEST(MountMonitor, SignalsOnceForEachMountAndUnmount)
{
    TemporaryTree tree;
    tree.folder("point");
    const std::string point = tree.path("point");

    EXPECT_PASSED_IN_NAMESPACE(runInPrivateMountNamespace([&] {
        MountMonitor monitor;
        if (!monitor.isActive())
            return NamespaceOutcome::fail("the monitor could not open the mount table");
        ChangeCounter changes(monitor);

        if (::mount("orvella-test", point.c_str(), "tmpfs", 0, "size=64k") != 0)
            return NamespaceOutcome::skip(systemError("mounting a tmpfs"));
        if (!changes.waitFor(1))
            return NamespaceOutcome::fail("no signal after mounting");

        if (::umount(point.c_str()) != 0)
            return NamespaceOutcome::fail(systemError("unmounting"));
        if (!changes.waitFor(2))
            return NamespaceOutcome::fail("no signal after unmounting");

        // A change the monitor already reported must not come back.
        QCoreApplication::processEvents();
        // waitFor also accepts more signals than asked for, so the exact count is compared here; a
        // repeated report would make it 3.
        if (changes.count() != 2)
            return NamespaceOutcome::fail("expected 2 signals, got " + std::to_string(changes.count()));
        return NamespaceOutcome::pass();
    }));
}

TEST(MountMonitor, ChangesMadeTogetherAreNotLost)
{
    TemporaryTree tree;
    tree.folder("first");
    tree.folder("second");
    const std::string first = tree.path("first");
    const std::string second = tree.path("second");

    EXPECT_PASSED_IN_NAMESPACE(runInPrivateMountNamespace([&] {
        MountMonitor monitor;
        ChangeCounter changes(monitor);
        // All three happen before the event loop looks: at least one report.
        if (::mount("orvella-test", first.c_str(), "tmpfs", 0, "size=64k") != 0
            || ::mount("orvella-test", second.c_str(), "tmpfs", 0, "size=64k") != 0)
            return NamespaceOutcome::skip(systemError("mounting a tmpfs"));
        if (::umount(first.c_str()) != 0)
            return NamespaceOutcome::fail(systemError("unmounting"));
        // Two mounts and an unmount may be merged into one signal, so waiting for 3 could run into
        // the deadline.
        if (!changes.waitFor(1))
            return NamespaceOutcome::fail("no signal after a burst of changes");

        // The burst is fully taken: the next change is reported on its own.
        const int afterBurst = changes.count();
        if (::umount(second.c_str()) != 0)
            return NamespaceOutcome::fail(systemError("unmounting"));
        // If the burst gave one signal, this unmount must bring the total to 2.
        if (!changes.waitFor(afterBurst + 1))
            return NamespaceOutcome::fail("no signal after the change that followed the burst");
        return NamespaceOutcome::pass();
    }));
}

TEST(MountMonitor, IsInactiveWithoutAMountTable)
{
    MountMonitor monitor(u"/nonexistent/mountinfo"_s);
    EXPECT_FALSE(monitor.isActive());
}
