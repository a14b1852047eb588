/*
 * Runs a body in a forked child inside its own mount namespace and brings the verdict back. The
 * child flattens the body's outcome to one string, and the parent turns the child's status and
 * message into an outcome again.
 */
#include "PrivateMountNamespace.h"

#include "ChildProcess.h"

#include <unistd.h>

namespace {

// A child stuck on a kernel that never reports is killed after this long.
constexpr unsigned childDeadlineSeconds = 60;

} // namespace

NamespaceOutcome runInPrivateMountNamespace(const std::function<NamespaceOutcome()> &body)
{
    // The alarm starts before the namespace is entered, so it covers that step as well as the
    // body.
    const ChildOutcome child = runInChild([&]() -> std::string {
        ::alarm(childDeadlineSeconds);
        if (const std::string refusal = enterPrivateMountNamespace(true); !refusal.empty())
            return "skip: no private mount namespace: " + refusal;
        const NamespaceOutcome outcome = body();
        switch (outcome.kind) {
        case NamespaceOutcome::passed:
            return {};
        case NamespaceOutcome::skipped:
            return "skip: " + outcome.message;
        case NamespaceOutcome::failed:
            break;
        }
        // An empty string means a pass, so a failure without a message needs a text.
        return outcome.message.empty() ? std::string("failed") : outcome.message;
    });
    switch (child.status) {
    case ChildOutcome::Status::passed:
        return NamespaceOutcome::pass();
    case ChildOutcome::Status::skipped:
        return NamespaceOutcome::skip(child.message);
    case ChildOutcome::Status::failed:
        break;
    }
    return NamespaceOutcome::fail(child.message);
}
