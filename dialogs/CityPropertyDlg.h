#pragma once

#include <QString>

#include "Dialog.h"

class CCity;
class CComboBox;
class CListCtrl;

constexpr int IDD_CITY_PROPERTY = 130;

// Controls of the city property dialog.
enum : int
{
    IDC_CITY_NAME = 1000,
    IDC_CITY_POPULATION = 1001,
    IDC_CITY_MONEY = 1002,
    IDC_CITY_DEFENSE = 1003,
    IDC_CITY_PASS = 1004,
    IDC_CITY_CITY = 1005,
    IDC_CITY_KING = 1006,
    IDC_CITY_MAJOR = 1007,
    IDC_CITY_WISE = 1008,
    IDC_CITY_GENERALS = 1009,
    IDC_CITY_ALL_GENERALS = 1010,
    IDC_CITY_MOVE_OUT = 1011,
    IDC_CITY_MOVE_IN = 1013,
    IDC_CITY_FREE_GENERALS = 1014,
    IDC_CITY_X = 1015,
    IDC_CITY_Y = 1016,
    IDC_CITY_SEARCH_OUT = 1017,
    IDC_CITY_SEARCH_IN = 1019,
};

// No more generals can be moved into a city that holds this many.
constexpr int MAX_MOVED_IN_GENERALS = 15;

// Shows one city or pass and edits its name, numbers, position and kind, its lord,
// governor and strategist, its serving generals and its searchable generals. The
// searchable list changes the records at once; everything else is written only by
// "保存", which ends the dialog with IDOK.
class CCityPropertyDlg : public CDialog
{
public:
    explicit CCityPropertyDlg(QWidget* pParent = nullptr);

    // The city shown; set before the dialog runs.
    CCity* m_pCity = nullptr;

    // The exchanged values. m_nRate is the radio index: 0 a pass, 1 a city, -1 none.
    QString m_strName;
    int m_nPopulation = 0;
    int m_nMoney = 0;
    int m_nDefense = 0;
    int m_nX = 0;
    int m_nY = 0;
    int m_nRate = -1;

    // The lord, governor and strategist lists, from the records.
    void FillChoiceLists();
    // The serving, searchable and all-generals lists, from the records.
    void FillGeneralLists();
    // Writes the lord, governor and strategist chosen into the city.
    void StoreChoices();
    // Writes the serving generals of list 1009 into the city and the generals.
    void StoreCityGenerals();

    // The move buttons change list 1009 only; the searchable buttons change the
    // records at once and refill the lists.
    void OnMoveOut();
    void OnMoveIn();
    void OnSearchOut();
    void OnSearchIn();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // "保存".
    void OnOK() override;

private:
    CComboBox* m_pKingList;
    CComboBox* m_pMajorList;
    CComboBox* m_pWiseList;
    CListCtrl* m_pCityGenerals;
    CListCtrl* m_pAllGenerals;
    CListCtrl* m_pFreeGenerals;
};
