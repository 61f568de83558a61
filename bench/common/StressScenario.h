#pragma once

#include <string>

// A large scenario made in memory, for measuring loading, saving and drawing at the
// sizes a full game reaches and beyond.
struct StressOptions
{
    int nKings = 99;
    int nCities = 1000;
    int nPaths = 512;
    int nPathPoints = 10;
    int nGenerals = 20000;
    int nSkills = 8;
};

// Fills the empty registries with a scenario of those sizes: every city has a lord
// (round robin), a governor and a strategist, and lies on a 1280 x 960 map; paths
// join neighbouring cities; every general has all his keys, distinct Big5 names and
// nSkills general and strategist skills. The same options always give the same
// scenario.
void BuildStressScenario(const StressOptions& options = {});

// Writes into the current directory what the stress scenario refers to: the catalogs
// with every skill and item it names, the map, the city icons, the flags and the
// portraits, so that the scenario checks clean there. False, with the reason in
// strError, when a file cannot be written.
bool WriteStressDataFolder(std::string& strError);
