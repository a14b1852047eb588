#pragma once

// The cores this process may run on: those of its affinity mask, which a
// container, a cpuset or taskset narrows, rather than all the machine has.
// Readers beyond them only take turns on the same cores.
unsigned usableCores();
