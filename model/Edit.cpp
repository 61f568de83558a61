/*
 * Changes the records of generals, cities, lords and paths, after testing that a save and the next
 * load would keep the result. The Check functions change nothing and return a reason; the
 * functions that edit run them first, so a refusal leaves the record as it was. A record is
 * announced to g_UndoHistory before it is written, because afterwards its old state is gone. A
 * lord and the general who serves him under the same name form a pair, known only by comparing the
 * two names, so the pair must be looked up before either name changes.
 */
#include "Edit.h"

#include <cstring>
#include <type_traits>

#include "Global.h"
#include "IniText.h"
#include "MessageCatalog.h"
#include "Text.h"
#include "UndoHistory.h"

namespace
{
constexpr int MAX_POS_CITIES = 5;

// Stops at the end of the array, so a field filled without a terminator is read no further. The
// view points into the record and changes with it.
template <std::size_t N>
std::string_view FieldView(const char (&szField)[N])
{
    return std::string_view(szField, strnlen(szField, N));
}

// The length 3 is needed: the literal starts with a zero byte, at which a view built without it
// would end at once.
bool HoldsLineEnd(std::string_view text)
{
    return text.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos;
}

// CR and LF are not in the list because CheckNameText has refused them by then.
bool EndsInWhite(std::string_view text)
{
    return !text.empty() && std::string_view(" \t\v\f").find(text.back()) != std::string_view::npos;
}

// Another record of the registry with the name (letters folded), or none.
template <typename T>
T* OtherNamed(const std::vector<std::unique_ptr<T>>& registry, const T* pSelf, std::string_view name)
{
    // With a null pSelf, as for a record not yet added, no record is left out.
    for (const auto& pRecord : registry)
    {
        if (pRecord.get() != pSelf && EqualNoCase(FieldView(pRecord->m_szName), name))
            return pRecord.get();
    }
    return nullptr;
}

// The record keeps its own name as it is, whatever it holds: the file gave it.
template <typename T>
bool IsOwnName(const T* pRecord, std::string_view name)
{
    // Compared byte by byte, so a change of letter case alone still goes through the checks. A new
    // record, passed as null, has no own name.
    return pRecord && FieldView(pRecord->m_szName) == name;
}

template <typename T>
void StoreNameOf(T& record, std::string_view name)
{
    g_UndoHistory.WillChange(&record);
    StoreName(record.m_szName, name);
}

// The fields of edited, other than the name (see CheckName), that a save would not
// write back as they are; those left as pOld has them are his own.
template <typename T>
EEditRefusal CheckFields(const T& edited, const T* pOld, int* pnField)
{
    // Stops at the first bad field and puts its index in pnField; without one, pnField is left
    // alone. With a null pOld nothing counts as his own, and each text is checked.
    const std::vector<CField<T>>& arrFields = Fields<T>();
    for (std::size_t i = 0; i < arrFields.size(); ++i)
    {
        const CField<T>& field = arrFields[i];
        EEditRefusal reason = EEditRefusal::None;
        if (field.kind == EFieldKind::Text && !(pOld && pOld->*field.pstrText == edited.*field.pstrText))
            reason = CheckText(field.pszKey, edited.*field.pstrText);
        if constexpr (std::is_same_v<T, CGeneral>)
        {
            // The view is built from pszKey untested, so each field of a general must have a key.
            const std::string_view key = field.pszKey;
            // FACE is a char array and not a string member, so it is compared and checked through
            // a view.
            if (key == "FACE" && !(pOld && FieldView(pOld->m_szFace) == FieldView(edited.m_szFace)))
                reason = CheckText(field.pszKey, FieldView(edited.m_szFace));
            else if ((key == "SKILL" && edited.m_arrSkills.size() > EditListLimit(field.pszKey)) ||
                     (key == "WISESKILL" && edited.m_arrWiseSkills.size() > EditListLimit(field.pszKey)))
                reason = EEditRefusal::TooManyItems;
        }
        if constexpr (std::is_same_v<T, CPath>)
        {
            // The length is a matter of the whole path but is reported at its points. The key is
            // tested for null first, since a view cannot be made from null.
            if (field.pszKey && std::string_view(field.pszKey) == "Point" && !edited.FitsInFile())
                reason = EEditRefusal::PathTooLong;
        }
        if (reason != EEditRefusal::None)
        {
            if (pnField)
                *pnField = static_cast<int>(i);
            return reason;
        }
    }
    return EEditRefusal::None;
}
} // namespace

