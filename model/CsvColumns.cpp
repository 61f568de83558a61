/*
 * Turns records of the scenario into CSV fields and back, one column at a time, and holds the
 * quoting and formula guards for whole cells. CsvColumns<T>() builds a fixed table per kind of
 * record: MakeColumns walks the kind's fields, gives numbers and texts shared functions, and takes
 * the other columns' functions from a list matched by column name. Writers append UTF-8 to a
 * string, while readers turn UTF-8 into Big5, check it, change the record and put a reason in
 * strError when they return false. References go through CCsvLookups and through the record's own
 * m_unresolved names, so a name that found no record can survive a round trip. A reader may fail
 * after changing part of the record, so callers should pass a copy, as CCsvImporter does.
 */
#include "CsvColumns.h"

#include <algorithm>
#include <type_traits>

#include "Edit.h"
#include "Global.h"
#include "MessageCatalog.h"
#include "StringMap.h"
#include "Text.h"

namespace
{
// The number of slots of m_apPos that the "pos" column writes and reads. Slot i keeps its
// unresolved name under REF_POS + i, so the two run side by side.
constexpr int MAX_POS_CITIES = 5;

// Writers.
void WriteText(std::string_view big5, std::string& strField)
{
    // Appends instead of assigning, because the "pos" column builds one field from several calls
    // with ';' between them.
    strField += Big5ToUtf8Exact(big5);
}

// A reference: the name of its record, else the name the scenario file gave it
// that named no record, else nothing.
template <typename R>
void WriteReference(const R* pRecord, const CUnresolvedNames& unresolved, int nRef, std::string& strField)
{
    WriteText(pRecord ? std::string_view(pRecord->m_szName) : unresolved.Get(nRef), strField);
}

void WritePairs(const std::vector<CPoint>& arrPoints, std::string& strField)
{
    // Points (3,7) and (4,9) give "3:7;4:9". No ';' follows the last pair: CListParts would take
    // it as one more, empty part, which ReadPairs refuses for want of a colon.
    for (std::size_t i = 0; i < arrPoints.size(); ++i)
    {
        if (i > 0)
            strField += ';';
        AppendInt(strField, arrPoints[i].x);
        strField += ':';
        AppendInt(strField, arrPoints[i].y);
    }
}

// Readers.
// word is the record's (or the items') word where the reason names it: said only
// when the field is refused, since a table holds many thousands of fields.
bool Refuse(std::string_view field, EEditRefusal reason, EMessage word, std::size_t nLimit, std::string& strError)
{
    // True means that nothing was refused, so a reader can return this result as its own. strError
    // is left alone in that case.
    if (reason == EEditRefusal::None)
        return true;
    strError = Say(EMessage::ValueRefused, field, EditRefusalText(reason, Say(word), nLimit));
    return false;
}

bool Refuse(std::string_view field, EEditRefusal reason, std::size_t nLimit, std::string& strError)
{
    if (reason == EEditRefusal::None)
        return true;
    strError = Say(EMessage::ValueRefused, field, EditRefusalText(reason, {}, nLimit));
    return false;
}

bool ReadInt(std::string_view field, int& n, std::string& strError)
{
    // CheckNumber puts the value in n. The sizes differ when white space stands around the number:
    // " 12" has three characters and two once trimmed, so it is refused as not a number.
    if (CheckNumber(field, n) != EEditRefusal::None || TrimWhite(field).size() != field.size())
        return Refuse(field, EEditRefusal::NotNumber, 0, strError);
    return true;
}

// Text the game's file keeps as it is under the key: Big5, on one line of the
// game's reader, and without white space at its end, which the reader drops.
EEditRefusal CheckCsvText(const char* pszKey, std::string_view big5)
{
    const EEditRefusal reason = CheckText(pszKey, big5);
    // A reason from CheckText goes first. Looking at the last byte alone is enough in Big5: the
    // second byte of a two-byte character is 0x40 or higher, so it can't be mistaken for one of
    // these spaces.
    if (reason == EEditRefusal::None && !big5.empty() && std::string_view(" \t\v\f").find(big5.back()) != std::string_view::npos)
        return EEditRefusal::EndsInSpace;
    return reason;
}

bool ReadText(const char* pszKey, std::string_view field, std::string& strBig5, std::string& strError)
{
    // The conversion comes first because CheckCsvText works on Big5 bytes, the form in which the
    // record keeps its text.
    if (!Utf8ToBig5(field, strBig5))
        return Refuse(field, EEditRefusal::NotBig5, 0, strError);
    return Refuse(field, CheckCsvText(pszKey, strBig5), 0, strError);
}

// A reference: the record the field names, or none for an empty field. The name
// the record keeps for the reference, one that named no record in the scenario
// file, leaves the reference as it is; any other change drops that name.
template <typename R>
bool ReadReference(const char* pszKey, R*& pRecord, CUnresolvedNames& unresolved, int nRef, std::string_view field,
                   R* (CCsvLookups::*fnFind)(std::string_view) const, const CCsvLookups& lookups, ECsvKind kind,
                   std::string& strError)
{
    std::string strBig5;
    if (!ReadText(pszKey, field, strBig5, strError))
        return false;
    // Must come before Drop, while the kept name is still there to compare with. pRecord stays as
    // it is too, which matters for a general whose LoyalKing points at his own lord while another
    // name is kept.
    if (!strBig5.empty() && strBig5 == unresolved.Get(nRef))
        return true;
    unresolved.Drop(nRef);
    // An empty field clears the reference. By now the old kept name is gone, so a refusal further
    // down leaves the record changed.
    pRecord = strBig5.empty() ? nullptr : (lookups.*fnFind)(strBig5);
    // KeepsUnknown also adds the name to the caller's list, so it is asked last, for a name that
    // is not empty and found no record.
    if (!pRecord && !strBig5.empty() && lookups.KeepsUnknown(kind, strBig5))
        unresolved.Set(nRef, strBig5);
    else if (!pRecord && !strBig5.empty())
    {
        strError = Say(EMessage::CsvNamesNo, field, CsvRecordWord(kind));
        return false;
    }
    return true;
}

// Binds the lookup to the kind that goes with it. The kind picks the word in the error and is
// stored with a kept name, so the two must agree; ReadKing and ReadGeneral do the same.
bool ReadCity(const char* pszKey, CCity*& pCity, CUnresolvedNames& unresolved, int nRef, std::string_view field,
              const CCsvLookups& lookups, std::string& strError)
{
    return ReadReference(pszKey, pCity, unresolved, nRef, field, &CCsvLookups::City, lookups, ECsvKind::Cities,
                         strError);
}

bool ReadKing(const char* pszKey, CKing*& pKing, CUnresolvedNames& unresolved, int nRef, std::string_view field,
              const CCsvLookups& lookups, std::string& strError)
{
    return ReadReference(pszKey, pKing, unresolved, nRef, field, &CCsvLookups::King, lookups, ECsvKind::Lords,
                         strError);
}

bool ReadGeneral(const char* pszKey, CGeneral*& pGeneral, CUnresolvedNames& unresolved, int nRef,
                 std::string_view field, const CCsvLookups& lookups, std::string& strError)
{
    return ReadReference(pszKey, pGeneral, unresolved, nRef, field, &CCsvLookups::General, lookups,
                         ECsvKind::Generals, strError);
}

// The parts of a list cut at ";", one at a time; none for an empty field. A table
// has lists in every row: the parts are taken where they stand, not copied out.
class CListParts
{
public:
    // npos as the position means that no part is left. An empty field starts there, so it yields
    // no parts instead of one empty part.
    explicit CListParts(std::string_view field) : m_field(field), m_nPos(field.empty() ? std::string_view::npos : 0) {}

