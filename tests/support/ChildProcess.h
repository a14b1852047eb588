#pragma once

#include <functional>
#include <string>
#include <vector>
#include <sys/types.h>

// The user and group id of "nobody" on Debian.
inline constexpr uid_t nobodyId = 65534;

// Some fixtures need a process of their own: a walk as an unprivileged user
// (root reads every folder whatever its mode), or a private mount namespace
// in which a test may mount a volume without touching the machine's.
//
// runInChild forks, runs the body in the child and hands back what it
// returned: an empty text for success, "skip: <reason>" when the case cannot
// be set up here, anything else as the failure message. The body must not use
// gtest assertions; collect failures with ChildChecks instead.
struct ChildOutcome {
    enum class Status { passed, failed, skipped } status = Status::failed;
    std::string message;
};

ChildOutcome runInChild(const std::function<std::string()> &body);

// Collects failed checks in a child as text.
class ChildChecks
{
public:
    void check(bool condition, const std::string &what)
    {
        if (!condition)
            m_failures += what + "\n";
    }
    const std::string &failures() const { return m_failures; }

private:
    std::string m_failures;
};

// In a child: becomes the user and group "nobody"; an error text, or empty.
std::string dropToNobody();
// What failed, with the text of errno: "what: reason".
std::string systemError(const std::string &what);

// In a child: enters a mount namespace of its own whose mounts do not propagate
// back. Where a plain one is refused (not root) and `orInNewUserNamespace`,
// tries one inside a new user namespace.
std::string enterPrivateMountNamespace(bool orInNewUserNamespace = false);
// In a child, inside its own mount namespace: mounts a small tmpfs at a folder.
std::string mountScratchVolume(const std::string &folder);
// In a child, inside its own mount namespace: makes the folder or file at
// `source` appear at `target` too (a bind mount).
std::string bindMount(const std::string &source, const std::string &target);

// What a program run by runProgram did: its exit status, or -1 when it did
// not exit, and what it wrote to its output and to its errors.
struct ProgramRun {
    int status = -1;
    std::string output;
    std::string errors;
};

// Runs a program (its path, then its arguments) in a process of its own,
// with nothing on its input and exactly `environment` ("NAME=value" each),
// and waits for it. Forks and executes it directly, so that it may run in a
// child that has become another user.
ProgramRun runProgram(const std::vector<std::string> &arguments, const std::vector<std::string> &environment);

// Expands to the gtest verdict for an outcome.
#define EXPECT_CHILD_PASSED(outcome)                                                                                   \
    do {                                                                                                               \
        const ChildOutcome childOutcome_ = (outcome);                                                                  \
        if (childOutcome_.status == ChildOutcome::Status::skipped)                                                     \
            GTEST_SKIP() << childOutcome_.message;                                                                     \
        EXPECT_EQ(childOutcome_.status, ChildOutcome::Status::passed) << childOutcome_.message;                        \
    } while (false)

// Where the program `name` is installed on the search path, or empty.
std::string installedProgram(const std::string &name);

// Writes the scan file of `folder` to `file` with ncdu, as a server that has
// it would: one volume, no configuration of the user's. Runs it as the
// calling process's user with a bare environment.
ProgramRun ncduExport(const std::string &ncdu, const std::string &folder, const std::string &file);
