#pragma once
// rand() modulo a caller's limit. A limit below 1 (which no creator passes) gives 0 instead of
// dividing by zero.

#include <cstdlib>

inline int particleRandMod(int limit)
{
    int const value = std::rand();
    return limit >= 1 ? value % limit : 0;
}