// The limit is in bytes, so 16 leaves a city eight Big5 characters of two bytes. For the other
// kinds it is the array less its terminator.
template <typename T>
std::size_t EditNameLimit()
{
    return std::is_same_v<T, CCity> ? 16 : sizeof(T::m_szName) - 1;
}

// The body of the template is in this file, so another kind of record needs its own line here
// before other files can link to it.
template std::size_t EditNameLimit<CGeneral>();
template std::size_t EditNameLimit<CCity>();
template std::size_t EditNameLimit<CKing>();

// A key other than "POS" gets the limit of the skill lists, even one that is no list; pszKey must
// not be null.
std::size_t EditListLimit(const char* pszKey)
{
    return std::strcmp(pszKey, "POS") == 0 ? MAX_POS_CITIES : MAX_LOADED_SKILLS;
}

// Looks at the text alone and at no other record. The first rule broken is the one reported, so an
// overlong name that also ends in a space gives NameTooLong.
template <typename T>
EEditRefusal CheckNameText(std::string_view name)
{
    if (name.empty())
        return EEditRefusal::EmptyName;
    if (HoldsLineEnd(name))
        return EEditRefusal::ControlCharacter;
    if (name.size() > EditNameLimit<T>())
        return EEditRefusal::NameTooLong;
    if constexpr (std::is_same_v<T, CCity>)
    {
        // A general's POS lists city names cut at spaces; the wide space of Big5
        // (A1 40) reads as one to the modder.
        for (std::size_t i = 0; i < name.size(); ++i)
        {
            const auto c = static_cast<unsigned char>(name[i]);
            if (std::string_view(" \t\v\f").find(name[i]) != std::string_view::npos ||
                name.substr(i, 2) == "\xA1\x40")
                return EEditRefusal::NameHoldsSpace;
            // The byte after a Big5 lead byte belongs to it and is stepped over. In A4 A1 40 the
            // character is A4 A1 and 40 is a plain '@'; read byte by byte, A1 40 would pass for
            // the wide space.
            if (c >= 0x81 && c <= 0xFE)
                ++i;
        }
    }
    if (EndsInWhite(name))
        return EEditRefusal::EndsInSpace;
    return EEditRefusal::None;
}

template EEditRefusal CheckNameText<CGeneral>(std::string_view);
template EEditRefusal CheckNameText<CCity>(std::string_view);
template EEditRefusal CheckNameText<CKing>(std::string_view);

// Counts the key, the '=', the value and the line feed: with the key "FACE" a value may have up to
// INI_MAX_LINE - 6 bytes. An empty value passes.
EEditRefusal CheckText(const char* pszKey, std::string_view value)
{
    if (HoldsLineEnd(value))
        return EEditRefusal::ControlCharacter;
    // "key=value" and its line feed within one piece of the reader.
    if (std::strlen(pszKey) + 1 + value.size() + 1 > INI_MAX_LINE)
        return EEditRefusal::LineTooLong;
    return EEditRefusal::None;
}

// nValue is written only on success, so a caller keeps his old number when the text is refused.
EEditRefusal CheckNumber(std::string_view text, int& nValue)
{
    // White space after the number is what a spreadsheet or a typing hand leaves.
    const std::string_view trimmed = TrimWhite(text);
    if (!IsWholeInt(trimmed))
        return EEditRefusal::NotNumber;
    nValue = ParseInt(trimmed);
    return EEditRefusal::None;
}

