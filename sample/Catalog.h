#pragma once

#include <span>
#include <string>

// The sample's catalogs: general skills and strategist skills ("Magic.ini") and
// items ("Hanlu.ini"). Every name is of our own making.

constexpr int SAMPLE_MAGIC_COUNT = 110;
constexpr int SAMPLE_WISE_COUNT = 67;

// Item names (UTF-8) by kind, in catalog order; generals carry some of them.
std::span<const char* const> SampleWeapons();
std::span<const char* const> SampleHorses();
std::span<const char* const> SampleThings();

// Writes "Magic.ini" and "Hanlu.ini" into the folder in the game's layout (Big5,
// CR LF). On failure sets strError and returns false.
bool WriteCatalogs(const std::string& strDir, std::string& strError);
