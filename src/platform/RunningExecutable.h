#pragma once

#include <QString>

// The running program's executable file, symbolic links resolved; empty when
// it cannot be found. Safe to call from any thread.
QString runningExecutablePath();
