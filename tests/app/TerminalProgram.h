#pragma once

#include "support/ChildProcess.h"
#include "support/TemporaryTree.h"

#include <string>
#include <vector>

// The built program as a terminal starts it: this process's environment
// without any display, so that a window or a platform plugin would fail to
// start, and with the variables of `environment` ("NAME=value" each) set or
// replaced.
ProgramRun orvellaOnTerminal(const std::vector<std::string> &arguments,
                             const std::vector<std::string> &environment = {});

// The program as a desktop starts it: with a display, here the offscreen one.
ProgramRun orvellaOnADisplay(const std::vector<std::string> &arguments);

// The same for a shell's command line, where "$ORVELLA" names the built
// program: for its standard input from a pipe or a redirection.
ProgramRun orvellaThroughShell(const std::string &script, const std::vector<std::string> &environment = {});

// What a run did, for a failure message.
std::string said(const ProgramRun &run);

// Makes in `tree` the sources a command must refuse, beside one it reads:
// "folder" with a file in it, "plain.txt", a file that is no scan file, and
// "broken.json", a scan file cut short.
void makeSourcesToRefuse(const TemporaryTree &tree);

// Checks that a run refused in plain words: its exit status, `message` on
// standard error after the program's name, and nothing on standard output.
void expectRefusal(const ProgramRun &run, int status, const std::string &message);
