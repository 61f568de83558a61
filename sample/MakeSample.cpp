// make_sample: writes the sample game data folder that the editor opens by
// default. Everything in it is drawn or made up here, from fixed seeds, so the
// folder is the same, byte for byte, at every build.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "Catalog.h"
#include "ChinaMap.h"
#include "Global.h"
#include "Icons.h"
#include "Image.h"
#include "Portrait.h"
#include "SampleScenario.h"
#include "Shape.h"

namespace
{
// Needs the Flag and Shape/FACE folders to exist already, as opening a file does not create them.
// It stops at the first failure and leaves the files written so far.
bool WritePictures(const std::string& strDir, const CChinaMap& map, std::string& strError)
{
    if (!map.GetImage().SaveBitmap(strDir + "/chinamap.bmp", strError))
        return false;
    for (int nClass = 0; nClass < 4; ++nClass)
    {
        // Size classes count from 0 but file names from 1: class 3 goes to City04.bmp.
        const std::string strPath = strDir + "/City0" + std::to_string(nClass + 1) + ".bmp";
        if (!DrawCityIcon(nClass).SaveBitmap(strPath, strError))
            return false;
    }
    char szName[64];
    for (int nFlag = 0; nFlag < SAMPLE_FLAG_COUNT; ++nFlag)
    {
        // The number is padded to two digits, so flag 7 becomes Flag0701.bmp.
        std::snprintf(szName, sizeof(szName), "/Flag/Flag%.2d01.bmp", nFlag);
        if (!DrawFlag(nFlag).SaveBitmap(strDir + szName, strError))
            return false;
    }
    // Portraits are kept as shape images, as the game keeps them; their bitmaps
    // are made from these with shpconv.
    for (int nFace = 1; nFace <= SAMPLE_FACE_COUNT; ++nFace)
    {
        // The portrait's bitmap exists only in memory, as input for the conversion; just the shape
        // reaches the disk.
        const std::vector<std::uint8_t> arrBitmap = DrawPortrait(nFace).ToBitmap();
        CMemorySink shape;
        const CConvertResult result = BitmapToShape(arrBitmap, shape);
        if (!result)
        {
            strError = result.m_strError;
            return false;
        }
        std::snprintf(szName, sizeof(szName), "/Shape/FACE/FACE%03d.shp", nFace);
        if (!WriteFileBytes(strDir + szName, shape.m_arrBytes.data(), shape.m_arrBytes.size(), strError))
            return false;
    }
    return true;
}

bool WriteSample(const std::string& strDir, std::string& strError)
{
    // With an error code passed in, the calls report failure through it. Folders that already
    // exist are no error, so the tool can run again over its own output.
    std::error_code ec;
    std::filesystem::create_directories(strDir + "/Flag", ec);
    if (!ec)
        std::filesystem::create_directories(strDir + "/Shape/FACE", ec);
    if (ec)
    {
        strError = "cannot create the folders in \"" + strDir + "\": " + ec.message();
        return false;
    }
    // One map serves both the picture and the scenario, so the two agree on where land is.
    const CChinaMap map;
    if (!WritePictures(strDir, map, strError) || !WriteCatalogs(strDir, strError))
        return false;
    if (!BuildSampleScenario(map, strError))
        return false;
    const std::string strPath = strDir + "/Times1.ini";
    int nError = 0;
    const bool bSaved = SaveScenario(strPath.c_str(), &nError);
    // The records go whether or not saving worked. The outcome is already held in bSaved and
    // nError, so the message below does not depend on them.
    DeleteAllRecords();
    if (!bSaved)
        strError = "cannot write \"" + strPath + "\": " + std::strerror(nError);
    return bSaved;
}
} // namespace

// Exit codes: 0 for success, 1 if writing failed, 2 for wrong usage.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("Usage: make_sample DIR\n"
                   "  Writes the sample game data folder (scenario, catalogs, map, icons, flags\n"
                   "  and portrait shapes) into DIR.\n",
                   stderr);
        return 2;
    }
    std::string strError;
    if (!WriteSample(argv[1], strError))
    {
        std::fprintf(stderr, "make_sample: %s\n", strError.c_str());
        return 1;
    }
    return 0;
}