// Serving the lord is not enough, nor is the name: both must hold, with letter case ignored.
// Without such a general the result is null.
CGeneral* OwnGeneralOf(const CKing& king)
{
    for (const auto& pGeneral : g_Generals)
    {
        if (pGeneral->m_pLoyalKing == &king && EqualNoCase(FieldView(pGeneral->m_szName), FieldView(king.m_szName)))
            return pGeneral.get();
    }
    return nullptr;
}

// The way back from OwnGeneralOf, without a search: the general already points to his lord, and
// only the names remain to be compared.
CKing* LordOf(const CGeneral& general)
{
    CKing* pKing = general.m_pLoyalKing;
    return pKing && EqualNoCase(FieldView(pKing->m_szName), FieldView(general.m_szName)) ? pKing : nullptr;
}

// Tests the text first, then the other generals, then the lords. ENamesake::Checked ends after the
// text; Refused allows no second general of the name; otherwise two generals may share one, unless
// this one is a lord's own.
EEditRefusal CheckName(const CGeneral* pGeneral, std::string_view name, ENamesake namesake)
{
    if (IsOwnName(pGeneral, name))
        return EEditRefusal::None;
    if (const EEditRefusal reason = CheckNameText<CGeneral>(name); reason != EEditRefusal::None)
        return reason;
    if (namesake == ENamesake::Checked)
        return EEditRefusal::None;
    CKing* pOwnLord = pGeneral ? LordOf(*pGeneral) : nullptr;
    // A lord and his own general are found by one name: they keep it alone.
    if ((namesake == ENamesake::Refused || pOwnLord) && OtherNamed(g_Generals, pGeneral, name))
        return EEditRefusal::NameTaken;
    // The load gives a general of a lord's name to that lord, and the cities'
    // governors of his name to him.
    if (const CKing* pKing = OtherNamed(g_Kings, static_cast<const CKing*>(nullptr), name); pKing && pKing != pOwnLord)
        return EEditRefusal::NameOfLord;
    return EEditRefusal::None;
}

// Only other cities are compared: a city may bear the name of a general or a lord.
EEditRefusal CheckName(const CCity* pCity, std::string_view name, ENamesake namesake)
{
    if (IsOwnName(pCity, name))
        return EEditRefusal::None;
    if (const EEditRefusal reason = CheckNameText<CCity>(name); reason != EEditRefusal::None)
        return reason;
    if (namesake != ENamesake::Checked && OtherNamed(g_Cities, pCity, name))
        return EEditRefusal::NameTaken;
    return EEditRefusal::None;
}

EEditRefusal CheckName(const CKing* pKing, std::string_view name, ENamesake namesake)
{
    if (IsOwnName(pKing, name))
        return EEditRefusal::None;
    if (const EEditRefusal reason = CheckNameText<CKing>(name); reason != EEditRefusal::None)
        return reason;
    if (namesake == ENamesake::Checked)
        return EEditRefusal::None;
    // Another lord of the name is refused whatever namesake is, short of Checked.
    if (OtherNamed(g_Kings, pKing, name))
        return EEditRefusal::NameTaken;
    // His own general takes the name with him; without one, a general of the name
    // who serves another lord would become his at the next load.
    const CGeneral* pOwn = pKing ? OwnGeneralOf(*pKing) : nullptr;
    // One case passes: the lord exists, has no own general, and the general found already serves
    // him. The two then become a pair by the new name. For a new lord, or one with his own
    // general, a general of the name is refused.
    if (const CGeneral* pOther = OtherNamed(g_Generals, pOwn, name);
        pOther && (pOwn || !pKing || pOther->m_pLoyalKing != pKing))
        return EEditRefusal::NameOfGeneral;
    return EEditRefusal::None;
}

// For a general about to become a lord: his name must meet the rules for a lord's name as well,
// and no other lord or general may have it. He himself is left out of the search.
EEditRefusal CheckNewLord(const CGeneral& general)
{
    const std::string_view name = FieldView(general.m_szName);
    if (const EEditRefusal reason = CheckNameText<CKing>(name); reason != EEditRefusal::None)
        return reason;
    if (OtherNamed(g_Kings, static_cast<const CKing*>(nullptr), name))
        return EEditRefusal::NameTaken;
    if (OtherNamed(g_Generals, &general, name))
        return EEditRefusal::NameOfGeneral;
    return EEditRefusal::None;
}

