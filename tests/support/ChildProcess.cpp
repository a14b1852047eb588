#include "ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

std::string systemError(const std::string &what)
{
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
        try {
            result = body();
        } catch (const std::exception &error) {
            result = std::string("exception: ") + error.what();
        }
        const char *data = result.data();
        std::size_t left = result.size();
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {ChildOutcome::Status::failed, "child process ended abnormally (status " + std::to_string(status) + "): " + message};
    if (message.empty())
        return {ChildOutcome::Status::passed, {}};
    if (message.rfind("skip: ", 0) == 0)
        return {ChildOutcome::Status::skipped, message.substr(6)};
    return {ChildOutcome::Status::failed, message};
}

std::string dropToNobody()
{
    if (::geteuid() != 0)
        return {}; // already unprivileged
    if (::setgroups(0, nullptr) != 0)
        return systemError("setgroups");
    if (::setresgid(nobodyId, nobodyId, nobodyId) != 0)
        return systemError("setresgid");
    if (::setresuid(nobodyId, nobodyId, nobodyId) != 0)
        return systemError("setresuid");
    return {};
}

std::string enterPrivateMountNamespace(bool orInNewUserNamespace)
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const std::string plain = systemError("unshare(CLONE_NEWNS)");
        if (!orInNewUserNamespace)
            return plain;
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return plain + "; " + systemError("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("making mounts private");
    return {};
}

std::string mountScratchVolume(const std::string &folder)
{
    if (::mount("orvella-test", folder.c_str(), "tmpfs", 0, "size=8m,mode=0755") != 0)
        return systemError("mounting a tmpfs at " + folder);
    return {};
}

std::string bindMount(const std::string &source, const std::string &target)
{
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return systemError("bind-mounting " + source + " at " + target);
    return {};
}
