/*
 * Reports a failed check on the error stream, flushes it so the message gets out, then aborts.
 */
#include "Game/Menus/CustomUI/UIAssert.h"

#include <cstdio>
#include <cstdlib>

void uiAssertionFailed(char const* function, char const* file, int line, char const* expression)
{
    std::fprintf(stderr, "Assertion failed: (%s), function %s, file %s, line %d.\n", expression, function, file, line);
    std::fflush(stderr);
    std::abort();
}
