#pragma once

#include "Image.h"

// Flag pictures "Flag%.2d01.bmp" for the flag numbers 0 to SAMPLE_FLAG_COUNT - 1:
// one for each of the sample's lords and spare ones for lords made in the editor.
constexpr int SAMPLE_FLAG_COUNT = 16;

// A walled city of size class 0 to 3 on black (the transparent colour), at the
// size the map draws it.
CImage DrawCityIcon(int nClass);

// A banner of 18 x 19 pixels on black in the flag's own colour.
CImage DrawFlag(int nFlagNum);
