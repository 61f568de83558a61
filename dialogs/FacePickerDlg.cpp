/*
 * Shows the portraits of the face folder as a searchable list of thumbnails and turns a picture
 * file into a new portrait. The folder is read afresh by FaceNames whenever names are needed;
 * FillFaces rebuilds the list from it, and Filter then hides the items that do not match the
 * search text and keeps the choice on a visible one. Choose has to run after FillFaces, which
 * otherwise leaves the first visible face selected. An import goes through OnImport, ImportFile
 * and ImportPortrait, which converts in memory before it writes two files; the list is then
 * refilled and the new face chosen.
 */
#include "FacePickerDlg.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <span>

#include "DataPath.h"
#include "FileName.h"
#include "Global.h"
#include "MessageBox.h"
#include "Picture.h"
#include "Platform.h"
#include "Shape.h"

namespace
{
// The sample's portraits, for a folder that has none yet.
constexpr int DEFAULT_PORTRAIT_WIDTH = 96;
constexpr int DEFAULT_PORTRAIT_HEIGHT = 120;
// A general's face field holds "FACE\" and the name with its NUL.
constexpr int MAX_FACE_NAME = static_cast<int>(sizeof(CGeneral::m_szFace) - sizeof("FACE\\"));
constexpr int THUMBNAIL_WIDTH = 64;
constexpr int THUMBNAIL_HEIGHT = 80;

// Face names are the names of files, shown and stored as the file system spells them.
QString FaceToScreen(const std::string& strFace)
{
    return FileNameToScreen(strFace);
}

std::string FaceFromScreen(const QString& strFace)
{
    return FileNameFromScreen(strFace);
}

// Callers test the result with isNull, since FaceNames also lists a face that has a .shp and no
// .shp.bmp.
QImage FacePicture(const std::string& strFace)
{
    return LoadDataBitmap("Shape\\FACE\\" + strFace + ".shp.bmp");
}

// The portrait as a thumbnail of one size for all, on the black the game leaves out.
QIcon Thumbnail(const QImage& picture)
{
    QPixmap pixmap(THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);
    // A null picture leaves this plain black, so a face without a bitmap still gets an icon of the
    // size that the list's uniform item sizes count on.
    pixmap.fill(Qt::black);
    if (!picture.isNull())
    {
        const QImage scaled = picture.scaled(THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT, Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation);
        QPainter dc(&pixmap);
        // Centres what the kept proportions leave over: a 100x100 picture scales to 64x64 and is
        // drawn at y = (80 - 64) / 2 = 8.
        dc.drawImage((THUMBNAIL_WIDTH - scaled.width()) / 2, (THUMBNAIL_HEIGHT - scaled.height()) / 2, scaled);
    }
    return QIcon(pixmap);
}

// The picture cut and scaled to the size, as the 24-bit colours a shape image keeps.
QImage PortraitPicture(const QImage& source, QSize size)
{
    // Expanding makes the picture cover the whole size, and the copy below cuts the overhang
    // evenly from both sides. For a 96x120 portrait, a 200x100 source becomes 240x120 and is cut
    // from x = 72. The ARGB32 format also lets the loop read each pixel as a QRgb with its alpha.
    const QImage scaled = source.convertToFormat(QImage::Format_ARGB32)
                              .scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage portrait = scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2,
                                  size.width(), size.height());
    for (int y = 0; y < portrait.height(); ++y)
    {
        auto* pLine = reinterpret_cast<QRgb*>(portrait.scanLine(y));
        for (int x = 0; x < portrait.width(); ++x)
        {
            const QRgb cr = pLine[x];
            // Pure black is reserved for what the game leaves out, so three cases are kept apart:
            // mostly transparent pixels turn black, opaque ones that 16-bit colour would reduce to
            // 0 are lifted off black, and the rest keep their colour. Alpha 127 still counts as
            // transparent, 128 as opaque.
            if (qAlpha(cr) < 128)
                pLine[x] = 0xFF000000;
            else if (Rgb888To565(cr & 0xFFFFFF) == 0)
                pLine[x] = 0xFF000008; // the darkest colour the game draws
            else
                pLine[x] = cr | 0xFF000000;
        }
    }
    return portrait.convertToFormat(QImage::Format_RGB32);
}

bool WriteDataFile(const std::string& strPath, std::span<const std::uint8_t> bytes, QString& strError)
{
    std::error_code ec;
    // The error code keeps a failure from throwing and is not looked at: without the folder the
    // write below fails and reports its own reason.
    std::filesystem::create_directories(FileSystemPath(strPath).parent_path(), ec);
    int nError = 0;
    if (!WriteFileSafely(strPath, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &nError))
    {
        strError = QCoreApplication::translate("CFacePickerDlg", "无法写入 %1：%2")
                       .arg(FileNameToScreen(strPath),
                            QString::fromLocal8Bit(std::strerror(nError)));
        return false;
    }
    return true;
}
} // namespace

