/*
 * Holds one constant table per record type (general, city, king, path), each row tying a field's
 * key to its column name, table column, label, kind and, for plain ints and strings, the member
 * that stores it. Three small builders make the rows, so a number or text row gets its kind and
 * its member pointer together. Each table is built on the first call of its Fields function and
 * then stays put, which lets the two lookups below, by column name and by column number, hand out
 * pointers and references into it.
 */
#include "Fields.h"

#include "Global.h"

namespace
{
using K = EFieldKind;

// The values are positional: the member pointer for ints comes before the one for strings, and the
// unused one is null.
template <typename T>
CField<T> Number(const char* pszKey, const char* pszColumn, int nTableColumn, const char* pszLabel, int T::* pn)
{
    return {pszKey, pszColumn, nTableColumn, pszLabel, K::Number, pn, nullptr};
}

template <typename T>
CField<T> Text(const char* pszKey, const char* pszColumn, int nTableColumn, const char* pszLabel,
               std::string T::* pstr)
{
    return {pszKey, pszColumn, nTableColumn, pszLabel, K::Text, nullptr, pstr};
}

// For fields that are not one plain int or string. Both member pointers are null, so code must
// look at the kind before it reads or writes through them.
template <typename T>
CField<T> Other(const char* pszKey, const char* pszColumn, int nTableColumn, const char* pszLabel, EFieldKind kind)
{
    return {pszKey, pszColumn, nTableColumn, pszLabel, kind, nullptr, nullptr};
}
} // namespace

template <>
const std::vector<CField<CGeneral>>& Fields<CGeneral>()
{
    using T = CGeneral;
    // The third value is the column in the generals table, -1 for a field without one. The columns
    // run from 0 to 19 without gap or repeat, in another order than the rows: STR is row 2 but
    // column 8. QT_TRANSLATE_NOOP only marks a label for translation and leaves the literal as it
    // is, so the translating happens where it is shown, under the context "CField".
    static const std::vector<CField<T>> s_arrFields = {
        Other<T>("NAME", "name", 0, QT_TRANSLATE_NOOP("CField", "名称"), K::Name),
        Other<T>("FACE", "face", -1, QT_TRANSLATE_NOOP("CField", "头像"), K::Special),
        Number<T>("STR", "str", 8, QT_TRANSLATE_NOOP("CField", "武力"), &T::m_nStr),
        Number<T>("INT", "int", 9, QT_TRANSLATE_NOOP("CField", "智力"), &T::m_nInt),
        Number<T>("BaseHP", "base_hp", 5, "HP", &T::m_nBaseHP),
        Number<T>("BaseMP", "base_mp", 6, "MP", &T::m_nBaseMP),
        Number<T>("Loyal", "loyal", 4, QT_TRANSLATE_NOOP("CField", "忠诚"), &T::m_nLoyal),
        Number<T>("Spirit", "spirit", 7, QT_TRANSLATE_NOOP("CField", "士气"), &T::m_nSpirit),
        Other<T>("POS", "pos", -1, nullptr, K::Special),
        Number<T>("BaseEXP", "base_exp", 12, QT_TRANSLATE_NOOP("CField", "经验"), &T::m_nBaseExp),
        Other<T>("CITY", "city", 2, QT_TRANSLATE_NOOP("CField", "城池"), K::Reference),
        Other<T>("Status", "status", 3, QT_TRANSLATE_NOOP("CField", "状态"), K::Special),
        Text<T>("Weapon", "weapon", 15, QT_TRANSLATE_NOOP("CField", "武器"), &T::m_strWeapon),
        Text<T>("Horse", "horse", 16, QT_TRANSLATE_NOOP("CField", "马匹"), &T::m_strHorse),
        Text<T>("Thing", "thing", 17, QT_TRANSLATE_NOOP("CField", "物品"), &T::m_strThing),
        Text<T>("BattleArray", "battle_array", 14, QT_TRANSLATE_NOOP("CField", "阵型"), &T::m_strBattleArray),
        Text<T>("UseBattleArray", "use_battle_array", -1, nullptr, &T::m_strUseBattleArray),
        Text<T>("Force", "force", 13, QT_TRANSLATE_NOOP("CField", "兵种"), &T::m_strForce),
        Text<T>("UseForce", "use_force", -1, nullptr, &T::m_strUseForce),
        Other<T>("LoyalKing", "loyal_king", 1, QT_TRANSLATE_NOOP("CField", "君主"), K::Reference),
        Text<T>("BLOOD", "blood", -1, nullptr, &T::m_strBlood),
        Number<T>("CONSTANCY", "constancy", 10, QT_TRANSLATE_NOOP("CField", "节操"), &T::m_nConstancy),
        Number<T>("TYPE", "type", 11, QT_TRANSLATE_NOOP("CField", "武将形象"), &T::m_nType),
        Number<T>("FLAGS", "flags", -1, nullptr, &T::m_nFlags),
        Other<T>("SKILL", "skills", 18, QT_TRANSLATE_NOOP("CField", "武将技"), K::Special),
        Other<T>("WISESKILL", "wise_skills", 19, QT_TRANSLATE_NOOP("CField", "军师技"), K::Special),
    };
    return s_arrFields;
}

