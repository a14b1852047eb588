/*
 * Runs test code or whole programs in forked children and turns what happens there into values the
 * parent can check. runInChild brings a function's text back through one pipe; runProgram executes
 * a program and collects its two output streams and its exit status. The helpers that change the
 * user, enter a mount namespace or mount something act on the calling process, so they belong in a
 * body given to runInChild, with the namespace entered before anything is mounted. Those helpers
 * return an empty text for success and otherwise a reason taken from errno.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

std::string systemError(const std::string &what)
{
    // Reads errno as it stands now, so a call made between the failure and this one can change the
    // reason given.
    return what + ": " + std::strerror(errno);
}

ChildOutcome runInChild(const std::function<std::string()> &body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {ChildOutcome::Status::failed, systemError("pipe")};
    const pid_t child = ::fork();
    if (child < 0)
        return {ChildOutcome::Status::failed, systemError("fork")};
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        // A std::exception that left the body would unwind into the child's copy of the test
        // runner, so it becomes a failure text instead.
        try {
            result = body();
        } catch (const std::exception &error) {
            result = std::string("exception: ") + error.what();
        }
        const char *data = result.data();
        std::size_t left = result.size();
        // write() may take fewer bytes than offered, so the rest is sent in further rounds.
        while (left > 0) {
            const ssize_t written = ::write(channel[1], data, left);
            if (written <= 0)
                break;
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        ::close(channel[1]);
        ::_exit(0); // skip the parent's atexit handlers and test teardown
    }

    ::close(channel[1]);
    std::string message;
    char buffer[4096];
    // The pipe is drained before waiting for the child: a message larger than the pipe's buffer
    // would otherwise leave the child blocked in write() and the parent in waitpid(). The end of
    // the data is seen only because the parent has closed its own writing end.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        message.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // This has to come before the test for an empty message: a child that crashed before writing
    // also leaves none, and would pass as a success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {ChildOutcome::Status::failed,
                "child process ended abnormally (status " + std::to_string(status) + "): " + message};
    if (message.empty())
        return {ChildOutcome::Status::passed, {}};
    // rfind() at position 0 tests for the prefix, whose 6 characters are then cut off: "skip: no
    // tmpfs" gives "no tmpfs".
    if (message.rfind("skip: ", 0) == 0)
        return {ChildOutcome::Status::skipped, message.substr(6)};
    return {ChildOutcome::Status::failed, message};
}

ProgramRun runProgram(const std::vector<std::string> &arguments, const std::vector<std::string> &environment)
{
    // Everything the child needs is built before the fork: between fork and
    // exec only async-signal-safe calls are allowed.
    std::vector<char *> argv;
    // The pointers borrow the callers' strings, which outlive the call. The first argument is also
    // the path to execute, and PATH is not searched for it.
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &variable : environment)
        envp.push_back(const_cast<char *>(variable.c_str()));
    envp.push_back(nullptr);

    int output[2];
    int errors[2];
    // Close-on-exec drops the pipe ends themselves when the program starts; the copies dup2 makes
    // on the standard descriptors do not carry the flag and stay open.
    if (::pipe2(output, O_CLOEXEC) != 0)
        return {-1, {}, systemError("pipe")};
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return {-1, {}, systemError("pipe")};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        for (const int end : {output[0], output[1], errors[0], errors[1]})
            ::close(end);
        return {-1, {}, systemError("fork")};
    }
    if (child == 0) {
        // Status 126 means the standard streams could not be set up, 127 that the program could
        // not be executed. The caller sees them like exit codes of the program's own.
        const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 || ::dup2(output[1], STDOUT_FILENO) < 0
            || ::dup2(errors[1], STDERR_FILENO) < 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(output[1]);
    ::close(errors[1]);

    ProgramRun run;
    // Both pipes are watched together: reading one to its end first could leave the program
    // blocked on the other once that is full.
    pollfd ends[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
    std::string *texts[2] = {&run.output, &run.errors};
    for (int openEnds = 2; openEnds > 0;) {
        if (::poll(ends, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // poll also reports a hang-up or an error here without being asked; the read below
            // then finds the end and closes the descriptor.
            if (ends[i].fd < 0 || ends[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(ends[i].fd);
                ends[i].fd = -1; // poll skips it from now on
                --openEnds;
            }
        }
    }
    // Descriptors are still open here only if poll itself failed.
    for (const pollfd &end : ends) {
        if (end.fd >= 0)
            ::close(end.fd);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string dropToNobody()
{
    if (::geteuid() != 0)
        return {}; // already unprivileged
    // The order matters: groups first, then the group id, and the user id last, because a process
    // that is no longer root may not change its groups.
    if (::setgroups(0, nullptr) != 0)
        return systemError("setgroups");
    if (::setresgid(nobodyId, nobodyId, nobodyId) != 0)
        return systemError("setresgid");
    // Setting the real, effective and saved ids together leaves no way back to root.
    if (::setresuid(nobodyId, nobodyId, nobodyId) != 0)
        return systemError("setresuid");
    return {};
}

std::string enterPrivateMountNamespace(bool orInNewUserNamespace)
{
    if (::unshare(CLONE_NEWNS) != 0) {
        // Kept as text now, because the second unshare overwrites errno; if both fail, both
        // reasons are reported.
        const std::string plain = systemError("unshare(CLONE_NEWNS)");
        if (!orInNewUserNamespace)
            return plain;
        // A new user namespace gives its creator the rights to mount inside it. The kernel allows
        // this only to a single-threaded process, which a freshly forked child is.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return plain + "; " + systemError("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
    }
    // The new namespace starts with copies of the mounts, and shared ones would still pass mounts
    // back to the machine until they are made private, recursively from the root.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("making mounts private");
    return {};
}

std::string mountScratchVolume(const std::string &folder)
{
    // The volume hides whatever the folder held for as long as it is mounted.
    if (::mount("orvella-test", folder.c_str(), "tmpfs", 0, "size=8m,mode=0755") != 0)
        return systemError("mounting a tmpfs at " + folder);
    return {};
}

std::string bindMount(const std::string &source, const std::string &target)
{
    // Without MS_REC, volumes mounted below the source do not appear at the target.
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return systemError("bind-mounting " + source + " at " + target);
    return {};
}

std::string installedProgram(const std::string &name)
{
    const char *searchPath = std::getenv("PATH");
    std::string_view folders = searchPath ? searchPath : "/usr/bin:/bin";
    while (!folders.empty()) {
        // For "/usr/bin:/bin", end is 8 and 9 characters are removed, leaving "/bin". There find()
        // meets no colon, end becomes 4, and removing all 4 ends the loop.
        const std::size_t end = std::min(folders.find(':'), folders.size());
        const std::string candidate = std::string(folders.substr(0, end)) + '/' + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        folders.remove_prefix(std::min(end + 1, folders.size()));
    }
    return {};
}

// The scan itself goes to `file`; the returned run holds only the exit status and what ncdu
// printed. -x keeps it on one file system.
ProgramRun ncduExport(const std::string &ncdu, const std::string &folder, const std::string &file)
{
    // HOME is left out: ncdu then reads no configuration, where one in a home
    // this user cannot read would stop it.
    return runProgram({ncdu, "--ignore-config", "-0", "-x", "-o", file, folder},
                      {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"});
}
