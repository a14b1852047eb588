/*
 * Starts the built program for the tests and judges how it ends. Each starter puts together a
 * command and an environment, and returns what runProgram reports: exit status, output and errors.
 * The terminal and shell starters share terminalEnvironment, which drops the display variables;
 * the display starter keeps them and swaps only Qt's platform.
 */
#include "TerminalProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string_view>

extern char **environ;

namespace {

// This process's environment without any display, with `environment` set.
std::vector<std::string> terminalEnvironment(const std::vector<std::string> &environment)
{
    const auto isReplaced = [&](std::string_view variable) {
        return std::any_of(environment.begin(), environment.end(), [&](std::string_view replacement) {
            // The name keeps its '=', so replacing LANG= leaves LANGUAGE= alone. Each entry must
            // hold an '=': without one, npos + 1 wraps to 0 and the empty name matches every
            // variable.
            const std::string_view name = replacement.substr(0, replacement.find('=') + 1);
            return variable.starts_with(name);
        });
    };
    // The caller's variables go in first and unfiltered; only the inherited ones are checked
    // below, so no name comes in a second time from there.
    std::vector<std::string> kept = environment;
    for (char **variable = environ; *variable; ++variable) {
        const std::string_view text(*variable);
        if (!text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=")
            && !text.starts_with("QT_QPA_PLATFORM=") && !isReplaced(text))
            kept.emplace_back(text);
    }
    return kept;
}

} // namespace

ProgramRun orvellaOnADisplay(const std::vector<std::string> &arguments)
{
    std::vector<std::string> environment;
    for (char **variable = environ; *variable; ++variable) {
        const std::string_view text(*variable);
        // An inherited platform must go, or the name would stand twice in the environment.
        if (!text.starts_with("QT_QPA_PLATFORM="))
            environment.emplace_back(text);
    }
    environment.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<std::string> command = {ORVELLA_APP_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProgram(command, environment);
}

ProgramRun orvellaOnTerminal(const std::vector<std::string> &arguments, const std::vector<std::string> &environment)
{
    std::vector<std::string> command = {ORVELLA_APP_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProgram(command, terminalEnvironment(environment));
}

ProgramRun orvellaThroughShell(const std::string &script, const std::vector<std::string> &environment)
{
    std::vector<std::string> withProgram = environment;
    withProgram.push_back(std::string("ORVELLA=") + ORVELLA_APP_PATH);
    return runProgram({"/bin/sh", "-c", script}, terminalEnvironment(withProgram));
}

std::string said(const ProgramRun &run)
{
    return "exit status " + std::to_string(run.status) + ", output \"" + run.output + "\", errors \"" + run.errors
         + "\"";
}

void makeSourcesToRefuse(const TemporaryTree &tree)
{
    tree.folder("folder");
    tree.file("folder/a.txt", 100);
    std::ofstream(tree.path("plain.txt"), std::ios::binary) << "not a scan\n";
    // Cut off where the size of "a" should stand: the start still looks like a scan, so the
    // failure comes while reading it.
    std::ofstream(tree.path("broken.json"), std::ios::binary) << R"([1,2,{},[{"name":"/x"},{"name":"a","dsize":)";
}

void expectRefusal(const ProgramRun &run, int status, const std::string &message)
{
    EXPECT_EQ(run.status, status) << said(run);
    EXPECT_NE(run.errors.find(message), std::string::npos) << said(run);
    EXPECT_TRUE(run.errors.starts_with("orvella: ")) << said(run);
    EXPECT_EQ(run.output, "");
}
