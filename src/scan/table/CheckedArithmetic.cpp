/*
 * Names the overflowed operation on stderr, then aborts so that no caller continues.
 */
#include "scan/table/CheckedArithmetic.h"

#include <cstdio>
#include <cstdlib>

void reportArithmeticOverflow(const char *operation)
{
    std::fprintf(stderr, "orvella: byte count overflow in %s\n", operation);
    std::fflush(stderr);
    std::abort();
}
