#pragma once

#include <filesystem>
#include <random>
#include <string>

// A new, empty folder of the system's temporary folder whose name starts with
// strPrefix; an empty path when none can be made. The standard library's way of
// mkdtemp, so that the tests build for Windows too.
inline std::filesystem::path MakeUniqueFolder(const std::string& strPrefix)
{
    std::random_device random;
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    for (int nTry = 0; nTry < 100 && !ec; ++nTry)
    {
        const std::filesystem::path path = temp / (strPrefix + std::to_string(random()));
        if (std::filesystem::create_directory(path, ec))
            return path;
    }
    return {};
}