    std::size_t Count() const
    {
        // One more than the semicolons: "a;;b" counts 3, and so does "a;b;", whose last part is
        // empty. Next hands out the same number of parts.
        return m_field.empty() ? 0 : static_cast<std::size_t>(std::count(m_field.begin(), m_field.end(), ';')) + 1;
    }

    // The next part; false once every part is taken.
    bool Next(std::string_view& part)
    {
        // Leaves part untouched when nothing is left; the "pos" reader relies on this to get an
        // empty view for slots the field doesn't mention.
        if (m_nPos == std::string_view::npos)
            return false;
        const std::size_t nSemi = m_field.find(';', m_nPos);
        part = m_field.substr(m_nPos, nSemi == std::string_view::npos ? std::string_view::npos : nSemi - m_nPos);
        // After a ';' at the very end the position equals the field's length, not npos, so the
        // next call still returns one empty part.
        m_nPos = nSemi == std::string_view::npos ? std::string_view::npos : nSemi + 1;
        return true;
    }

private:
    std::string_view m_field;
    std::size_t m_nPos;
};

// pszForm shows a pair as the table writes it; what is the word for the items.
bool ReadPairs(std::vector<CPoint>& arrPoints, std::string_view field, const char* pszForm, std::size_t nMax,
               EMessage what, std::string& strError)
{
    // The new list replaces the old one, so an empty field empties it. On failure the pairs read
    // so far stay in arrPoints.
    arrPoints.clear();
    CListParts parts(field);
    for (std::string_view part; parts.Next(part);)
    {
        const std::size_t nColon = part.find(':');
        std::string strIgnored;
        int x = 0, y = 0;
        // Cut at the first colon, so both numbers must be present. ReadInt's own reason is
        // dropped, because the message below shows the whole pair beside the expected form.
        if (nColon == std::string_view::npos || !ReadInt(part.substr(0, nColon), x, strIgnored) ||
            !ReadInt(part.substr(nColon + 1), y, strIgnored))
        {
            strError = Say(EMessage::CsvNotPair, part, pszForm);
            return false;
        }
        arrPoints.emplace_back(x, y);
    }
    // Checked after the loop, so a malformed pair is reported before a list that is too long.
    // Exactly nMax items are accepted.
    if (arrPoints.size() > nMax)
        return Refuse(field, EEditRefusal::TooManyItems, what, nMax, strError);
    return true;
}

template <typename T>
using CColumn = CCsvColumn<T>;

template <typename T>
constexpr EMessage RecordWord()
{
    if constexpr (std::is_same_v<T, CGeneral>)
        return EMessage::WordGeneral;
    else if constexpr (std::is_same_v<T, CCity>)
        return EMessage::WordCity;
    else
        return EMessage::WordLord;
}

// The name of a record: the rules of every name of its kind that need no other
// record; the importer compares the names of its rows with the others.
template <typename T>
bool ReadKey(const CColumn<T>&, T& record, std::string_view field, const CCsvLookups&, std::string& strError)
{
    std::string strBig5;
    // The length and the rules of names are both checked before StoreName, so a refused name
    // leaves the record's name as it was. The importer calls this for the key of a record to add
    // and for the new_name column.
    if (!ReadCsvName<T>(field, strBig5, strError) ||
        !Refuse(field, CheckNameText<T>(strBig5), RecordWord<T>(), EditNameLimit<T>(), strError))
        return false;
    StoreName(record.m_szName, strBig5);
    return true;
}

template <typename T>
void WriteKey(const CColumn<T>&, const T& record, int, std::string& strField)
{
    WriteText(record.m_szName, strField);
}

template <typename T>
void WriteNumber(const CColumn<T>& column, const T& record, int, std::string& strField)
{
    // pnNumber is a pointer to a member: the column says which number is meant, and one function
    // serves all the number fields of a kind.
    AppendInt(strField, record.*column.pField->pnNumber);
}

template <typename T>
bool ReadNumber(const CColumn<T>& column, T& record, std::string_view field, const CCsvLookups&, std::string& strError)
{
    return ReadInt(field, record.*column.pField->pnNumber, strError);
}

template <typename T>
void WriteTextField(const CColumn<T>& column, const T& record, int, std::string& strField)
{
    WriteText(record.*column.pField->pstrText, strField);
}

template <typename T>
bool ReadTextField(const CColumn<T>& column, T& record, std::string_view field, const CCsvLookups&,
                   std::string& strError)
{
    // A value left as the record has it is his own, whatever the file gave him.
    std::string& strValue = record.*column.pField->pstrText;
    std::string strBig5;
    if (!Utf8ToBig5(field, strBig5))
        return Refuse(field, EEditRefusal::NotBig5, 0, strError);
    // An unchanged value skips the check. If the record already holds a text ending in a space,
    // exporting it and reading it back is accepted, while a different text ending in a space is
    // refused.
    if (strBig5 != strValue && !Refuse(field, CheckCsvText(column.pField->pszKey, strBig5), 0, strError))
        return false;
    strValue = std::move(strBig5);
    return true;
}

// A column of a member that points at another record, REF its number among the
// record's references.
#define REFERENCE_COLUMN(T, NAME, MEMBER, REF, READ)                                                                  \
    {                                                                                                                  \
        NAME, [](const CColumn<T>&, const T& r, int, std::string& s) {                                                \
            WriteReference(r.MEMBER, r.m_unresolved, T::REF, s);                                                       \
        },                                                                                                             \
            [](const CColumn<T>& c, T& r, std::string_view f, const CCsvLookups& l, std::string& e) {                 \
                return READ(c.pField->pszKey, r.MEMBER, r.m_unresolved, T::REF, f, l, e);                             \
            }                                                                                                          \
    }

// How a column of a field with a form of its own is written and read.
template <typename T>
struct CSpecialColumn
{
    // Compared with the field's pszColumn in MakeColumns. An entry whose name matches no field of
    // a special kind has no effect.
    const char* pszName;
    void (*fnWrite)(const CColumn<T>&, const T&, int, std::string&);
    bool (*fnRead)(const CColumn<T>&, T&, std::string_view, const CCsvLookups&, std::string&);
};

// The columns of the kind's fields, numbers and texts read alike.
template <typename T>
std::vector<CColumn<T>> MakeColumns(const std::vector<CSpecialColumn<T>>& arrSpecial)
{
    std::vector<CColumn<T>> arrColumns;
    for (const CField<T>& field : Fields<T>())
    {
        // Starts as a number column; the branches below replace both functions for other kinds. A
        // special field without an entry in arrSpecial would keep the number functions, so a new
        // one needs its entry. The column points at the field itself, so what Fields<T>() returns
        // must outlive the table.
        CColumn<T> column{&field, field.pszColumn, WriteNumber<T>, ReadNumber<T>};
        if (field.kind == EFieldKind::Text)
        {
            column.fnWrite = WriteTextField<T>;
            column.fnRead = ReadTextField<T>;
        }
        else if (field.kind != EFieldKind::Number)
        {
            for (const CSpecialColumn<T>& special : arrSpecial)
            {
                // The string_view makes this compare the characters; two plain pointers would
                // compare addresses.
                if (std::string_view(special.pszName) == field.pszColumn)
                {
                    column.fnWrite = special.fnWrite;
                    column.fnRead = special.fnRead;
                }
            }
        }
        arrColumns.push_back(column);
    }
    return arrColumns;
}
} // namespace

