#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

// What happened in a child run by runInPrivateMountNamespace.
struct NamespaceOutcome {
    enum Kind { passed, failed, skipped } kind = failed;
    std::string message; // what failed, or why the check could not run here

    static NamespaceOutcome pass() { return {passed, {}}; }
    static NamespaceOutcome fail(std::string why) { return {failed, std::move(why)}; }
    static NamespaceOutcome skip(std::string why) { return {skipped, std::move(why)}; }
};

// Runs `body` in a forked child (see runInChild) with a mount namespace of its
// own in which every mount is private, so the body may mount and unmount freely: none of
// it reaches the test process or the machine, and all of it ends with the
// child. The body reports through its outcome and must not use gtest
// assertions. The outcome is `skipped` when the kernel refuses the namespace.
NamespaceOutcome runInPrivateMountNamespace(const std::function<NamespaceOutcome()> &body);

// Turns an outcome into the test's verdict.
#define EXPECT_PASSED_IN_NAMESPACE(outcomeExpression)                                                                  \
    do {                                                                                                               \
        const NamespaceOutcome orvellaOutcome = (outcomeExpression);                                                   \
        if (orvellaOutcome.kind == NamespaceOutcome::skipped)                                                          \
            GTEST_SKIP() << orvellaOutcome.message;                                                                    \
        EXPECT_EQ(orvellaOutcome.kind, NamespaceOutcome::passed) << orvellaOutcome.message;                            \
    } while (false)
