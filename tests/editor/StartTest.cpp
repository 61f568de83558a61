// What the editor offers when it starts without a scenario: the choice, and the
// user's own copy of the installed sample.
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DataFolder.h"
#include "Rutmark.h"

namespace
{
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Each button ends the dialog with its own answer; without an installed sample
// its button cannot be pressed. The keyboard reaches every button.
TEST(StartDlg, EachButtonGivesItsChoice)
{
    const struct
    {
        int nButton;
        bool bSample;
        int nResult;
    } CASES[] = {{IDC_START_FOLDER, true, IDC_START_FOLDER},
                 {IDC_START_SAMPLE, true, IDC_START_SAMPLE},
                 {IDCANCEL, true, IDCANCEL},
                 {IDC_START_SAMPLE, false, -1}};
    for (const auto& c : CASES)
    {
        CStartDlg dlg(c.bSample);
        dlg.show();
        auto* pButton = dlg.Item<QPushButton>(c.nButton);
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ(pButton->isEnabled(), c.nResult != -1);
        EXPECT_FALSE(pButton->accessibleName().isEmpty() && pButton->text().isEmpty());
        EXPECT_NE(pButton->focusPolicy() & Qt::TabFocus, 0);
        QTest::mouseClick(pButton, Qt::LeftButton);
        if (c.nResult == -1)
            EXPECT_TRUE(dlg.isVisible());
        else
        {
            EXPECT_FALSE(dlg.isVisible()) << c.nButton;
            EXPECT_EQ(dlg.result(), c.nResult);
        }
    }
    CStartDlg dlg(true);
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), IDCANCEL);
}

// The sample is copied whole, the copy may be changed although the installed files
// are read-only, and a copy that is there already is the user's: it stays as it is.
TEST(StartDlg, SampleIsCopiedOnceIntoTheHomeFolder)
{
    CDataFolder folder;
    folder.Write("sample/Times1.ini", "[SYSTEM]\r\n");
    folder.Write("sample/Shape/FACE/FACE001.shp", "face");
    for (const char* pszName : {"sample/Times1.ini", "sample/Shape/FACE/FACE001.shp"})
        fs::permissions(pszName, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory("home");

    std::string strCopy, strError;
    ASSERT_TRUE(CopySampleFolder("sample", "home", strCopy, strError)) << strError;
    EXPECT_EQ(strCopy, "home/Rutmark-sample");
    EXPECT_EQ(ReadText("home/Rutmark-sample/Times1.ini"), "[SYSTEM]\r\n");
    EXPECT_EQ(ReadText("home/Rutmark-sample/Shape/FACE/FACE001.shp"), "face");
    EXPECT_NE(fs::status("home/Rutmark-sample/Times1.ini").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_FALSE(fs::exists("home/Rutmark-sample.partial"));

    {
        std::ofstream out("home/Rutmark-sample/Times1.ini", std::ios::binary);
        out << "edited";
    }
    ASSERT_TRUE(CopySampleFolder("sample", "home", strCopy, strError)) << strError;
    EXPECT_EQ(ReadText("home/Rutmark-sample/Times1.ini"), "edited");

    // A home folder that is not there: the reason, and nothing left behind.
    EXPECT_FALSE(CopySampleFolder("sample", "missing", strCopy, strError));
    EXPECT_NE(strError.find("missing/Rutmark-sample"), std::string::npos) << strError;
    // In the editor's language, as the box that shows it.
    EXPECT_EQ(strError.rfind("无法把示例复制到“missing/Rutmark-sample”：", 0), 0u) << strError;
    EXPECT_FALSE(fs::exists("missing"));
}
} // namespace
