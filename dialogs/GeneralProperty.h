#pragma once

#include <QCoreApplication>

#include <QString>

#include <string>

#include "Dialog.h"
#include "General.h"

class CComboBox;

// The general property dialog: shows one general's numbers, skills, strategist
// skills, troop types, formations and equipment with his portrait. "保存" writes
// the controls into the general and keeps the dialog open; "<-" and "->" walk the
// browse chain; "取消" and Esc close it. It never creates or deletes a record.
class CGeneralProperty : public CDialog
{
    Q_DECLARE_TR_FUNCTIONS(CGeneralProperty)

public:
    static constexpr int IDD = 132;
    static constexpr int IDC_NAME = 1000;
    static constexpr int IDC_BASE_HP = 1002;
    static constexpr int IDC_LOYAL = 1003;
    static constexpr int IDC_BASE_MP = 1004;
    static constexpr int IDC_STR = 1005;
    static constexpr int IDC_INT = 1006;
    static constexpr int IDC_CONSTANCY = 1007;
    static constexpr int IDC_SPIRIT = 1008;
    static constexpr int IDC_BASE_EXP = 1010;
    static constexpr int IDC_TYPE = 1015;
    static constexpr int IDC_SKILL_LEVEL1 = 1017; // row k (1 to 9): level 1015 + 2k, list 1016 + 2k
    static constexpr int IDC_SKILL1 = 1018;
    static constexpr int IDC_WISE_LEVEL1 = 1035; // row k (1 to 9): level 1033 + 2k, list 1034 + 2k
    static constexpr int IDC_WISE1 = 1036;
    static constexpr int IDC_USE_FORCE1 = 1053; // radio of troop type i: 1053 + i; 1066 to 1084 hidden
    static constexpr int IDC_USE_BATTLE_ARRAY1 = 1085; // radio of formation i: 1085 + i; 1094 to 1097 hidden
    static constexpr int IDC_FORCE1 = 1098; // check box of troop type i: 1098 + i
    static constexpr int IDC_BATTLE_ARRAY1 = 1111; // check box of formation i: 1111 + i
    static constexpr int IDC_PREV_GENERAL = 1120;
    static constexpr int IDC_NEXT_GENERAL = 1121;
    static constexpr int IDC_PORTRAIT = 1122;
    static constexpr int IDC_WEAPON = 1123;
    static constexpr int IDC_HORSE = 1124;
    static constexpr int IDC_THING = 1125;
    static constexpr int IDC_SAVE_GENERAL = 1127;
    static constexpr int IDC_CHOOSE_FACE = 1128;
    static constexpr int IDC_CITY = 1129;
    static constexpr int IDC_LORD = 1130;
    static constexpr int IDC_STATUS = 1131;
    static constexpr int IDC_COPY_GENERAL = 1132;
    static constexpr int IDC_DELETE_GENERAL = 1133;
    static constexpr int SKILL_ROWS = 9; // the game reads eight: a level in the ninth is refused
    // The fewest entries the open skill and item lists show.
    static constexpr int MIN_VISIBLE_ENTRIES = 15;

    // No parent window; the caller sets m_pGeneral, then runs DoModal.
    CGeneralProperty();

    // Selects the first entry whose item data is nData, or nothing.
    static void SelectByItemData(CComboBox* pList, int nData);
    // What an entry outside the catalogs shows: "#507 (不在目录中)" for a skill
    // number, the name and the same remark for equipment.
    static QString OutsideCatalog(const QString& strValue);

    // Asks before the general is deleted; false when the user says no or when he
    // is a lord's own general, which the user hears.
    static bool MayDelete(QWidget* pParent, const CGeneral& general);

    CGeneral* m_pGeneral = nullptr;
    // "复制武将" and "删除武将" are offered where the opener follows generals that
    // come and go (the map's and the table's dialogs, not the city dialog's).
    bool m_bRecordCommands = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnSaveGeneral();
    void OnPrevGeneral();
    void OnNextGeneral();
    // The portrait picker: the face chosen shows at once and is saved with the rest.
    void OnChooseFace();
    // His city, lord and status follow one another as the city dialog's rules say:
    // a serving general takes his city's lord, a searchable one serves no one, an
    // unplaced one has neither city nor lord.
    void OnCityChosen();
    void OnStatusChosen();
    // The dialog goes on to the copy; after a delete, to the next general, or closes.
    void OnCopyGeneral();
    void OnDeleteGeneral();

private:
    void FillSkillLists();
    void FillWiseLists();
    void FillItemLists();
    void FillPlaceLists();
    // Shows the city, lord and status, and what of them may change.
    void ShowPlace(const CCity* pCity, const CKing* pKing, int nStatus);
    // The name into the copy of the general; false, with a message, for a name the
    // game cannot take. bNamesake: the user agreed to a name another general has.
    bool ReadName(CGeneral& general, bool& bNamesake);
    void FillFromGeneral();
    // Shows a skill row's number; one that no catalog record has gets an entry of
    // its own, so that it shows as what it is and is saved as it was.
    void ShowSkill(CComboBox* pList, int nCatalogSize, int nNumber);
    // Selects the entry of the item's name; a name that no catalog entry has gets
    // an entry of its own. Returns the entry shown, -1 for none.
    int SelectByText(CComboBox* pList, int nCatalogSize, const std::string& strBig5);
    CComboBox* List(int nId) const;

    QString m_strName;
    int m_nLoyal = 0;
    int m_nBaseHP = 0;
    int m_nBaseMP = 0;
    int m_nSpirit = 0;
    int m_nStr = 0;
    int m_nInt = 0;
    int m_nConstancy = 0;
    int m_nType = 0;
    int m_nBaseExp = 0;
    int m_anSkillLevels[SKILL_ROWS] = {};
    int m_anWiseLevels[SKILL_ROWS] = {};
    int m_anForces[FORCE_CODE_COUNT] = {};
    int m_anBattleArrays[BATTLE_ARRAY_CODE_COUNT] = {};
    int m_nUseForce = -1;       // -1: no troop type chosen
    int m_nUseBattleArray = -1; // -1: no formation chosen

    // Entries of the weapon, horse and thing lists that come from the catalog; the
    // entry shown for the general's own item follows them when the catalog lacks it.
    int m_anItemCatalogSizes[3] = {};
    // The entry each of those lists showed when the general was shown: while it is
    // chosen, "保存" stores the general's own bytes as they were then.
    int m_anShownItems[3] = {-1, -1, -1};
    std::string m_astrShownItems[3];
    // The face field chosen in the picker ("FACE\FACE001"), empty while none was.
    std::string m_strChosenFace;
};
