#pragma once

#include "Rand.h"

// A number from 0 to n - 1 from the program's one generator; each part of the
// sample seeds it with its own fixed number first, so the output never changes.
inline int RandomBelow(int n)
{
    return CrtRand() % n;
}