EEditRefusal RenameGeneral(CGeneral& general, std::string_view name, ENamesake namesake)
{
    if (const EEditRefusal reason = CheckName(&general, name, namesake); reason != EEditRefusal::None)
        return reason;
    // CheckName also lets his present name through; leaving here keeps an edit that changes
    // nothing out of the undo history.
    if (FieldView(general.m_szName) == name)
        return EEditRefusal::None;
    // Found before the first store: once the general has the new name, LordOf would see two
    // different names and the lord would keep the old one.
    CKing* pKing = LordOf(general);
    StoreNameOf(general, name);
    if (pKing)
        StoreNameOf(*pKing, name);
    return EEditRefusal::None;
}

EEditRefusal RenameCity(CCity& city, std::string_view name)
{
    if (const EEditRefusal reason = CheckName(&city, name); reason != EEditRefusal::None)
        return reason;
    if (FieldView(city.m_szName) != name)
        StoreNameOf(city, name);
    return EEditRefusal::None;
}

EEditRefusal RenameKing(CKing& king, std::string_view name)
{
    if (const EEditRefusal reason = CheckName(&king, name); reason != EEditRefusal::None)
        return reason;
    if (FieldView(king.m_szName) == name)
        return EEditRefusal::None;
    // As in RenameGeneral, the partner is looked up while both names still agree.
    CGeneral* pOwn = OwnGeneralOf(king);
    StoreNameOf(king, name);
    if (pOwn)
        StoreNameOf(*pOwn, name);
    return EEditRefusal::None;
}

// Takes any int: no range is tested here. A field of another kind is refused, because pnNumber is
// meant only for number fields.
template <typename T>
EEditRefusal SetNumber(T& record, const CField<T>& field, int nValue)
{
    if (field.kind != EFieldKind::Number)
        return EEditRefusal::NotNumber;
    if (record.*field.pnNumber == nValue)
        return EEditRefusal::None;
    g_UndoHistory.WillChange(&record);
    record.*field.pnNumber = nValue;
    // The icon's rectangle is worked out from the city's numbers and must follow each change of
    // them.
    if constexpr (std::is_same_v<T, CCity>)
        record.UpdateIconRect();
    return EEditRefusal::None;
}

template <typename T>
EEditRefusal SetText(T& record, const CField<T>& field, std::string_view value)
{
    if (field.kind != EFieldKind::Text)
        return EEditRefusal::ControlCharacter;
    // The check comes before the comparison, so a stored text that breaks the rules is refused
    // here even when set again unchanged; SetRecord lets such a text stay.
    if (const EEditRefusal reason = CheckText(field.pszKey, value); reason != EEditRefusal::None)
        return reason;
    if (record.*field.pstrText == value)
        return EEditRefusal::None;
    g_UndoHistory.WillChange(&record);
    record.*field.pstrText = value;
    return EEditRefusal::None;
}

template EEditRefusal SetNumber<CGeneral>(CGeneral&, const CField<CGeneral>&, int);
template EEditRefusal SetNumber<CCity>(CCity&, const CField<CCity>&, int);
template EEditRefusal SetNumber<CKing>(CKing&, const CField<CKing>&, int);
template EEditRefusal SetText<CGeneral>(CGeneral&, const CField<CGeneral>&, std::string_view);

