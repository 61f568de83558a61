#pragma once

#include "Image.h"

constexpr int PORTRAIT_WIDTH = 96;
constexpr int PORTRAIT_HEIGHT = 120;

// Portrait nFace (1 to SAMPLE_FACE_COUNT) on black, which the shape images take
// as transparent: warriors in helmets, scholars in caps, lords crowned.
CImage DrawPortrait(int nFace);