namespace
{
// Serves both directions, name to kind and kind to name. A new kind needs a row here as well as a
// case in the switches on ECsvKind.
const std::pair<const char*, ECsvKind> KINDS[] = {
    {"generals", ECsvKind::Generals}, {"cities", ECsvKind::Cities}, {"lords", ECsvKind::Lords},
    {"paths", ECsvKind::Paths}};
} // namespace

// The match is exact, so "Cities" is not found. kind keeps its old value when the result is false.
bool CsvKindFromName(std::string_view name, ECsvKind& kind)
{
    for (const auto& [pszName, k] : KINDS)
    {
        if (name == pszName)
        {
            kind = k;
            return true;
        }
    }
    return false;
}

const char* CsvKindName(ECsvKind kind)
{
    for (const auto& [pszName, k] : KINDS)
    {
        if (k == kind)
            return pszName;
    }
    return "";
}

std::string CsvRecordWord(ECsvKind kind)
{
    switch (kind)
    {
    case ECsvKind::Generals:
        return Say(EMessage::WordGeneral);
    case ECsvKind::Cities:
        return Say(EMessage::WordCity);
    case ECsvKind::Lords:
        return Say(EMessage::WordLord);
    // Leaves the switch for the return below it, so that the function ends in a return for any
    // value of kind.
    case ECsvKind::Paths:
        break;
    }
    return Say(EMessage::WordPath);
}