CFacePickerDlg::CFacePickerDlg(const QString& strFace, QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(tr("选择头像"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pSearchRow = new QHBoxLayout;
    auto* pLabel = new QLabel(tr("查找(&S)："), this);
    m_pSearch = new QLineEdit(this);
    m_pSearch->setAccessibleName(tr("查找头像"));
    m_pSearch->setClearButtonEnabled(true);
    pLabel->setBuddy(m_pSearch);
    pSearchRow->addWidget(pLabel);
    pSearchRow->addWidget(m_pSearch);
    pLayout->addLayout(pSearchRow);

    m_pFaces = new QListWidget(this);
    m_pFaces->setAccessibleName(tr("头像"));
    m_pFaces->setViewMode(QListView::IconMode);
    m_pFaces->setIconSize(QSize(THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT));
    // Leaves room under the thumbnail for a name wrapped onto two lines; with a font 16 pixels
    // high a cell is 80 + 32 + 4 = 116 high.
    m_pFaces->setGridSize(QSize(THUMBNAIL_WIDTH + 28, THUMBNAIL_HEIGHT + 2 * fontMetrics().height() + 4));
    m_pFaces->setResizeMode(QListView::Adjust);
    m_pFaces->setMovement(QListView::Static);
    m_pFaces->setWordWrap(true);
    m_pFaces->setUniformItemSizes(true);
    pLayout->addWidget(m_pFaces);

    auto* pButtons = new QDialogButtonBox(this);
    m_pImport = pButtons->addButton(tr("导入头像..."), QDialogButtonBox::ActionRole);
    m_pOk = pButtons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    pButtons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    m_pOk->setDefault(true);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pImport, &QPushButton::clicked, this, &CFacePickerDlg::OnImport);
    connect(m_pSearch, &QLineEdit::textChanged, this, &CFacePickerDlg::Filter);
    connect(m_pFaces, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_pFaces, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* pItem) { m_pOk->setEnabled(pItem && !pItem->isHidden()); });

    // Comes after all widgets exist, because FillFaces ends in Filter, which uses the search edit
    // and the OK button.
    FillFaces();
    Choose(strFace);
    m_pOk->setEnabled(m_pFaces->currentItem() != nullptr);
    resize(620, 480);
}

QString CFacePickerDlg::Face() const
{
    const QListWidgetItem* pItem = m_pFaces->currentItem();
    // A hidden item does not count as chosen, so a face the search has filtered out is not
    // returned.
    return pItem && !pItem->isHidden() ? pItem->text() : QString();
}

std::vector<std::string> CFacePickerDlg::FaceNames()
{
    // The set sorts the names by their bytes and merges the several files of one face.
    std::set<std::string> faces;
    for (const char* pszPattern : {"SHAPE\\FACE\\*.shp.bmp", "SHAPE\\FACE\\*.shp"})
    {
        for (const std::string& strFile : FindDataFiles(pszPattern))
            faces.insert(strFile.substr(0, strFile.find('.')));
    }
    // A file whose name starts with a dot, such as ".shp", would leave an empty face name.
    faces.erase(std::string());
    return {faces.begin(), faces.end()};
}

QSize CFacePickerDlg::PortraitSize()
{
    // Faces without a loadable bitmap are passed over until one gives a size.
    for (const std::string& strFace : FaceNames())
    {
        const QImage picture = FacePicture(strFace);
        if (!picture.isNull())
            return picture.size();
    }
    return QSize(DEFAULT_PORTRAIT_WIDTH, DEFAULT_PORTRAIT_HEIGHT);
}

bool CFacePickerDlg::IsFaceName(const QString& strFace)
{
    // The limit is the field size less 6, for the five characters of the prefix and the NUL: a
    // 20-byte field would leave 14. Counting QChars is enough, as each accepted character is one
    // byte. Dots are refused too, so FaceNames, which cuts at the first dot, gives the name back
    // whole.
    if (strFace.isEmpty() || strFace.size() > MAX_FACE_NAME)
        return false;
    return std::all_of(strFace.begin(), strFace.end(), [](QChar ch) {
        return ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == u'_' || ch == u'-');
    });
}

bool CFacePickerDlg::ImportPortrait(const QString& strImage, const std::string& strFace, QString& strError)
{
    if (!IsFaceName(FaceToScreen(strFace)))
    {
        strError = tr("头像名称只能由字母、数字、_ 和 - 组成，最多 %1 个字符。").arg(MAX_FACE_NAME);
        return false;
    }
    QImageReader reader(strImage);
    // Applies the orientation stored in the file, so a photograph taken sideways is cut upright.
    reader.setAutoTransform(true);
    const QImage source = reader.read();
    if (source.isNull())
    {
        strError = tr("无法读取图片 %1：%2").arg(QDir::toNativeSeparators(strImage), reader.errorString());
        return false;
    }
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes pictures without alpha as the 24-bit bitmaps the codec takes.
    PortraitPicture(source, PortraitSize()).save(&buffer, "BMP");
    CMemorySink shape;
    const auto* pBitmap = reinterpret_cast<const std::uint8_t*>(bitmap.constData());
    CConvertResult result = BitmapToShape(std::span<const std::uint8_t>(pBitmap, bitmap.size()), shape);
    // The bitmap beside it is what the shape shows, as the converter makes it.
    CMemorySink shown;
    // Decoding the finished shape gives a bitmap with the colours the codec kept, not those of the
    // source. Both conversions are done before the first write, so a failed one touches no file.
    if (result)
        result = ShapeToBitmap(shape.m_arrBytes, shown);
    if (!result)
    {
        strError = tr("无法转换图片：%1").arg(QString::fromStdString(result.m_strError));
        return false;
    }
    const std::string strShape = ResolveDataPath("Shape\\FACE\\" + strFace + ".shp");
    const std::string strShown = ResolveDataPath("Shape\\FACE\\" + strFace + ".shp.bmp");
    return WriteDataFile(strShape, shape.m_arrBytes, strError) && WriteDataFile(strShown, shown.m_arrBytes, strError);
}

