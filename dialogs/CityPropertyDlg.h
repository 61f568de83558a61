#pragma once

#include <QCoreApplication>
#include <QString>

#include <unordered_map>

#include "Dialog.h"

class CCity;
class CComboBox;
class CGeneral;
class CListCtrl;

// Shows one city or pass and edits its name, numbers, position and kind, its lord,
// governor and strategist, its serving generals and its searchable generals. The
// searchable list changes the records at once; everything else is written only by
// "保存", which ends the dialog with IDOK.
class CCityPropertyDlg : public CDialog
{
    Q_DECLARE_TR_FUNCTIONS(CCityPropertyDlg)

public:
    static constexpr int IDD = 130;
    static constexpr int IDC_NAME = 1000;
    static constexpr int IDC_POPULATION = 1001;
    static constexpr int IDC_MONEY = 1002;
    static constexpr int IDC_DEFENSE = 1003;
    static constexpr int IDC_PASS = 1004; // first radio button of the kind: 0 a pass, 1 a city
    static constexpr int IDC_CITY = 1005;
    static constexpr int IDC_KING = 1006;
    static constexpr int IDC_MAJOR = 1007;
    static constexpr int IDC_WISE = 1008;
    static constexpr int IDC_CITY_GENERALS = 1009;
    static constexpr int IDC_ALL_GENERALS = 1010;
    static constexpr int IDC_MOVE_OUT = 1011;
    static constexpr int IDC_MOVE_IN = 1013;
    static constexpr int IDC_FREE_GENERALS = 1014;
    static constexpr int IDC_POS_X = 1015;
    static constexpr int IDC_POS_Y = 1016;
    static constexpr int IDC_SEARCH_OUT = 1017;
    static constexpr int IDC_SEARCH_IN = 1019;
    // No more generals can be moved into a city that holds this many.
    static constexpr int MAX_MOVED_IN = 15;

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
    // Whether list 1009 holds the city's serving generals as they are.
    bool ServesAsShown() const;
    // With a lord, the governor and strategist serve in the city: "保存" puts the
    // first serving general in a post held by one who does not serve here, and,
    // with bFillEmpty (the user changed the lord or the generals), in an empty post.
    // The drop lists show that choice before it is stored.
    void ShowFilledInPosts(bool bFillEmpty = true);

    // The move buttons change list 1009 only; the searchable buttons change the
    // records at once and show the rows they change.
    void OnMoveOut();
    void OnMoveIn();
    void OnSearchOut();
    void OnSearchIn();
    // Opens the general property dialog on the general of the list's selected row.
    void OnDblClkGeneral(CListCtrl* pList);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // "保存".
    void OnOK() override;

private:
    // False, with a message and the focus on the name, for a name that the city
    // cannot carry; a name left as it was shown keeps the city's own bytes.
    bool CheckName();
    // False, with a message, for a lord or post that "保存" would not store as chosen.
    bool CheckChoices();
    bool IsServing(const CGeneral* pGeneral) const;
    // The lord, city and numbers of a general in row nRow of the list of all
    // generals; names holds the screen forms of lords and cities already converted.
    void ShowGeneralColumns(int nRow, const CGeneral& general, std::unordered_map<const void*, QString>& names);
    // The serving and searchable lists, from the records.
    void FillCityLists();
    // After a general was made searchable here or no longer, the lists show the
    // records again: the city's own lists whole, the list of all generals in his row.
    void ShowSearchableChange(const CGeneral* pGeneral);

    QString m_strShownName; // the name as the dialog opened with it
    int m_nShownRate = -1;  // the kind as the dialog opened with it
    int m_nShownKing = -1;  // the lord entry selected when the dialog opened
    int m_nShownMajor = -1; // the governor and strategist entries it opened with
    int m_nShownWise = -1;
    CComboBox* m_pKingList;
    CComboBox* m_pMajorList;
    CComboBox* m_pWiseList;
    CListCtrl* m_pCityGenerals;
    CListCtrl* m_pAllGenerals;
    CListCtrl* m_pFreeGenerals;
};