std::string CsvRecordsWord(ECsvKind kind)
{
    switch (kind)
    {
    case ECsvKind::Generals:
        return Say(EMessage::WordGenerals);
    case ECsvKind::Cities:
        return Say(EMessage::WordCities);
    case ECsvKind::Lords:
        return Say(EMessage::WordLords);
    case ECsvKind::Paths:
        break;
    }
    return Say(EMessage::WordPaths);
}

CCsvLookups::CCsvLookups() : m_cities(g_Cities), m_kings(g_Kings) {}

CCity* CCsvLookups::City(std::string_view name) const
{
    return m_cities.Find(name);
}

CKing* CCsvLookups::King(std::string_view name) const
{
    return m_kings.Find(name);
}

CGeneral* CCsvLookups::General(std::string_view name) const
{
    // m_pGenerals is mutable so that this const method can fill it. The first call pays for the
    // index and later ones reuse it.
    if (!m_pGenerals)
        m_pGenerals = std::make_unique<CRecordsByName<CGeneral>>(g_Generals);
    return m_pGenerals->Find(name);
}

bool CCsvLookups::KeepsUnknown(ECsvKind kind, std::string_view name) const
{
    // Without a list from KeepUnknownNames an unknown name is a mistake, and ReadReference reports
    // it as CsvNamesNo.
    if (!m_parrKept)
        return false;
    // One entry per call: a name that several references share is listed several times.
    m_parrKept->emplace_back(kind, name);
    return true;
}

