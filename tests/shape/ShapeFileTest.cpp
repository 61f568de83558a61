// The conversions between files: the target appears only when a conversion
// succeeds, and a failed one leaves the folder as it was.

#include <algorithm>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "Shape.h"
#include "ShapeTestUtil.h"

namespace
{

std::vector<std::string> Listing(const std::filesystem::path& dir)
{
    std::vector<std::string> arrNames;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        arrNames.push_back(entry.path().filename().string());
    std::sort(arrNames.begin(), arrNames.end());
    return arrNames;
}

// Bitmaps are read a block of rows at a time, from the end for bottom-up ones.
// Each case is checked against the picture itself: its bitmap, after a trip
// through the shape file, is the picture with its colours cut to 5, 6 and 5 bits.
TEST(ShapeFile, ConvertsBitmapsOfManyBlocks)
{
    struct Case
    {
        std::uint32_t W, H;
        bool bTopDown;
        std::size_t nCut; // bytes to keep, 0 for all
    };
    const Case cases[] = {
        {3, 20000, false, 0},          // many rows in one block, a table of several blocks
        {301, 1000, false, 0},         // several blocks of rows
        {301, 1000, true, 0},
        {301, 1000, false, 54 + 904 * 600 + 100}, // cut inside a row, inside a block
        {301, 1000, true, 54 + 904 * 290 + 7},
    };
    for (const Case& c : cases)
    {
        CTempDir dir;
        const BitmapLayout layout{.bTopDown = c.bTopDown};
        Bytes arrBitmap = MakeBitmap(SamplePicture(c.W, c.H), layout);
        if (c.nCut)
            arrBitmap.resize(c.nCut);
        WriteAll(dir / "in.bmp", arrBitmap);
        ASSERT_TRUE(BitmapToShape(dir / "in.bmp", dir / "out.shp"));
        ASSERT_TRUE(ShapeToBitmap(dir / "out.shp", dir / "out.shp.bmp"));

        TestPicture expected = PictureFromBitmap(arrBitmap, c.W, c.H, layout);
        for (std::uint32_t& nColor : expected.px)
            nColor = Rgb565To888(Rgb888To565(nColor));
        EXPECT_EQ(ReadAll(dir / "out.shp.bmp"), MakeBitmap(expected)) << c.W << "x" << c.H;
        EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"in.bmp", "out.shp", "out.shp.bmp"}));
    }
}

TEST(ShapeFile, ReplacesAnExistingTarget)
{
    CTempDir dir;
    WriteAll(dir / "a.shp", MakeShape(1, {Hex("00 00 01 00 00 F8 FF FF")}));
    WriteAll(dir / "a.bmp", Bytes(5000, 0x55));
    ASSERT_TRUE(ShapeToBitmap(dir / "a.shp", dir / "a.bmp"));
    EXPECT_EQ(ReadAll(dir / "a.bmp").size(), 54u + 4u);
}

TEST(ShapeFile, FailureLeavesTargetAsItWas)
{
    CTempDir dir;
    const Bytes arrOld = Hex("01 02 03");
    WriteAll(dir / "old.shp", arrOld);
    WriteAll(dir / "bad.bmp", Hex("42 4D 00"));

    const CConvertResult result = BitmapToShape(dir / "bad.bmp", dir / "old.shp");
    EXPECT_FALSE(result);
    EXPECT_NE(result.m_strError.find("bad.bmp"), std::string::npos) << result.m_strError;
    EXPECT_EQ(ReadAll(dir / "old.shp"), arrOld);

    EXPECT_FALSE(ShapeToBitmap(dir / "missing.shp", dir / "new.bmp"));
    EXPECT_FALSE(ShapeToBitmap(dir / "bad.bmp", dir / "new.bmp"));
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"bad.bmp", "old.shp"}));
}