template <>
const std::vector<CField<CCity>>& Fields<CCity>()
{
    using T = CCity;
    // POS and FLAGPOS have two rows each, one per coordinate, so a key does not identify a city's
    // field; the column name does.
    static const std::vector<CField<T>> s_arrFields = {
        Other<T>("NAME", "name", -1, QT_TRANSLATE_NOOP("CField", "名称"), K::Name),
        Other<T>("KING", "king", -1, QT_TRANSLATE_NOOP("CField", "君主"), K::Reference),
        Other<T>("MAJOR", "major", -1, QT_TRANSLATE_NOOP("CField", "太守"), K::Reference),
        Other<T>("WISE", "wise", -1, QT_TRANSLATE_NOOP("CField", "军师"), K::Reference),
        Number<T>("POPULATION", "population", -1, QT_TRANSLATE_NOOP("CField", "人口"), &T::m_nPopulation),
        Number<T>("DEFENSE", "defense", -1, QT_TRANSLATE_NOOP("CField", "城防"), &T::m_nDefense),
        Number<T>("MONEY", "money", -1, QT_TRANSLATE_NOOP("CField", "金钱"), &T::m_nMoney),
        Number<T>("POS", "x", -1, QT_TRANSLATE_NOOP("CField", "坐标"), &T::m_nX),
        Number<T>("POS", "y", -1, nullptr, &T::m_nY),
        Number<T>("FLAGPOS", "flag_x", -1, nullptr, &T::m_nFlagX),
        Number<T>("FLAGPOS", "flag_y", -1, nullptr, &T::m_nFlagY),
        Number<T>("RATE", "rate", -1, nullptr, &T::m_nRate),
    };
    return s_arrFields;
}

template <>
const std::vector<CField<CKing>>& Fields<CKing>()
{
    using T = CKing;
    static const std::vector<CField<T>> s_arrFields = {
        Other<T>("NAME", "name", -1, QT_TRANSLATE_NOOP("CField", "武将"), K::Name),
        Number<T>("FLAGNUM", "flag_num", -1, QT_TRANSLATE_NOOP("CField", "旗帜"), &T::m_nFlagNum),
        Number<T>("SELECT", "select", -1, QT_TRANSLATE_NOOP("CField", "音轨"), &T::m_nSelect),
        Number<T>("Type", "type", -1, QT_TRANSLATE_NOOP("CField", "类型"), &T::m_nType),
    };
    return s_arrFields;
}

template <>
const std::vector<CField<CPath>>& Fields<CPath>()
{
    using T = CPath;
    // The first row has no key, so code that walks the keys must expect null here. No row has a
    // member pointer.
    static const std::vector<CField<T>> s_arrFields = {
        Other<T>(nullptr, "path", -1, nullptr, K::Special),
        Other<T>("Start", "start", -1, nullptr, K::Reference),
        Other<T>("End", "end", -1, nullptr, K::Reference),
        Other<T>("Point", "points", -1, nullptr, K::Special),
    };
    return s_arrFields;
}

// Finds a field by its exact column name, case included, or returns null: for a city "flag_y"
// gives the second FLAGPOS row, while "FLAGPOS" gives null.
template <typename T>
const CField<T>* FieldOfColumn(std::string_view column)
{
    for (const CField<T>& field : Fields<T>())
    {
        // Compares the characters, not the pointers. Each row needs a column name, as a null one
        // cannot be compared.
        if (column == field.pszColumn)
            return &field;
    }
    return nullptr;
}

// The template's body is visible only in this file, so each record type looked up from elsewhere
// needs its line here.
template const CField<CGeneral>* FieldOfColumn<CGeneral>(std::string_view);
template const CField<CCity>* FieldOfColumn<CCity>(std::string_view);
template const CField<CKing>* FieldOfColumn<CKing>(std::string_view);
template const CField<CPath>* FieldOfColumn<CPath>(std::string_view);

const CField<CGeneral>& GeneralTableField(int nColumn)
{
    // Turned round once, from rows to columns, so later calls only index. The stored pointers stay
    // good because the table they point into never changes.
    static const std::vector<const CField<CGeneral>*> s_arrColumns = [] {
        std::vector<const CField<CGeneral>*> arrColumns(GENERAL_TABLE_COLUMNS);
        for (const CField<CGeneral>& field : Fields<CGeneral>())
        {
            // The test keeps -1 from being cast to a huge index. GENERAL_TABLE_COLUMNS must exceed
            // the highest column in the table, since this write is not range-checked.
            if (field.nTableColumn >= 0)
                arrColumns[static_cast<std::size_t>(field.nTableColumn)] = &field;
        }
        return arrColumns;
    }();
    // A column out of range, negative ones included, makes at() throw std::out_of_range. A column
    // that no row claims would hold null here, so a new column needs its row in the table above.
    return *s_arrColumns.at(static_cast<std::size_t>(nColumn));
}