template <typename T>
bool ReadCsvName(std::string_view field, std::string& strBig5, std::string& strError)
{
    if (!Utf8ToBig5(field, strBig5))
        return Refuse(field, EEditRefusal::NotBig5, 0, strError);
    // The limit is in Big5 bytes, not UTF-8 ones: two Chinese characters count as 4 here though
    // they usually take 6 in the CSV. The other rules of names are left to ReadKey, so a record
    // whose present name breaks them can still be matched.
    if (strBig5.size() > EditNameLimit<T>())
        return Refuse(field, EEditRefusal::NameTooLong, EditNameLimit<T>(), strError);
    return true;
}

// The template's body is in this source file, so the kinds that other source files use must be
// instantiated here. Paths are matched by number and need none.
template bool ReadCsvName<CGeneral>(std::string_view, std::string&, std::string&);
template bool ReadCsvName<CCity>(std::string_view, std::string&, std::string&);
template bool ReadCsvName<CKing>(std::string_view, std::string&, std::string&);

template <>
const std::vector<CCsvColumn<CGeneral>>& CsvColumns<CGeneral>()
{
    using T = CGeneral;
    using C = CColumn<T>;
    // Built on the first call and kept to the end of the program, so callers may hold the
    // reference. The lambdas capture nothing, which lets them convert to the plain function
    // pointers of CSpecialColumn.
    static const std::vector<CColumn<T>> s_arrColumns = MakeColumns<T>({
        {"name", WriteKey<T>, ReadKey<T>},
        {"face", [](const C&, const T& r, int, std::string& s) { WriteText(r.m_szFace, s); },
         [](const C& c, T& r, std::string_view f, const CCsvLookups&, std::string& e) {
             std::string strBig5;
             if (!ReadText(c.pField->pszKey, f, strBig5, e))
                 return false;
             // One byte of the array is left for the closing zero. The length must be checked
             // before StoreName copies into it.
             if (strBig5.size() > sizeof(r.m_szFace) - 1)
                 return Refuse(f, EEditRefusal::NameTooLong, sizeof(r.m_szFace) - 1, e);
             StoreName(r.m_szFace, strBig5);
             return true;
         }},
        {"pos",
         [](const C&, const T& r, int, std::string& s) {
             // Empty slots at the end are left out.
             int nUsed = MAX_POS_CITIES;
             // A slot with a kept name counts as used even without a city. Slots A, none, B, none,
             // none give nUsed 3 and the field "A;;B": the gap in the middle stays, since reading
             // goes by position.
             while (nUsed > 0 && !r.m_apPos[nUsed - 1] && r.m_unresolved.Get(T::REF_POS + nUsed - 1).empty())
                 --nUsed;
             for (int i = 0; i < nUsed; ++i)
             {
                 if (i > 0)
                     s += ';';
                 WriteReference(r.m_apPos[i], r.m_unresolved, T::REF_POS + i, s);
             }
         },
         [](const C& c, T& r, std::string_view f, const CCsvLookups& l, std::string& e) {
             CListParts parts(f);
             // Counted before any slot is touched, so a list that is too long leaves the record as
             // it was.
             if (parts.Count() > EditListLimit(c.pField->pszKey))
             {
                 e = Say(EMessage::CsvTooManyCities, f, EditListLimit(c.pField->pszKey));
                 return false;
             }
             // Runs over every slot, not just the parts given. For "A;;B" slots 0 and 2 get their
             // cities, and slots 1, 3 and 4 are cleared by an empty part. part is declared inside
             // the loop so that it starts empty each time; otherwise B would fill the last slots
             // too.
             for (int i = 0; i < MAX_POS_CITIES; ++i)
             {
                 std::string_view part;
                 parts.Next(part);
                 if (!ReadCity(c.pField->pszKey, r.m_apPos[i], r.m_unresolved, T::REF_POS + i, part, l, e))
                     return false;
             }
             return true;
         }},
        REFERENCE_COLUMN(T, "city", m_pCity, REF_CITY, ReadCity),
        {"status", [](const C&, const T& r, int, std::string& s) { WriteText(r.GetStatusLetter(), s); },
         [](const C&, T& r, std::string_view f, const CCsvLookups&, std::string& e) {
             std::string strLetter;
             // The letters are compared in Big5, as the record uses them. A field that can't be
             // converted gets the same message as an unknown letter.
             if (Utf8ToBig5(f, strLetter) && (strLetter == STATUS_LETTER_ENLISTED || strLetter == STATUS_LETTER_WILD ||
                                              strLetter == STATUS_LETTER_UNSET))
             {
                 r.SetStatus(strLetter);
                 return true;
             }
             e = Say(EMessage::CsvNotStatus, f);
             return false;
         }},
        {"loyal_king",
         [](const C&, const T& r, int, std::string& s) {
             // A lord's own general whose LoyalKing named no lord shows that name, as
             // the scenario file keeps it.
             const bool bOwnLord = r.m_pLoyalKing && EqualNoCase(r.m_pLoyalKing->m_szName, r.m_szName);
             const bool bKept = !r.m_unresolved.Get(T::REF_LOYAL_KING).empty();
             // The null makes WriteReference fall back to the kept name. Reading that name back
             // matches the kept one in ReadReference and changes nothing, whereas writing the
             // lord's name would make the import drop the kept name.
             WriteReference(bOwnLord && bKept ? nullptr : r.m_pLoyalKing, r.m_unresolved, T::REF_LOYAL_KING, s);
         },
         [](const C& c, T& r, std::string_view f, const CCsvLookups& l, std::string& e) {
             return ReadKing(c.pField->pszKey, r.m_pLoyalKing, r.m_unresolved, T::REF_LOYAL_KING, f, l, e);
         }},
        {"skills", [](const C&, const T& r, int, std::string& s) { WritePairs(r.m_arrSkills, s); },
         [](const C& c, T& r, std::string_view f, const CCsvLookups&, std::string& e) {
             return ReadPairs(r.m_arrSkills, f, "level:number", EditListLimit(c.pField->pszKey),
                              EMessage::WordSkills, e);
         }},
        {"wise_skills", [](const C&, const T& r, int, std::string& s) { WritePairs(r.m_arrWiseSkills, s); },
         [](const C& c, T& r, std::string_view f, const CCsvLookups&, std::string& e) {
             return ReadPairs(r.m_arrWiseSkills, f, "level:number", EditListLimit(c.pField->pszKey),
                              EMessage::WordSkills, e);
         }},
    });
    return s_arrColumns;
}

