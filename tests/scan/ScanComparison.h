#pragma once

#include "scan/table/DiskScan.h"

#include <string>

// The first place where two tables differ, field by field and entry by entry
// in id order, named by the entry's id and path; empty when they are equal.
std::string firstDifference(const DiskScan &expected, const DiskScan &actual);
