// Writes a game data folder with a stress scenario as "Times1.ini", for measuring
// the editor itself (see bench/editor/editor-memory):
//
//     stress_folder FOLDER GENERALS CITIES PATHS
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Global.h"
#include "StressScenario.h"

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: stress_folder FOLDER GENERALS CITIES PATHS\n");
        return 2;
    }
    StressOptions options;
    // atoi yields 0 for text that is not a number, which builds none of that kind.
    options.nGenerals = std::atoi(argv[2]);
    options.nCities = std::atoi(argv[3]);
    options.nPaths = std::atoi(argv[4]);
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    std::filesystem::current_path(argv[1], ec);
    // The second call overwrites ec, so only its result is tested; a folder that could not be
    // created shows up here as one that cannot be entered.
    if (ec)
    {
        std::fprintf(stderr, "stress_folder: %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    std::string strError;
    // Both this and the SaveScenario call below use relative paths, so they must follow the change
    // of directory.
    if (!WriteStressDataFolder(strError))
    {
        std::fprintf(stderr, "stress_folder: %s\n", strError.c_str());
        return 1;
    }
    BuildStressScenario(options);
    int nError = 0;
    if (!SaveScenario("Times1.ini", &nError))
    {
        std::fprintf(stderr, "stress_folder: Times1.ini: %s\n", std::strerror(nError));
        return 1;
    }
    return 0;
}