// Replaces the whole record by the edited copy. Fields and name are both checked before the first
// write, so a refusal leaves the record and its partner untouched.
template <typename T>
EEditRefusal SetRecord(T& record, const T& edited, int* pnField, ENamesake namesake)
{
    if (const EEditRefusal reason = CheckFields(edited, &record, pnField); reason != EEditRefusal::None)
        return reason;
    if constexpr (!std::is_same_v<T, CPath>)
    {
        if (const EEditRefusal reason = CheckName(&record, FieldView(edited.m_szName), namesake);
            reason != EEditRefusal::None)
        {
            // A bad name is reported as field 0, since CheckFields leaves the name out.
            if (pnField)
                *pnField = 0;
            return reason;
        }
    }
    if constexpr (std::is_same_v<T, CCity>)
    {
        // The level and the icon follow the population, place and kind.
        CCity updated = edited;
        // Done on the copy before comparing, so that derived values out of date in edited do not
        // count as a change.
        updated.UpdateIconRect();
        if (updated == record)
            return EEditRefusal::None;
        g_UndoHistory.WillChange(&record);
        record = std::move(updated);
        return EEditRefusal::None;
    }
    if (edited == record)
        return EEditRefusal::None;
    if constexpr (!std::is_same_v<T, CPath>)
    {
        // With ENamesake::Checked the partner is not renamed here, and the caller has to bring its
        // name along.
        const bool bPaired =
            namesake != ENamesake::Checked && FieldView(edited.m_szName) != FieldView(record.m_szName);
        if constexpr (std::is_same_v<T, CGeneral>)
        {
            // The lord is looked up through record, which still has the old name and the old lord.
            // After the assignment below the pair could no longer be found.
            if (CKing* pKing = bPaired ? LordOf(record) : nullptr)
                StoreNameOf(*pKing, FieldView(edited.m_szName));
        }
        if constexpr (std::is_same_v<T, CKing>)
        {
            if (CGeneral* pOwn = bPaired ? OwnGeneralOf(record) : nullptr)
                StoreNameOf(*pOwn, FieldView(edited.m_szName));
        }
    }
    g_UndoHistory.WillChange(&record);
    record = edited;
    return EEditRefusal::None;
}

template EEditRefusal SetRecord<CGeneral>(CGeneral&, const CGeneral&, int*, ENamesake);
template EEditRefusal SetRecord<CCity>(CCity&, const CCity&, int*, ENamesake);
template EEditRefusal SetRecord<CKing>(CKing&, const CKing&, int*, ENamesake);
template EEditRefusal SetRecord<CPath>(CPath&, const CPath&, int*, ENamesake);

// A list of exactly MAX_LOADED_SKILLS entries passes. The entries themselves are not tested, and
// bWise picks which of the two lists is replaced.
EEditRefusal SetSkills(CGeneral& general, bool bWise, const std::vector<CPoint>& arrSkills)
{
    if (arrSkills.size() > MAX_LOADED_SKILLS)
        return EEditRefusal::TooManyItems;
    std::vector<CPoint>& arrField = bWise ? general.m_arrWiseSkills : general.m_arrSkills;
    if (arrField == arrSkills)
        return EEditRefusal::None;
    g_UndoHistory.WillChange(&general);
    arrField = arrSkills;
    return EEditRefusal::None;
}

// Works on a copy because the fit can only be judged with the new points in place. The length is
// computed before the comparison, so it always goes into the path together with its points.
EEditRefusal SetPathPoints(CPath& path, const std::vector<CPoint>& arrPoints)
{
    CPath edited = path;
    edited.m_arrPoints = arrPoints;
    edited.ComputeLength();
    if (!edited.FitsInFile())
        return EEditRefusal::PathTooLong;
    if (edited == path)
        return EEditRefusal::None;
    g_UndoHistory.WillChange(&path);
    path = std::move(edited);
    return EEditRefusal::None;
}

namespace
{
// A reference set through the record's setter, which drops the name kept for it.
template <typename T, typename R>
void SetReference(T& record, R* T::* pMember, int nRef, void (T::*fnSet)(R*), R* pTarget)
{
    // An equal pointer is not enough to stop here. A reference whose name was not found is null
    // but keeps that name; setting it to null on purpose must still reach the setter, or the name
    // would stay.
    if (record.*pMember == pTarget && record.m_unresolved.Get(nRef).empty())
        return;
    g_UndoHistory.WillChange(&record);
    (record.*fnSet)(pTarget);
}
} // namespace

void SetGeneralCity(CGeneral& general, CCity* pCity)
{
    SetReference(general, &CGeneral::m_pCity, CGeneral::REF_CITY, &CGeneral::SetCity, pCity);
}

