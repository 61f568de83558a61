#include <gtest/gtest.h>

#include <filesystem>

#include "DataPath.h"
#include "TestSupport.h"

namespace
{
using Names = std::vector<std::string>;

TEST(DataPath, FindDataFilesMatchesFolderAndPatternWithoutCase)
{
    CTempFolder folder;
    std::filesystem::create_directories("Shape/face/Sub.shp.bmp");
    for (const char* pszName : {"FACE002.shp.bmp", "FACE001.SHP.BMP", "A.B.shp.bmp", ".shp.bmp", "FACE003.bmp",
                                "FACE004.shp.bmp.old", "FACE005shp.bmp"})
        WriteFile(std::string("Shape/face/") + pszName, "x");
#ifdef _WIN32
    Names arrAll{".shp.bmp", "A.B.shp.bmp", "FACE001.SHP.BMP", "FACE002.shp.bmp"};
#else
    // A link to a file counts as that file; a link to nowhere and a folder do not.
    std::filesystem::create_symlink("FACE002.shp.bmp", "Shape/face/Link.shp.bmp");
    std::filesystem::create_symlink("Missing.bmp", "Shape/face/Broken.shp.bmp");
    Names arrAll{".shp.bmp", "A.B.shp.bmp", "FACE001.SHP.BMP", "FACE002.shp.bmp", "Link.shp.bmp"};
#endif

    EXPECT_EQ(FindDataFiles("SHAPE\\FACE\\*.shp.bmp"), arrAll);
    EXPECT_EQ(FindDataFiles("shape\\FACE\\face00*.*.BMP"), (Names{"FACE001.SHP.BMP", "FACE002.shp.bmp"}));
    EXPECT_EQ(FindDataFiles("Shape/face/*2*"), (Names{"FACE002.shp.bmp"}));

    WriteFile("Top.shp.bmp", "x");
    EXPECT_EQ(FindDataFiles("*.SHP.bmp"), (Names{"Top.shp.bmp"}));

    // Nothing outside the data folder, and nothing from a folder that is not there.
    EXPECT_EQ(FindDataFiles("Shape\\Missing\\*.shp.bmp"), Names{});
    EXPECT_EQ(FindDataFiles("..\\*"), Names{});
    EXPECT_EQ(FindDataFiles("\\tmp\\*"), Names{});
}
} // namespace