template <>
const std::vector<CCsvColumn<CCity>>& CsvColumns<CCity>()
{
    using T = CCity;
    // Lists just the columns with a form of their own. The header's order comes from
    // Fields<CCity>(), not from this list, and numbers and texts need no entry.
    static const std::vector<CColumn<T>> s_arrColumns = MakeColumns<T>({
        {"name", WriteKey<T>, ReadKey<T>},
        REFERENCE_COLUMN(T, "king", m_pKing, REF_KING, ReadKing),
        REFERENCE_COLUMN(T, "major", m_pMajor, REF_MAJOR, ReadGeneral),
        REFERENCE_COLUMN(T, "wise", m_pWise, REF_WISE, ReadGeneral),
    });
    return s_arrColumns;
}

template <>
const std::vector<CCsvColumn<CKing>>& CsvColumns<CKing>()
{
    using T = CKing;
    static const std::vector<CColumn<T>> s_arrColumns = MakeColumns<T>({{"name", WriteKey<T>, ReadKey<T>}});
    return s_arrColumns;
}

template <>
const std::vector<CCsvColumn<CPath>>& CsvColumns<CPath>()
{
    using T = CPath;
    using C = CColumn<T>;
    // The record at index 0 is written as path "1". The reader accepts whatever it gets and
    // changes nothing, as the number is no part of the record.
    static const std::vector<CColumn<T>> s_arrColumns = MakeColumns<T>({
        // The key is the path's place; the importer matches it.
        {"path", [](const C&, const T&, int nIndex, std::string& s) { AppendInt(s, nIndex + 1); },
         [](const C&, T&, std::string_view, const CCsvLookups&, std::string&) { return true; }},
        REFERENCE_COLUMN(T, "start", m_pStart, REF_START, ReadCity),
        REFERENCE_COLUMN(T, "end", m_pEnd, REF_END, ReadCity),
        {"points", [](const C&, const T& r, int, std::string& s) { WritePairs(r.m_arrPoints, s); },
         [](const C&, T& r, std::string_view f, const CCsvLookups&, std::string& e) {
             // SIZE_MAX means no limit on the count of points; FitsInFile decides below whether
             // the path can be stored.
             if (!ReadPairs(r.m_arrPoints, f, "x:y", SIZE_MAX, EMessage::WordPoints, e))
                 return false;
             // The points were replaced as a whole, so this runs again on the new list before the
             // path is judged.
             r.ComputeLength();
             if (!r.FitsInFile())
             {
                 e = Say(EMessage::CsvPathTooLong);
                 return false;
             }
             return true;
         }},
    });
    return s_arrColumns;
}

