#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include "ComboBox.h"
#include "GbkText.h"
#include "GeneralProperty.h"
#include "Global.h"
#include "MessageCatcher.h"
#include "ModalRun.h"
#include "NewGeneralDlg.h"
#include "Picture.h"
#include "TestPicture.h"
#include "TestSupport.h"

namespace
{
using D = CNewGeneralDlg;
using G = CGeneralProperty;

constexpr QRgb RED = 0xFFFF0000;
constexpr QRgb BLUE = 0xFF0000FF;

// A portrait bitmap in the face folder, spelt in another letter case than the
// program's own "SHAPE\FACE" and "Shape\FACE".
void WriteFace(const std::string& strFile, const QImage& image)
{
    SaveBitmap(image, "shape/Face/" + strFile);
}

QImage Solid(QRgb cr, int w = 8, int h = 9)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(cr);
    return image;
}

QStringList Entries(const CComboBox& box)
{
    QStringList entries;
    for (int i = 0; i < box.GetCount(); ++i)
        entries << box.GetLBText(i);
    return entries;
}

class NewGeneralDlgTest : public ::testing::Test
{
protected:
    CComboBox& Faces() { return *m_pDlg->Item<CComboBox>(D::IDC_FACE); }
    CPicture& Portrait() { return *m_pDlg->Item<CPicture>(D::IDC_PORTRAIT); }
    QLineEdit& Name() { return *m_pDlg->Item<QLineEdit>(D::IDC_NAME); }
    void Click(int nId) { QTest::mouseClick(m_pDlg->Item<QPushButton>(nId), Qt::LeftButton); }

    // The user picks the entry with the keyboard, as the arrow keys do.
    void ChooseFace(const QString& strFace)
    {
        const int nTarget = Faces().findText(strFace);
        ASSERT_GE(nTarget, 0) << strFace.toStdString();
        for (int i = 0; i < Faces().GetCount() && Faces().GetCurSel() != nTarget; ++i)
            QTest::keyClick(&Faces(), Faces().GetCurSel() < nTarget ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(Faces().GetCurSel(), nTarget);
    }

    void Open()
    {
        m_pDlg = std::make_unique<CNewGeneralDlg>();
        m_pDlg->show();
    }

    CTempFolder m_folder;
    std::unique_ptr<CNewGeneralDlg> m_pDlg;
};
} // namespace

TEST_F(NewGeneralDlgTest, FaceListIsSortedAndTheDefaultFaceShowsItsPortrait)
{
    WriteFace("FACE002.shp.bmp", Solid(BLUE));
    WriteFace("FACE001.shp.bmp", TestPicture());
    WriteFace("A.B.shp.bmp", Solid(RED));
    WriteFile("shape/Face/notes.txt", "x");
    Open();

    EXPECT_EQ(m_pDlg->windowTitle(), QStringLiteral("新建武将"));
    EXPECT_EQ(Entries(Faces()), (QStringList{"A", "FACE001", "FACE002"}));
    EXPECT_EQ(Faces().currentText(), QStringLiteral("FACE001"));
    // At its own size, with its top-left corner where the control stands.
    EXPECT_EQ(Portrait().GetBitmap().size(), TestPicture().size());
    ExpectShownAt(*m_pDlg, m_pDlg->Units().ToPixels(7, 7, 90, 119).topLeft(), TestPicture());
    // The name the defaults gave, in the edit; nothing is stored before OK.
    EXPECT_TRUE(Name().text().startsWith(QStringLiteral("TG_")));
    EXPECT_EQ(Name().text(), QString::fromLatin1(m_pDlg->m_pGeneral->m_szName));
    EXPECT_STREQ(m_pDlg->m_pGeneral->m_szFace, "FACE\\FACE001");
}