void SetGeneralLord(CGeneral& general, CKing* pKing)
{
    SetReference(general, &CGeneral::m_pLoyalKing, CGeneral::REF_LOYAL_KING, &CGeneral::SetLoyalKing, pKing);
}

void SetCityKing(CCity& city, CKing* pKing)
{
    city.SetKing(pKing);
}

void SetCityMajor(CCity& city, CGeneral* pGeneral)
{
    SetReference(city, &CCity::m_pMajor, CCity::REF_MAJOR, &CCity::SetMajor, pGeneral);
}

void SetCityWise(CCity& city, CGeneral* pGeneral)
{
    SetReference(city, &CCity::m_pWise, CCity::REF_WISE, &CCity::SetWise, pGeneral);
}

namespace
{
// What the rules make of a place asked for: an unplaced general has no city or
// lord, a searchable one no lord.
void FollowStatus(int nStatus, const CCity*& pCity, const CKing*& pKing)
{
    if (nStatus == STATUS_UNSET)
        pCity = nullptr;
    if (nStatus != STATUS_ENLISTED)
        pKing = nullptr;
}
} // namespace

EEditRefusal CheckPlace(const CGeneral& general, const CCity* pCity, int nStatus, const CKing* pKing)
{
    // Applied before the tests, so that a value the status makes meaningless cannot cause a
    // refusal: a lord given with STATUS_WILD is dropped, not compared with the city's.
    FollowStatus(nStatus, pCity, pKing);
    if (nStatus != STATUS_ENLISTED && nStatus != STATUS_WILD && nStatus != STATUS_UNSET)
        return EEditRefusal::NotNumber;
    // An enlisted general, by contrast, may be without a city.
    if (nStatus == STATUS_WILD && !pCity)
        return EEditRefusal::NeedsCity;
    // A lord's own general must stay enlisted under that lord. He returns before the test of the
    // city's lord, so he may stand in a city that belongs to another or to nobody.
    if (const CKing* pOwnLord = LordOf(general))
        return nStatus != STATUS_ENLISTED || pKing != pOwnLord ? EEditRefusal::LordsOwnGeneral : EEditRefusal::None;
    // Compared only when both a city and a lord are given. A city without a lord then refuses any
    // lord.
    if (nStatus == STATUS_ENLISTED && pCity && pKing && pKing != pCity->m_pKing)
        return EEditRefusal::NotTheCitysLord;
    return EEditRefusal::None;
}

EEditRefusal PlaceGeneral(CGeneral& general, CCity* pCity, int nStatus, CKing* pKing)
{
    if (const EEditRefusal reason = CheckPlace(general, pCity, nStatus, pKing); reason != EEditRefusal::None)
        return reason;
    // CheckPlace adjusted only its own copies of the pointers, so the same rules are applied again
    // to the ones stored below.
    if (nStatus == STATUS_UNSET)
        pCity = nullptr;
    if (nStatus != STATUS_ENLISTED)
        pKing = nullptr;

    // The old city and whether he moves are noted now, because the next calls overwrite both. A
    // new status in the same city counts as a move.
    CCity* pOld = general.m_pCity;
    const bool bMoved = pOld != pCity || general.m_nStatus != nStatus;
    SetGeneralCity(general, pCity);
    SetGeneralLord(general, pKing);
    // The first POS entry is where a searchable general is found: it follows him
    // where it named his city or nothing.
    const bool bPos = (general.m_apPos[0] == pOld || !general.m_apPos[0]) && general.m_apPos[0] != pCity;
    // From city A to B, a first POS entry of A or none becomes B, while one that names a third
    // city C stays. When he becomes unplaced, an entry of A is emptied.
    if (general.m_nStatus != nStatus || bPos)
    {
        g_UndoHistory.WillChange(&general);
        general.m_nStatus = nStatus;
        if (bPos)
            general.SetPos(0, pCity);
    }
    // Only the lord or the POS entry changed: offices and the cities' lists stay as they are.
    if (!bMoved)
        return EEditRefusal::None;
    // A governor or strategist serves in his city.
    if (pOld && (pOld != pCity || nStatus != STATUS_ENLISTED))
    {
        if (pOld->m_pMajor == &general)
            SetCityMajor(*pOld, nullptr);
        if (pOld->m_pWise == &general)
            SetCityWise(*pOld, nullptr);
    }
    // His references are final by now, so collecting gives the right lists. When he stays in one
    // city the second entry is null, and the list is collected once.
    for (CCity* pList : {pOld, pCity != pOld ? pCity : nullptr})
    {
        if (!pList)
            continue;
        g_UndoHistory.WillChange(pList);
        pList->CollectGenerals();
    }
    return EEditRefusal::None;
}

