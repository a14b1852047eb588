#pragma once

#include "scan/table/DiskScan.h"

// One past the last id below `id`. The table is in walk pre-order, so the
// entries below an entry are exactly the ids id + 1 … subtreeEnd(id) − 1; for
// anything but a folder with children there are none, and the end is id + 1.
//
// Follows the child met last by the walk, the one with the largest id, down to
// a leaf: it costs the lengths of the children lists along that one path and
// keeps nothing per entry.
EntryId subtreeEnd(const DiskScan &scan, EntryId id);
