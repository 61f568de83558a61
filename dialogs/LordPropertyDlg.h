#pragma once

#include <QDialog>

class CKing;
class CPicture;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

// The lord's dialog (君主属性): his name, which his own general bears with him, his
// flag's number with the flag's picture, his music and type, and the cities he
// holds, read only. "保存" writes through the edit functions and closes; a name or
// value the game cannot take is said and nothing is written.
class CLordPropertyDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CLordPropertyDlg(CKing& king, QWidget* pParent = nullptr);

    QLineEdit* NameEdit() const { return m_pName; }
    QSpinBox* FlagBox() const { return m_pFlag; }
    QSpinBox* MusicBox() const { return m_pMusic; }
    QSpinBox* TypeBox() const { return m_pType; }
    CPicture* FlagPicture() const { return m_pFlagPicture; }
    QListWidget* CityList() const { return m_pCities; }
    QLabel* CityCount() const { return m_pCityCount; }

    void accept() override;

private:
    void ShowFlag(int nFlagNum);

    CKing& m_king;
    QLineEdit* m_pName;
    QSpinBox* m_pFlag;
    CPicture* m_pFlagPicture;
    QSpinBox* m_pMusic;
    QSpinBox* m_pType;
    QLabel* m_pCityCount;
    QListWidget* m_pCities;
};