// A lord's own general cannot be deleted. For the others, what points to him is cleared first,
// then he leaves the registry, and last his city collects its list without him.
EEditRefusal DeleteGeneral(CGeneral& general)
{
    if (LordOf(general))
        return EEditRefusal::LordsOwnGeneral;
    for (const auto& pCity : g_Cities)
    {
        if (pCity->m_pMajor == &general)
            SetCityMajor(*pCity, nullptr);
        if (pCity->m_pWise == &general)
            SetCityWise(*pCity, nullptr);
    }
    // The neighbours in the chain are announced before they are joined to each other. His own two
    // links are left as they are, so the record the history keeps still knows its place.
    for (CGeneral* pNeighbour : {general.m_pPrev, general.m_pNext})
        g_UndoHistory.WillChange(pNeighbour);
    if (general.m_pPrev)
        general.m_pPrev->m_pNext = general.m_pNext;
    if (general.m_pNext)
        general.m_pNext->m_pPrev = general.m_pPrev;
    // Read before Remove, which takes the record out of the registry.
    CCity* pCity = general.m_pCity;
    // Kept whole by the step, so that undo puts him back as he was.
    g_UndoHistory.Remove(&general);
    if (pCity)
    {
        g_UndoHistory.WillChange(pCity);
        pCity->CollectGenerals();
    }
    return EEditRefusal::None;
}

CGeneral* CopyGeneral(const CGeneral& general, EEditRefusal* pReason)
{
    auto pCopy = std::make_unique<CGeneral>(general);
    // The links came along with the copy, but the neighbours point to the original; kept, they
    // would put two generals in one place of the chain.
    pCopy->m_pPrev = nullptr;
    pCopy->m_pNext = nullptr;
    // The name's whole characters: a Big5 lead byte takes the byte after it along.
    std::vector<std::size_t> arrEnds;
    const std::string_view name = FieldView(general.m_szName);
    // Notes where each character ends: 'A' followed by A4 40 gives 1 and 3. A lead byte with
    // nothing after it counts as one byte.
    for (std::size_t i = 0; i < name.size();)
    {
        i += static_cast<unsigned char>(name[i]) >= 0x81 && i + 1 < name.size() ? 2 : 1;
        arrEnds.push_back(i);
    }
    // Counts up from 2 until the name is free: a copy of "Abc" becomes "Abc2", or "Abc3" if that
    // one exists.
    for (int n = 2;; ++n)
    {
        const std::string strNumber = std::to_string(n);
        std::size_t nKeep = name.size();
        while (nKeep + strNumber.size() > EditNameLimit<CGeneral>() && !arrEnds.empty())
        {
            arrEnds.pop_back();
            nKeep = arrEnds.empty() ? 0 : arrEnds.back();
        }
        const std::string strName = std::string(name.substr(0, nKeep)) + strNumber;
        const EEditRefusal reason = CheckName(static_cast<const CGeneral*>(nullptr), strName);
        // Only a name in use is worth another number. Any other reason ends the search, and
        // AddGeneral then checks the name again and reports it.
        if (reason == EEditRefusal::NameTaken || reason == EEditRefusal::NameOfLord)
            continue;
        StoreName(pCopy->m_szName, strName);
        break;
    }
    return AddGeneral(std::move(pCopy), pReason);
}

