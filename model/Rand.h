#pragma once

// The classic C library generator (seed 1), so that the numbers of a general made
// in the editor are the same on every platform and in every run.
void CrtSrand(unsigned int nSeed);
int CrtRand();