void CFacePickerDlg::FillFaces()
{
    m_pFaces->clear();
    for (const std::string& strFace : FaceNames())
    {
        auto* pItem = new QListWidgetItem(Thumbnail(FacePicture(strFace)), FaceToScreen(strFace), m_pFaces);
        pItem->setToolTip(pItem->text());
    }
    // New items start visible, so the search text is applied again; this also selects the first
    // face that matches.
    Filter(m_pSearch->text());
}

void CFacePickerDlg::Filter(const QString& strText)
{
    QListWidgetItem* pFirst = nullptr;
    for (int i = 0; i < m_pFaces->count(); ++i)
    {
        QListWidgetItem* pItem = m_pFaces->item(i);
        // An empty search text is contained in every name and shows all faces.
        pItem->setHidden(!pItem->text().contains(strText.trimmed(), Qt::CaseInsensitive));
        if (!pFirst && !pItem->isHidden())
            pFirst = pItem;
    }
    // The choice moves to a face that is still shown.
    QListWidgetItem* pCurrent = m_pFaces->currentItem();
    if (!pCurrent || pCurrent->isHidden())
        m_pFaces->setCurrentItem(pFirst);
    // Set here as well, because hiding or showing items does not by itself raise
    // currentItemChanged.
    m_pOk->setEnabled(Face() != QString());
}

void CFacePickerDlg::Choose(const QString& strFace)
{
    for (int i = 0; i < m_pFaces->count(); ++i)
    {
        QListWidgetItem* pItem = m_pFaces->item(i);
        if (pItem->text().compare(strFace, Qt::CaseInsensitive) == 0)
        {
            // Unhidden so that a face the search text excludes can still be chosen. When no name
            // matches, the loop ends and the selection stays as it was.
            pItem->setHidden(false);
            m_pFaces->setCurrentItem(pItem);
            m_pFaces->scrollToItem(pItem);
            return;
        }
    }
}

bool CFacePickerDlg::ImportFile(const QString& strImage)
{
    // The file's own name, where it makes a face name.
    QString strFace = QFileInfo(strImage).completeBaseName();
    // "zhao.yun.png" has the base name "zhao.yun", whose dot is refused, so the edit starts empty.
    if (!IsFaceName(strFace))
        strFace.clear();
    QInputDialog ask(this);
    ask.setWindowTitle(tr("导入头像"));
    ask.setLabelText(tr("头像名称（字母、数字、_ 和 -）："));
    ask.setTextValue(strFace);
    if (auto* pEdit = ask.findChild<QLineEdit*>())
        pEdit->setAccessibleName(tr("头像名称"));
    // Runs until a usable name is given or the user cancels. A refused name, or No to replacing a
    // face, shows the same dialog again with the text still in it.
    for (;;)
    {
        if (ask.exec() != QDialog::Accepted)
            return false;
        strFace = ask.textValue().trimmed();
        if (!IsFaceName(strFace))
        {
            MessageBox(this, tr("头像名称只能由字母、数字、_ 和 - 组成，最多 %1 个字符。").arg(MAX_FACE_NAME));
            continue;
        }
        const std::vector<std::string> arrFaces = FaceNames();
        const bool bTaken = std::any_of(arrFaces.begin(), arrFaces.end(), [&](const std::string& strOther) {
            // Case is ignored, so "face001" counts as taken when FACE001 exists.
            return FaceToScreen(strOther).compare(strFace, Qt::CaseInsensitive) == 0;
        });
        if (!bTaken ||
            MessageBox(this, tr("已有头像 %1，替换它吗？").arg(strFace), APP_TITLE, MB_YESNO) == IDYES)
            break;
    }
    QString strError;
    if (!ImportPortrait(strImage, FaceFromScreen(strFace), strError))
    {
        MessageBox(this, strError, tr("错误"));
        return false;
    }
    // The search goes first, so that the refilled list shows every face around the new one.
    m_pSearch->clear();
    FillFaces();
    Choose(strFace);
    return true;
}

void CFacePickerDlg::OnImport()
{
    const QString strImage = QFileDialog::getOpenFileName(this, tr("导入头像"), QString(),
                                                          tr("图片 (*.png *.jpg *.jpeg *.bmp)"));
    // The path is empty when the file dialog was cancelled. ImportFile reports its own failures,
    // so its result is not needed.
    if (!strImage.isEmpty())
        ImportFile(strImage);
}
