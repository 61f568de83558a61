#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

// The portrait picker of the general dialogs: every portrait of Shape\FACE as a
// thumbnail with its face name, a search line that keeps the faces whose names hold
// its text, and "导入头像..." that makes a portrait of a picture file. OK takes the
// face chosen.
class CFacePickerDlg : public QDialog
{
    Q_OBJECT

public:
    // The face shown chosen at first, when there is one of that name.
    CFacePickerDlg(const QString& strFace, QWidget* pParent = nullptr);

    // The face chosen, or empty.
    QString Face() const;

    QLineEdit* SearchEdit() const { return m_pSearch; }
    QListWidget* FaceList() const { return m_pFaces; }
    QPushButton* ImportButton() const { return m_pImport; }

    // Asks for the new face's name, then imports the picture file (see
    // ImportPortrait) and chooses the face. False, with the user told why, when
    // nothing was imported.
    bool ImportFile(const QString& strImage);

    // The face names of Shape\FACE, sorted: those of the portrait bitmaps and of the
    // shape images ("FACE001.shp.bmp", "FACE001.shp" and "FACE001.x.shp" all name
    // FACE001), each once.
    static std::vector<std::string> FaceNames();
    // The size of the game's portraits: that of the first portrait in the folder,
    // else the sample's.
    static QSize PortraitSize();
    // Whether a face may have the name: ASCII letters, digits, '_' and '-', as long
    // as a general's face field holds.
    static bool IsFaceName(const QString& strFace);
    // Makes the portrait strFace of the picture file (PNG, JPEG or BMP): cut to the
    // portraits' proportions about its middle and scaled to their size, written as
    // Shape\FACE\<face>.shp through the shape codec, with its bitmap .shp.bmp beside
    // it. Transparent parts become the black the game leaves out; black that is
    // meant stays visible as the darkest colour the game shows. False with the
    // reason in strError; a file that was there stays as it was.
    static bool ImportPortrait(const QString& strImage, const std::string& strFace, QString& strError);

private:
    void FillFaces();
    void Filter(const QString& strText);
    void Choose(const QString& strFace);
    void OnImport();

    QLineEdit* m_pSearch;
    QListWidget* m_pFaces;
    QPushButton* m_pImport;
    QPushButton* m_pOk;
};