TEST_F(NewGeneralDlgTest, OkStoresTheSelectedFaceOrFace001WithoutAny)
{
    const struct
    {
        std::vector<std::string> files;
        const char* pszFace;
        bool bPortrait;
    } CASES[] = {
        {{}, "FACE\\FACE001", false},
        // No entry matches the default face: the first entry stays selected.
        {{"C02.shp.bmp", "B01.shp.bmp"}, "FACE\\B01", false},
        {{"face001.SHP.BMP", "FACE0010.shp.bmp"}, "FACE\\face001", true},
    };
    for (const auto& c : CASES)
    {
        std::filesystem::remove_all("shape");
        for (const std::string& strFile : c.files)
            WriteFace(strFile, Solid(RED));
        Open();
        EXPECT_EQ(Faces().GetCurSel(), c.files.empty() ? -1 : 0) << c.pszFace;
        EXPECT_EQ(Portrait().GetBitmap().isNull(), !c.bPortrait) << c.pszFace;
        Click(IDOK);
        EXPECT_EQ(m_pDlg->result(), IDOK);
        EXPECT_FALSE(m_pDlg->isVisible());
        EXPECT_STREQ(m_pDlg->m_pGeneral->m_szFace, c.pszFace);
    }
}

TEST_F(NewGeneralDlgTest, ChosenFaceIsStoredAtOnceAlsoWithoutAPicture)
{
    WriteFace("FACE001.shp.bmp", Solid(RED));
    WriteFace("FACE002.shp.bmp", Solid(BLUE, 12, 14));
    WriteFile("shape/Face/FACE003.shp.bmp", "not a bitmap");
    Open();

    ChooseFace(QStringLiteral("FACE003"));
    EXPECT_TRUE(Portrait().GetBitmap().isNull());
    EXPECT_STREQ(m_pDlg->m_pGeneral->m_szFace, "FACE\\FACE003");

    ChooseFace(QStringLiteral("FACE002"));
    EXPECT_EQ(Portrait().GetBitmap().size(), QSize(12, 14));
    EXPECT_EQ(Portrait().GetBitmap().pixel(0, 0), BLUE);
    EXPECT_STREQ(m_pDlg->m_pGeneral->m_szFace, "FACE\\FACE002");
}

TEST_F(NewGeneralDlgTest, AttributesShowTheNameAndKeepWhatWasSaved)
{
    Open();
    Name().clear();
    // Chinese comes from an input method, which commits whole characters.
    QInputMethodEvent input;
    input.setCommitString(QStringLiteral("張飛"));
    QApplication::sendEvent(&Name(), &input);

    QString strShownName;
    WhenModal<CGeneralProperty>([&](CGeneralProperty& dlg) {
        EXPECT_EQ(dlg.m_pGeneral, m_pDlg->m_pGeneral);
        strShownName = dlg.Item<QLineEdit>(G::IDC_NAME)->text();
        dlg.Item<QLineEdit>(G::IDC_STR)->setText(QStringLiteral("77"));
        QTest::mouseClick(dlg.Item<QPushButton>(G::IDC_SAVE_GENERAL), Qt::LeftButton);
        QTest::mouseClick(dlg.Item<QPushButton>(IDCANCEL), Qt::LeftButton);
    });
    Click(D::IDC_ATTRIBUTES);
    // The name reached the record in Big5 and came back in the general dialog.
    EXPECT_STREQ(m_pDlg->m_pGeneral->m_szName, "\xB1\x69\xAD\xB8");
    EXPECT_EQ(strShownName, QStringLiteral("張飛"));
    EXPECT_EQ(m_pDlg->m_pGeneral->m_nStr, 77);
    EXPECT_EQ(Name().text(), QStringLiteral("張飛"));

    QString strShownStr;
    WhenModal<CGeneralProperty>([&](CGeneralProperty& dlg) {
        strShownStr = dlg.Item<QLineEdit>(G::IDC_STR)->text();
        QTest::mouseClick(dlg.Item<QPushButton>(IDCANCEL), Qt::LeftButton);
    });
    Click(D::IDC_ATTRIBUTES);
    EXPECT_EQ(strShownStr, QStringLiteral("77"));
}

