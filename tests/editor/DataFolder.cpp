/*
 * Gives the editor tests a private data folder and fills it with pictures and scenario text. While
 * the object lives, its folder is the current directory, so relative file names in the tested code
 * resolve there. Write and WriteBitmap join names to the stored folder path instead, and
 * WriteFixture uses both to lay out one scenario with known positions and colours for pixel
 * checks.
 */
#include "DataFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Global.h"
#include "ImageUtil.h"
#include "Platform.h"
#include "../UniqueFolder.h"

namespace fs = std::filesystem;

CDataFolder::CDataFolder()
{
    m_strPath = FileNameOf(MakeUniqueFolder("rutmark-editor-"));
    // The old directory has to be read before the switch, as the destructor returns to it.
    GetCurrentFolder(m_strPrevious);
    SetCurrentFolder(m_strPath);
}

CDataFolder::~CDataFolder()
{
    // Records and city icons are globals that outlive this object; left in place they would leak
    // into the next test.
    DeleteAllRecords();
    for (CityIcon& icon : g_CityIcons)
        icon.bitmap = QImage();
    // Leave the folder before removing it: Windows does not delete a process's current directory.
    SetCurrentFolder(m_strPrevious);
    std::error_code error;
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the test program.
    fs::remove_all(FileSystemPath(m_strPath), error);
}

void CDataFolder::Write(const std::string& strName, const std::string& strContent)
{
    const fs::path path = FileSystemPath(m_strPath) / FileSystemPath(strName);
    fs::create_directories(path.parent_path());
    // Binary mode keeps the "\r\n" in the content as written; text mode on Windows would turn it
    // into "\r\r\n".
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << strContent;
}

void CDataFolder::WriteBitmap(const std::string& strName, const QImage& image)
{
    const fs::path path = FileSystemPath(m_strPath) / FileSystemPath(strName);
    fs::create_directories(path.parent_path());
    image.save(QString::fromStdString(FileNameOf(path)), "BMP");
}

QImage SolidImage(int w, int h, QRgb cr)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(cr);
    return image;
}

QImage TestIcon(int w, int h)
{
    QImage image = SolidImage(w, h, 0xFF000000);
    // A 22 x 18 icon is green for x 4 to 17 and y 4 to 13, with its white pixel at (11, 9).
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            image.setPixel(x, y, ICON_GREEN);
    image.setPixel(w / 2, h / 2, 0xFFFFFFFF);
    return image;
}

bool ColourNear(const QImage& image, int x, int y, QRgb cr, int nRadius)
{
    for (int dy = -nRadius; dy <= nRadius; ++dy)
        for (int dx = -nRadius; dx <= nRadius; ++dx)
        {
            const QPoint pt(x + dx, y + dy);
            // The bounds test comes first because pixel() is not valid outside the image; the mask
            // leaves alpha out of the comparison.
            if (image.rect().contains(pt) && (image.pixel(pt) & 0xFFFFFF) == (cr & 0xFFFFFF))
                return true;
        }
    return false;
}

// Map 300 x 220 of plain grey. One lord with flag 3. Cities A to D, one of each
// size class, in a row at y = 60 (x = 40, 110, 180, 250), all held by the lord; E
// at (60, 150) has no lord and keeps FLAGPOS 7 8. Paths: 1 from A over (130, 120)
// to (130, 180); 2 from B over (250, 120) to (250, 180); 3 longer than 10000
// pixels, (20, 200) (200, 200) (10200, 200).
void CDataFolder::WriteFixture()
{
    WriteBitmap("chinamap.bmp", SolidImage(300, 220, MAP_GREY));
    const int SIZES[4][2] = {{22, 18}, {33, 24}, {40, 28}, {49, 35}};
    for (int i = 0; i < 4; ++i)
        WriteBitmap("City0" + std::to_string(i + 1) + ".bmp", TestIcon(SIZES[i][0], SIZES[i][1]));
    // Larger than the 18 x 19 pixels drawn: the extra column and row are cyan.
    QImage flag = SolidImage(20, 21, FLAG_MAGENTA);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 20; ++x)
            if (x >= 18 || y >= 19)
                flag.setPixel(x, y, FLAG_CYAN);
    WriteBitmap("flag/FLAG0301.BMP", flag);

    std::string strIni = "[SYSTEM]\r\nTotalKing=1\r\nTotalGeneral=0\r\nTotalCity=5\r\n\r\n"
                         "[KING01]\r\nNAME=LORD\r\nFLAGNUM=03\r\nSELECT=1\r\nType=0\r\n\r\n";
    const struct
    {
        const char* pszName;
        const char* pszKing;
        int x, y, nPopulation;
    } CITIES[] = {{"A", "LORD", 40, 60, 0},
                  {"B", "LORD", 110, 60, 100000},
                  {"C", "LORD", 180, 60, 240000},
                  {"D", "LORD", 250, 60, 520000},
                  {"E", "", 60, 150, 0}};
    int nCity = 0;
    for (const auto& city : CITIES)
    {
        char szCity[256];
        // The counter rises before use, giving CITY01 to CITY05, which has to agree with
        // TotalCity=5 above.
        std::snprintf(szCity, sizeof(szCity),
                      "[CITY%.2d]\r\nNAME=%s\r\nKING=%s\r\nMAJOR=\r\nWISE=\r\nPOPULATION=%d\r\nDEFENSE=0\r\n"
                      "MONEY=0\r\nPOS=%d %d\r\nFLAGPOS=7 8\r\nRATE=3\r\nFLAGS=4\r\n\r\n",
                      ++nCity, city.pszName, city.pszKing, city.nPopulation, city.x, city.y);
        strIni += szCity;
    }
    // The third path runs 180 pixels and then 10000, so 10180 in all, far past the right edge of
    // the 300 pixel wide map.
    strIni += "[PATH001]\r\nStart=A\r\nEnd=\r\nLength=0\r\nPoint=30,120 130,120 130,180 \r\n"
              "[PATH002]\r\nStart=B\r\nEnd=\r\nLength=0\r\nPoint=170,120 250,120 250,180 \r\n"
              "[PATH003]\r\nStart=C\r\nEnd=\r\nLength=0\r\nPoint=20,200 200,200 10200,200 \r\n";
    Write("Times1.ini", strIni);
}
