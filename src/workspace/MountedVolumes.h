#pragma once

#include "ScanSource.h"

#include <QList>

// The other mounted volumes a user may scan (not the startup disk), one
// source each, sorted by name. Reads the system's mount table; runnable on
// any thread, touches no model state.
QList<ScanSource> listMountedVolumes();