// Owns the general from the call on: when he is refused, he is destroyed on return and the result
// is null. pReason, if given, is written on success too.
CGeneral* AddGeneral(std::unique_ptr<CGeneral> pGeneral, EEditRefusal* pReason, ENamesake namesake)
{
    EEditRefusal reason = CheckFields(*pGeneral, static_cast<const CGeneral*>(nullptr), nullptr);
    if (reason == EEditRefusal::None)
        reason = CheckName(static_cast<const CGeneral*>(nullptr), FieldView(pGeneral->m_szName), namesake);
    if (pReason)
        *pReason = reason;
    if (reason != EEditRefusal::None)
        return nullptr;
    CGeneral* pAdded = AppendGeneral(std::move(pGeneral));
    // Placed in his dialog before he joined: his city lists him.
    if (CCity* pCity = pAdded->m_pCity)
    {
        g_UndoHistory.WillChange(pCity);
        // Done after joining, with the pointer AppendGeneral returned, since pGeneral has been
        // moved from.
        pCity->ListJoinedGeneral(pAdded);
    }
    return pAdded;
}

CCity* AddCity(std::unique_ptr<CCity> pCity, EEditRefusal* pReason, ENamesake namesake)
{
    EEditRefusal reason = CheckFields(*pCity, static_cast<const CCity*>(nullptr), nullptr);
    if (reason == EEditRefusal::None)
        reason = CheckName(static_cast<const CCity*>(nullptr), FieldView(pCity->m_szName), namesake);
    if (pReason)
        *pReason = reason;
    if (reason != EEditRefusal::None)
        return nullptr;
    // Derived values are set before the history takes the city, so what it receives is complete.
    pCity->UpdateIconRect();
    g_UndoHistory.Append(std::move(pCity));
    // Append has taken the pointer, so the city is read back from the end of the registry.
    return g_Cities.back().get();
}

// word goes into the messages for an empty name, a taken name and too many items; nLimit into
// those for a long name and too many items. The caller must pass the limit that matches the check,
// such as EditNameLimit or EditListLimit.
std::string EditRefusalText(EEditRefusal reason, std::string_view word, std::size_t nLimit)
{
    switch (reason)
    {
    case EEditRefusal::None:
        break;
    case EEditRefusal::EmptyName:
        return Say(EMessage::RefusedEmptyName, word);
    case EEditRefusal::NameTooLong:
        return Say(EMessage::RefusedNameTooLong, nLimit);
    case EEditRefusal::LineTooLong:
        // One less than the piece the reader takes, because the line feed needs a byte of it.
        return Say(EMessage::RefusedLineTooLong, INI_MAX_LINE - 1);
    case EEditRefusal::NotBig5:
        return Say(EMessage::RefusedNotBig5);
    case EEditRefusal::ControlCharacter:
        return Say(EMessage::RefusedControlCharacter);
    case EEditRefusal::EndsInSpace:
        return Say(EMessage::RefusedEndsInSpace);
    case EEditRefusal::NameHoldsSpace:
        return Say(EMessage::RefusedNameHoldsSpace);
    case EEditRefusal::NameTaken:
        return Say(EMessage::RefusedNameTaken, word);
    case EEditRefusal::NameOfLord:
        return Say(EMessage::RefusedNameOfLord);
    case EEditRefusal::NameOfGeneral:
        return Say(EMessage::RefusedNameOfGeneral);
    case EEditRefusal::NotNumber:
        return Say(EMessage::RefusedNotNumber);
    case EEditRefusal::TooManyItems:
        return Say(EMessage::RefusedTooManyItems, nLimit, word);
    case EEditRefusal::PathTooLong:
        return Say(EMessage::RefusedPathTooLong);
    case EEditRefusal::NeedsCity:
        return Say(EMessage::RefusedNeedsCity);
    case EEditRefusal::LordsOwnGeneral:
        return Say(EMessage::RefusedLordsOwnGeneral);
    case EEditRefusal::NotTheCitysLord:
        return Say(EMessage::RefusedNotTheCitysLord);
    }
    // Reached for None, which has no message: the text is empty.
    return {};
}