TEST_F(NewGeneralDlgTest, LongNamesAreCutAtAWholeCharacter)
{
    auto repeat = [](const std::string& str, int n) {
        std::string strAll;
        for (int i = 0; i < n; ++i)
            strAll += str;
        return strAll;
    };
    const std::string strLong(70, 'F');
    // Twenty characters of three bytes each in the file system's UTF-8.
    const std::string strWide = repeat("\xE9\x9D\xA2", 20);
    WriteFace(strLong + ".shp.bmp", Solid(RED));
    WriteFace(strWide + ".shp.bmp", Solid(BLUE));

    const struct
    {
        QString strName;
        std::string strFace;
        std::string strStoredName;
        std::string strStoredFace;
    } CASES[] = {
        // 19 bytes of Big5 at most: the last character would take two more.
        {QStringLiteral("ABCDEFGHIJKLMNOPQR張"), strLong, "ABCDEFGHIJKLMNOPQR", "FACE\\" + std::string(58, 'F')},
        {QString(10, QChar(0x5F35)), strWide, repeat("\xB1\x69", 9), "FACE\\" + repeat("\xE9\x9D\xA2", 19)},
    };
    for (const auto& c : CASES)
    {
        Open();
        Name().setText(c.strName);
        ChooseFace(QString::fromStdString(c.strFace));
        Click(IDOK);
        EXPECT_EQ(std::string(m_pDlg->m_pGeneral->m_szName), c.strStoredName);
        EXPECT_EQ(std::string(m_pDlg->m_pGeneral->m_szFace), c.strStoredFace);
    }
}

// A general's name is his key in the file: an empty one is refused, another's is
// taken only when the user says so, and a character Big5 lacks never becomes "?".
TEST_F(NewGeneralDlgTest, ANameThatFindsNobodyOrAnotherIsRefusedOrAsked)
{
    AddGeneral("\xB1\x69\xAD\xB8"); // 張飛
    const struct
    {
        const char* pszName;
        int nAnswer;
        unsigned nType;     // of the message
        const char* pszSaying;
        bool bClosed;
    } CASES[] = {
        {"", IDYES, MB_OK, "不能为空", false},
        {"張飛", IDNO, MB_YESNO, "已有名为“張飛”的武将", false},
        {"張飛", IDYES, MB_YESNO, "已有名为“張飛”的武将", true},
        {"张们", IDNO, MB_YESNO, "“张们”中的“张们”无法以游戏的 Big5 编码保存。\n改用繁体“張們”吗？", false},
        {"A😀", IDYES, MB_OK, "“😀”无法以游戏的 Big5 编码保存", false},
    };
    for (const auto& c : CASES)
    {
        Open();
        Name().setText(QString::fromUtf8(c.pszName));
        CMessageCatcher messages;
        messages.m_nAnswer = c.nAnswer;
        Click(IDOK);
        ASSERT_EQ(messages.m_texts.size(), 1) << c.pszName;
        EXPECT_EQ(messages.m_types[0], c.nType) << c.pszName;
        EXPECT_TRUE(messages.m_texts[0].contains(QString::fromUtf8(c.pszSaying)))
            << c.pszName << ": " << messages.m_texts[0].toStdString();
        EXPECT_EQ(m_pDlg->isVisible(), !c.bClosed) << c.pszName;
        if (!c.bClosed)
        {
            EXPECT_EQ(m_pDlg->focusWidget(), &Name()) << c.pszName;
        }
    }

    // The traditional form taken is the name stored.
    Open();
    Name().setText(QStringLiteral("张们"));
    CMessageCatcher messages;
    messages.m_nAnswer = IDYES;
    Click(IDOK);
    EXPECT_EQ(m_pDlg->result(), IDOK);
    EXPECT_EQ(std::string(m_pDlg->m_pGeneral->m_szName), TextFromScreen(QStringLiteral("張們")));

    // "属性设置" does not open on a name Big5 cannot hold.
    Open();
    Name().setText(QStringLiteral("A😀"));
    const std::string strBefore = m_pDlg->m_pGeneral->m_szName;
    Click(D::IDC_ATTRIBUTES);
    EXPECT_EQ(messages.m_texts.size(), 2);
    EXPECT_EQ(std::string(m_pDlg->m_pGeneral->m_szName), strBefore);
}