TEST(ShapeFile, ReportsSourceAndTargetProblems)
{
    CTempDir dir;
    WriteAll(dir / "a.shp", MakeShape(1, {Hex("FF FF")}));
    struct Case
    {
        std::string strSource, strTarget, strReason;
    };
    const Case cases[] = {
        {dir / "none.shp", dir / "x.bmp", "cannot open '" + (dir / "none.shp") + "': No such file"},
        {dir.Path().string(), dir / "x.bmp", "Is a directory"},
        {dir / "a.shp", dir / "no/such/dir/x.bmp", "cannot create '" + (dir / "no/such/dir/x.bmp") + "'"},
    };
    for (const Case& c : cases)
    {
        const CConvertResult result = ShapeToBitmap(c.strSource, c.strTarget);
        EXPECT_FALSE(result);
        EXPECT_NE(result.m_strError.find(c.strReason), std::string::npos) << result.m_strError;
    }
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"a.shp"});
}

#ifndef _WIN32
// A target that is a symbolic link is written through it: the file it leads to
// changes, keeps its permissions and (where the process may give files away) its
// owner, and the link stays.
TEST(ShapeFile, WritesThroughLinksAndKeepsModeAndOwner)
{
    CTempDir dir;
    std::filesystem::create_directory(dir.Path() / "game");
    WriteAll(dir / "a.shp", MakeShape(1, {Hex("00 00 01 00 00 F8 FF FF")}));
    WriteAll(dir / "game/a.bmp", Bytes(5000, 0x55));
    ASSERT_EQ(chmod((dir / "game/a.bmp").c_str(), 0640), 0);
    const bool bOtherOwner = chown((dir / "game/a.bmp").c_str(), 54321, 54322) == 0;
    ASSERT_EQ(symlink("game/a.bmp", (dir / "a.bmp").c_str()), 0);

    const CConvertResult result = ShapeToBitmap(dir / "a.shp", dir / "a.bmp");
    ASSERT_TRUE(result) << result.m_strError;
    struct stat st {};
    ASSERT_EQ(lstat((dir / "a.bmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadAll(dir / "game/a.bmp").size(), 54u + 4u);
    ASSERT_EQ(stat((dir / "game/a.bmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (bOtherOwner)
    {
        EXPECT_EQ(st.st_uid, 54321u);
        EXPECT_EQ(st.st_gid, 54322u);
    }
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"a.bmp", "a.shp", "game"}));
    EXPECT_EQ(Listing(dir.Path() / "game"), std::vector<std::string>{"a.bmp"});
}

// A target that exists and is no regular file keeps its name: a FIFO, a device
// behind a link, a folder.
TEST(ShapeFile, RefusesTargetsThatAreNoRegularFile)
{
    CTempDir dir;
    WriteAll(dir / "a.shp", MakeShape(1, {Hex("FF FF")}));
    ASSERT_EQ(mkfifo((dir / "fifo.bmp").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/null", (dir / "null.bmp").c_str()), 0);
    std::filesystem::create_directory(dir.Path() / "folder.bmp");
    const std::pair<const char*, const char*> CASES[] = {
        {"fifo.bmp", "not a regular file"}, {"null.bmp", "not a regular file"}, {"folder.bmp", "Is a directory"}};
    for (const auto& [pszName, pszReason] : CASES)
    {
        const CConvertResult result = ShapeToBitmap(dir / "a.shp", dir / pszName);
        EXPECT_FALSE(result) << pszName;
        EXPECT_EQ(result.m_strError, "cannot write '" + (dir / pszName) + "': " + pszReason);
    }
    struct stat st {};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"a.shp", "fifo.bmp", "folder.bmp", "null.bmp"}));
}

#endif

// The temporary file's name does not grow from the target's, so a target name as
// long as the file system takes works.
TEST(ShapeFile, TargetNameOfAnyLengthWorks)
{
    CTempDir dir;
    WriteAll(dir / "a.shp", MakeShape(1, {Hex("FF FF")}));
    const std::string strName(255, 'n');
    const CConvertResult result = ShapeToBitmap(dir / "a.shp", dir / strName);
    ASSERT_TRUE(result) << result.m_strError;
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"a.shp", strName}));
}

} // namespace