void AppendCsvField(std::string& strLine, std::string_view field)
{
    // One look at each byte: a table holds millions of fields, and a search for
    // each of the four in turn costs a call for every byte.
    bool bQuote = !field.empty() && (field.front() == ' ' || field.back() == ' ');
    // The loop ends as soon as bQuote is true, so a plain assignment can't overwrite a hit. A
    // space at either end has already settled it above.
    for (std::size_t i = 0; i < field.size() && !bQuote; ++i)
        bQuote = field[i] == ',' || field[i] == '"' || field[i] == '\r' || field[i] == '\n';
    if (!bQuote)
    {
        strLine += field;
        return;
    }
    strLine += '"';
    for (char c : field)
    {
        // The text a"b is written as "a""b", which a CSV reader turns back into one quote.
        if (c == '"')
            strLine += '"';
        strLine += c;
    }
    strLine += '"';
}

namespace
{
// Whether the cell begins with a formula's first character after nQuotes of the '
// that guard it.
bool IsGuardable(std::string_view cell, std::size_t& nQuotes)
{
    // For "''=1" this is 2, the index of the '='. A cell that is empty or all quotes gives npos
    // and needs no guard, so callers must look at the result before they use nQuotes.
    nQuotes = cell.find_first_not_of('\'');
    if (nQuotes == std::string_view::npos || std::string_view("=+-@\t\r").find(cell[nQuotes]) == std::string_view::npos)
        return false;
    // A whole number as the program writes them ("-12", never "-012" nor "+12")
    // is a number to a spreadsheet too, and comes back the same.
    const std::string_view rest = cell.substr(nQuotes + 1);
    // "-12" passes as a number; "-", "-0", "-012" and "-1+2" do not, and are guarded.
    const bool bNumber = cell[nQuotes] == '-' && !rest.empty() && rest.front() != '0' &&
                         rest.find_first_not_of("0123456789") == std::string_view::npos;
    // The exception for numbers holds without quotes alone. The text "'-12" must count as
    // guardable and go out as "''-12"; left as it is, it would lose its own quote on the way in
    // and come back as "-12".
    return !(nQuotes == 0 && bNumber);
}
} // namespace

void EscapeFormula(std::string& strCell)
{
    std::size_t nQuotes = 0;
    // "=1+1" becomes "'=1+1", and "'=1+1" becomes "''=1+1". One quote is added whatever the count,
    // so taking one off restores the text.
    if (IsGuardable(strCell, nQuotes))
        strCell.insert(strCell.begin(), '\'');
}

std::string_view UnescapeFormula(std::string_view cell)
{
    std::size_t nQuotes = 0;
    // A formula character without a quote before it, as in a cell typed by hand, is left alone.
    // The result is a view into the caller's text and is valid no longer than that text.
    if (IsGuardable(cell, nQuotes) && nQuotes > 0)
        cell.remove_prefix(1);
    return cell;
}
