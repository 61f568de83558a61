#pragma once

// The map's size before "chinamap.bmp" is read, and when it cannot be.
constexpr int DEFAULT_MAP_WIDTH = 1280;
constexpr int DEFAULT_MAP_HEIGHT = 960;

// The map size from the headers of "chinamap.bmp" in the data folder (file header,
// then the information header with width and height). A missing file or a damaged
// header leaves the sizes as they are.
void ReadMapSize(int& nWidth, int& nHeight);
