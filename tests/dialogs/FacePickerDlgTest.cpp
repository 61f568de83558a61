/*
 * Drives the face picker with simulated keys and clicks, from the general property dialog, from
 * the new general dialog and on its own, against small portraits written to disk as bitmaps, shape
 * images or both. The helpers build one-colour images, encode them as shapes and work out the
 * colour that survives 16 bits, for the pixel checks to compare with. A modal window blocks the
 * code that opens it, so its handler is registered with WhenModal before the click or import that
 * brings it up. The checks then read the face field, the drawn portrait and the files on disk.
 */
#include <QApplication>
#include <QBuffer>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <span>

#include "ComboBox.h"
#include "FacePickerDlg.h"
#include "GeneralProperty.h"
#include "Global.h"
#include "MessageCatcher.h"
#include "ModalRun.h"
#include "NewGeneralDlg.h"
#include "Picture.h"
#include "Shape.h"
#include "TestPicture.h"
#include "TestSupport.h"
#include "UndoHistory.h"

namespace
{
using G = CGeneralProperty;

QImage Solid(QRgb cr, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(cr);
    return image;
}

// The span is a view that owns nothing, so the string must outlive its use. A temporary passed
// inside a call lasts until that call has returned.
std::span<const std::uint8_t> Bytes(const std::string& str)
{
    return {reinterpret_cast<const std::uint8_t*>(str.data()), str.size()};
}

// A portrait kept only as a shape image, as the game keeps them, in the face
// folder spelt in another letter case than the program's.
void WriteShape(const std::string& strFile, const QImage& image)
{
    QByteArray bitmap;
    // QBuffer writes into the byte array, so the BMP file is encoded in memory and no stray bitmap
    // lands beside the shape.
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    CMemorySink shape;
    ASSERT_TRUE(BitmapToShape(Bytes(bitmap.toStdString()), shape));
    // Does nothing when the folder is there already, so shapes and bitmaps can be written in
    // either order.
    std::filesystem::create_directories("shape/Face");
    WriteFile("shape/Face/" + strFile, std::string(shape.m_arrBytes.begin(), shape.m_arrBytes.end()));
}

// What a colour is once the game's 16 bits have kept it.
QRgb Kept(QRgb cr)
{
    // The alpha is masked off before the conversion and put back as opaque, because QImage::pixel
    // gives 0xFF alpha for an image without an alpha channel.
    return 0xFF000000 | Rgb565To888(Rgb888To565(cr & 0xFFFFFF));
}

QStringList Shown(const QListWidget& list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
    {
        // A search hides rows but leaves them in the list, so count() alone would include names
        // the user can't see.
        if (!list.item(i)->isHidden())
            names << list.item(i)->text();
    }
    return names;
}

class FacePickerTest : public ::testing::Test
{
protected:
    CTempFolder m_folder;
};
} // namespace

