#pragma once

#include "ScanSource.h"

#include "platform/MountTable.h"

#include <QList>
#include <QLocale>

#include <optional>

class VolumeProbe;

// The other mounted volumes a user may scan (not the startup disk), one
// source each, sorted by name. Reads the system's mount table; runnable on
// any thread, touches no model state.
QList<ScanSource> listMountedVolumes();

// The same listing for a given mount table, asking `probe` about each
// volume and ordering names as `locale` does.
QList<ScanSource> listMountedVolumes(const QList<MountEntry> &table, const VolumeProbe &probe, const QLocale &locale);

// The source for one mounted volume; nothing for the startup disk ("/") and
// the parts of it mounted below /System/Volumes/.
std::optional<ScanSource> makeVolumeSource(const MountEntry &mount, const VolumeProbe &probe);
