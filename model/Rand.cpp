/*
 * Each CrtRand call advances one shared state, which CrtSrand sets to restart the sequence.
 */
#include "Rand.h"

namespace
{
unsigned int g_nRandState = 1;
}

void CrtSrand(unsigned int nSeed)
{
    g_nRandState = nSeed;
}

int CrtRand()
{
    g_nRandState = g_nRandState * 214013u + 2531011u;
    return static_cast<int>((g_nRandState >> 16) & 0x7FFF);
}