TEST_F(FacePickerTest, APortraitWithoutItsBitmapIsDrawnFromItsShape)
{
    WriteShape("FACE007.shp", TestPicture());
    // The bitmap is red and the shape of the same face is blue, so the colour loaded at the end
    // tells which of the two was used.
    SaveBitmap(Solid(0xFFFF0000, 4, 4), "shape/Face/FACE001.shp.bmp");
    WriteShape("FACE001.shp", Solid(0xFF0000FF, 4, 4));
    // Each face once, whether it has a bitmap, a shape or both.
    EXPECT_EQ(CFacePickerDlg::FaceNames(), std::vector<std::string>({"FACE001", "FACE007"}));

    CGeneral* pGeneral = AddGeneral("A");
    // The field holds the folder and the bare name, without an extension, while the picker deals
    // in the bare name alone.
    std::strcpy(pGeneral->m_szFace, "FACE\\FACE007");
    G dlg;
    dlg.m_pGeneral = pGeneral;
    dlg.show();
    const QImage shown = dlg.Item<CPicture>(G::IDC_PORTRAIT)->GetBitmap();
    const QImage expected = TestPicture();
    // A fatal check, so that the loop below doesn't read pixels outside a smaller image.
    ASSERT_EQ(shown.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            EXPECT_EQ(shown.pixel(x, y), Kept(expected.pixel(x, y))) << x << ", " << y;
    // The bitmap, where there is one, is what shows.
    EXPECT_EQ(LoadDataBitmap("Shape\\FACE\\FACE001.shp.bmp").pixel(0, 0), 0xFFFF0000);
}

TEST_F(FacePickerTest, TheGeneralDialogPicksASearchedFaceAndSavesItAsOneStep)
{
    SaveBitmap(Solid(0xFFFF0000, 8, 9), "shape/Face/FACE001.shp.bmp");
    WriteShape("FACE002.shp", Solid(0xFF0000FF, 8, 9));
    SaveBitmap(Solid(0xFF00FF00, 8, 9), "shape/Face/ZHAO.shp.bmp");
    CGeneral* pGeneral = AddGeneral("A");
    std::strcpy(pGeneral->m_szFace, "FACE\\FACE001");
    G dlg;
    dlg.m_pGeneral = pGeneral;
    dlg.show();

    // Filled inside the handler and checked after the click, which returns once the picker has
    // closed.
    QStringList names, found;
    QString strFirst;
    WhenModal<CFacePickerDlg>([&](CFacePickerDlg& picker) {
        names = Shown(*picker.FaceList());
        // The general's own face is chosen at first.
        strFirst = picker.Face();
        EXPECT_EQ(picker.FaceList()->accessibleName(), QStringLiteral("头像"));
        EXPECT_EQ(picker.SearchEdit()->accessibleName(), QStringLiteral("查找头像"));
        // Lower case finds ZHAO, so the search ignores case. Accepting then picks ZHAO although
        // FACE001 was chosen before, so the search moves the choice too.
        QTest::keyClicks(picker.SearchEdit(), QStringLiteral("zh"));
        found = Shown(*picker.FaceList());
        picker.accept();
    });
    QTest::mouseClick(dlg.Item<QPushButton>(G::IDC_CHOOSE_FACE), Qt::LeftButton);
    EXPECT_EQ(names, QStringList({"FACE001", "FACE002", "ZHAO"}));
    EXPECT_EQ(strFirst, QStringLiteral("FACE001"));
    EXPECT_EQ(found, QStringList({"ZHAO"}));
    // Shown at once, written by 保存 alone.
    EXPECT_EQ(dlg.Item<CPicture>(G::IDC_PORTRAIT)->GetBitmap().pixel(0, 0), 0xFF00FF00);
    EXPECT_STREQ(pGeneral->m_szFace, "FACE\\FACE001");
    QTest::mouseClick(dlg.Item<QPushButton>(G::IDC_SAVE_GENERAL), Qt::LeftButton);
    EXPECT_STREQ(pGeneral->m_szFace, "FACE\\ZHAO");
    // A single undo brings the old face back, which shows that the save was recorded as one step.
    g_UndoHistory.Undo();
    EXPECT_STREQ(pGeneral->m_szFace, "FACE\\FACE001");
}

TEST_F(FacePickerTest, FaceNamesAreWhatTheFaceFieldHolds)
{
    // The limit is 58 characters: with the five of "FACE\" that makes 63, or 64 with the closing
    // null. Empty names, spaces, backslashes and Chinese characters are refused.
    const struct
    {
        QString strName;
        bool bFace;
    } CASES[] = {{QStringLiteral("FACE001"), true},      {QStringLiteral("x-y_1"), true},
                 {QString(), false},                     {QStringLiteral("趙雲"), false},
                 {QStringLiteral("a b"), false},         {QStringLiteral("a\\b"), false},
                 {QString(58, u'a'), true},              {QString(59, u'a'), false}};
    for (const auto& c : CASES)
        EXPECT_EQ(CFacePickerDlg::IsFaceName(c.strName), c.bFace) << c.strName.toStdString();
}

// A wide picture with a transparent top and a black bottom, imported where the
// portraits are 40 by 50 pixels.
TEST_F(FacePickerTest, ImportCutsAndScalesThePictureAndWritesShapeAndBitmap)
{
    SaveBitmap(Solid(0xFF808080, 40, 50), "shape/Face/FACE001.shp.bmp");
    // ARGB32 and PNG both keep the alpha. The top fifth is transparent white, so finding black
    // there later proves that the alpha decided it and not the colour.
    QImage source(200, 100, QImage::Format_ARGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            source.setPixel(x, y, y < 20 ? 0x00FFFFFF : y >= 80 ? 0xFF000000 : x < 100 ? 0xFFF00000 : 0xFF00F000);
    const std::string strImage = m_folder.Path() + "/photo of zhao.png";
    ASSERT_TRUE(source.save(QString::fromStdString(strImage)));

    CFacePickerDlg picker(QStringLiteral("FACE001"));
    picker.show();
    WhenModal<QInputDialog>([](QInputDialog& ask) {
        // "photo of zhao" is no face name: the user gives one.
        EXPECT_EQ(ask.textValue(), QString());
        ask.setTextValue(QStringLiteral("ZHAO_YUN"));
        ask.accept();
    });
    // The name prompt opens inside this call, so its handler has to be waiting already.
    ASSERT_TRUE(picker.ImportFile(QString::fromStdString(strImage)));
    EXPECT_EQ(picker.Face(), QStringLiteral("ZHAO_YUN"));
    EXPECT_EQ(Shown(*picker.FaceList()), QStringList({"FACE001", "ZHAO_YUN"}));

    // The shape is what the game reads; the bitmap beside it is what it shows.
    const std::string strShape = ReadFile("shape/Face/ZHAO_YUN.shp");
    CMemorySink bitmap;
    ASSERT_TRUE(ShapeToBitmap(Bytes(strShape), bitmap));
    // The bitmap must match, byte for byte, what decoding the shape gives, so both show the same
    // 16-bit colours.
    EXPECT_EQ(ReadFile("shape/Face/ZHAO_YUN.shp.bmp"),
              std::string(bitmap.m_arrBytes.begin(), bitmap.m_arrBytes.end()));
    const QImage portrait = LoadDataBitmap("Shape\\FACE\\ZHAO_YUN.shp.bmp");
    ASSERT_EQ(portrait.size(), QSize(40, 50));
    // Scaled to 100 by 50, the middle 40 columns kept: red left of 20, green right.
    EXPECT_EQ(portrait.pixel(5, 25), Kept(0xFFF00000));
    // Column 35 is column 65 of the scaled picture and about 130 of the source, past the change to
    // green at 100.
    EXPECT_EQ(portrait.pixel(35, 25), Kept(0xFF00F000));
    // Transparent is the black the game leaves out; black meant stays in sight.
    EXPECT_EQ(portrait.pixel(20, 2), 0xFF000000);
    // Row 46 comes from about row 92 of the source, inside the opaque black that starts at 80. It
    // is kept as the 16-bit value 1, the darkest blue, to differ from the transparent 0.
    EXPECT_NE(portrait.pixel(20, 46), 0xFF000000);
    EXPECT_EQ(portrait.pixel(20, 46) & 0xFFFFFF, Rgb565To888(1));
}

TEST_F(FacePickerTest, ImportOverAFaceAsksAndABadPictureIsRefused)
{
    SaveBitmap(Solid(0xFF808080, 8, 9), "shape/Face/FACE001.shp.bmp");
    const std::string strImage = m_folder.Path() + "/face001.png";
    ASSERT_TRUE(Solid(0xFF00F000, 16, 18).save(QString::fromStdString(strImage)));
    // Braces, because parentheses around QString() would declare a function instead of a picker.
    CFacePickerDlg picker{QString()};
    picker.show();
    {
        // The file's name is offered; it is taken, and the user keeps the old face.
        CMessageCatcher messages;
        messages.m_nAnswer = IDNO;
        WhenModal<QInputDialog>([](QInputDialog& ask) {
            EXPECT_EQ(ask.textValue(), QStringLiteral("face001"));
            // Refusing the replacement brings the name prompt up again. Its handler must be
            // registered before accept(), and cancelling there ends the import with false.
            WhenModal<QInputDialog>([](QInputDialog& again) { again.reject(); });
            ask.accept();
        });
        EXPECT_FALSE(picker.ImportFile(QString::fromStdString(strImage)));
        EXPECT_EQ(messages.m_texts, QStringList({QStringLiteral("已有头像 face001，替换它吗？")}));
    }
    EXPECT_EQ(LoadDataBitmap("Shape\\FACE\\FACE001.shp.bmp").pixel(0, 0), 0xFF808080);
    // FACE001 has a bitmap and no shape, so this holds even where file names ignore case.
    EXPECT_FALSE(std::filesystem::exists("shape/Face/face001.shp"));

    WriteFile("broken.png", "not a picture");
    QString strError;
    EXPECT_FALSE(CFacePickerDlg::ImportPortrait(QStringLiteral("broken.png"), "BROKEN", strError));
    EXPECT_TRUE(strError.startsWith(QStringLiteral("无法读取图片 broken.png"))) << strError.toStdString();
    // The failed import leaves no BROKEN entry behind.
    EXPECT_TRUE(CFacePickerDlg::FaceNames() == std::vector<std::string>({"FACE001"}));
}

TEST_F(FacePickerTest, TheNewGeneralDialogTakesThePickedFace)
{
    SaveBitmap(Solid(0xFFFF0000, 8, 9), "shape/Face/FACE001.shp.bmp");
    WriteShape("ZHAO.shp", Solid(0xFF0000FF, 8, 9));
    CNewGeneralDlg dlg;
    dlg.show();
    WhenModal<CFacePickerDlg>([](CFacePickerDlg& picker) {
        QTest::keyClicks(picker.SearchEdit(), QStringLiteral("ZHAO"));
        picker.accept();
    });
    QTest::mouseClick(dlg.Item<QPushButton>(CNewGeneralDlg::IDC_CHOOSE_FACE), Qt::LeftButton);
    EXPECT_EQ(dlg.Item<CComboBox>(CNewGeneralDlg::IDC_FACE)->currentText(), QStringLiteral("ZHAO"));
    // The new general takes the face as soon as the picker closes, without the save click that the
    // property dialog needs.
    EXPECT_STREQ(dlg.m_pGeneral->m_szFace, "FACE\\ZHAO");
    // ZHAO has just a shape, so its blue is compared after the loss to 16 bits.
    EXPECT_EQ(dlg.Item<CPicture>(CNewGeneralDlg::IDC_PORTRAIT)->GetBitmap().pixel(0, 0), Kept(0xFF0000FF));
}
