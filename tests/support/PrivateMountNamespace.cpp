#include "PrivateMountNamespace.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child stuck on a kernel that never reports is killed after this long.
constexpr unsigned childDeadlineSeconds = 60;

std::string describeErrno(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Gives the calling process a mount namespace whose mounts do not propagate
// back. Tries a plain one first (root), then one inside a new user namespace.
std::string enterPrivateMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const std::string plain = describeErrno("unshare(CLONE_NEWNS)");
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return plain + "; " + describeErrno("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return describeErrno("making mounts private");
    return {};
}

void writeAll(int descriptor, const std::string &text)
{
    const char *data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

std::string readAll(int descriptor)
{
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

NamespaceOutcome runInPrivateMountNamespace(const std::function<NamespaceOutcome()> &body)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return {NamespaceOutcome::failed, describeErrno("pipe")};

    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {NamespaceOutcome::failed, describeErrno("fork")};
    }
    if (child == 0) {
        // The report is one letter for the kind followed by the message.
        ::close(channel[0]);
        ::alarm(childDeadlineSeconds);
        NamespaceOutcome outcome;
        if (const std::string refusal = enterPrivateMountNamespace(); !refusal.empty()) {
            outcome = NamespaceOutcome::skip("no private mount namespace: " + refusal);
        } else {
            try {
                outcome = body();
            } catch (const std::exception &error) {
                outcome = NamespaceOutcome::fail(std::string("exception: ") + error.what());
            }
        }
        const char kind = outcome.kind == NamespaceOutcome::passed ? 'p'
            : outcome.kind == NamespaceOutcome::skipped            ? 's'
                                                                   : 'f';
        writeAll(channel[1], kind + outcome.message);
        ::close(channel[1]);
        // Skip the test process's exit handlers: they belong to the parent.
        ::_exit(0);
    }

    ::close(channel[1]);
    const std::string report = readAll(channel[0]);
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty()) {
        const std::string how = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                                    : "exited with " + std::to_string(WEXITSTATUS(status));
        return {NamespaceOutcome::failed, "the namespace child " + how + (report.size() > 1 ? ": " + report.substr(1) : std::string())};
    }
    const NamespaceOutcome::Kind kind = report[0] == 'p' ? NamespaceOutcome::passed
        : report[0] == 's'                                ? NamespaceOutcome::skipped
                                                          : NamespaceOutcome::failed;
    return {kind, report.substr(1)};
}
