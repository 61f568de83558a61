#include "CsvImporter.h"

#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "CsvReader.h"
#include "Edit.h"
#include "Global.h"
#include "MessageCatalog.h"
#include "NameIndex.h"
#include "StringMap.h"
#include "Text.h"
#include "UndoHistory.h"

class CCsvImporter::CTable
{
public:
    virtual ~CTable() = default;
    virtual bool Check(std::string_view text) = 0;
    // Adds what it did to the counts.
    virtual void Apply(int& nChanged, int& nAdded, int& nUnchanged) = 0;

    // The first problems found, one line each; the others are only counted, so that
    // a table of bad rows takes no more memory for them than for the rows.
    void AddProblem(std::string strLine)
    {
        if (m_nProblems++ < m_nMostListed)
            m_arrProblems.push_back(std::move(strLine));
    }
    // Once every row is checked: a last line says how many were not listed.
    void CountUnlisted(const std::string& strFile)
    {
        if (m_nProblems > m_arrProblems.size())
            m_arrProblems.push_back(strFile + ": " +
                                    Say(EMessage::CsvNotListed, m_nProblems - m_arrProblems.size(), m_nMostListed));
    }

    std::size_t m_nMostListed = 0;
    std::size_t m_nProblems = 0;
    std::vector<std::string> m_arrProblems;
};

namespace
{
// The argument is never read: its type alone picks the overload, which lets RegistryOf find a
// registry from a template parameter.
std::vector<std::unique_ptr<CGeneral>>& Registry(const CGeneral*)
{
    return g_Generals;
}
std::vector<std::unique_ptr<CCity>>& Registry(const CCity*)
{
    return g_Cities;
}
std::vector<std::unique_ptr<CKing>>& Registry(const CKing*)
{
    return g_Kings;
}
std::vector<std::unique_ptr<CPath>>& Registry(const CPath*)
{
    return g_Paths;
}

template <typename T>
std::vector<std::unique_ptr<T>>& RegistryOf()
{
    return Registry(static_cast<const T*>(nullptr));
}

// Paths are matched by number, so the name index, the column "new_name" and the name checks are
// left out for them.
template <typename T>
constexpr bool HAS_NAME = !std::is_same_v<T, CPath>;
// Rows that match no record add one of these kinds.
template <typename T>
constexpr bool CAN_ADD = std::is_same_v<T, CGeneral> || std::is_same_v<T, CCity>;

template <typename T>
class CRecordTable : public CCsvImporter::CTable
{
public:
    CRecordTable(ECsvKind kind, std::string strFile) : m_kind(kind), m_strFile(std::move(strFile)) {}

    bool Check(std::string_view text) override
    {
        CheckTable(text);
        CountUnlisted(m_strFile);
        return m_nProblems == 0;
    }

    void Apply(int& nChanged, int& nAdded, int& nUnchanged) override
    {
        // The rows' names were compared with each other and with the records' as
        // the table has them all, so that two rows may swap names; a lord and the
        // general he is are paired as they stood before any row changed.
        bool bAny = false;
        nUnchanged += m_nUnchangedRows;
        m_nUnchangedRows = 0;
        for (const auto& [pGeneral, pKing] : m_arrLordRenames)
        {
            if constexpr (std::is_same_v<T, CGeneral>)
                Rename(*pKing, FindRow(pGeneral)->edited.m_szName);
            else if constexpr (std::is_same_v<T, CKing>)
                Rename(*pGeneral, FindRow(pKing)->edited.m_szName);
        }
        for (CRow& row : m_arrRows)
        {
            if (!row.pRecord)
                continue;
            if (row.edited == *row.pRecord)
                ++nUnchanged;
            else if (SetRecord(*row.pRecord, row.edited, nullptr, ENamesake::Checked) == EEditRefusal::None)
            {
                ++nChanged;
                bAny = true;
            }
        }
        for (CRow& row : m_arrRows)
        {
            if (row.pRecord || !AddRecord(std::make_unique<T>(std::move(row.edited))))
                continue;
            ++nAdded;
            bAny = true;
        }
        if (bAny && (std::is_same_v<T, CGeneral> || std::is_same_v<T, CCity>))
            CollectCityGenerals();
        m_arrRows.clear();
    }

private:
    void CheckTable(std::string_view text)
    {
        CCsvReader reader(text);
        std::vector<std::string> arrFields;
        if (!reader.NextRecord(arrFields))
        {
            if (!reader.Error().empty())
                Problem(reader.Line(), reader.Error());
            else
                AddProblem(m_strFile + ": " + Say(EMessage::CsvNoHeader));
            return;
        }
        if (!ReadHeader(reader.Line(), arrFields))
            return;

        IndexRecords();
        while (reader.NextRecord(arrFields))
            CheckRow(reader.Line(), arrFields);
        if (!reader.Error().empty())
            Problem(reader.Line(), reader.Error());
        if (m_nLongRows > 0)
            Problem(m_nFirstLongLine, m_nLongRows == 1 ? Say(EMessage::CsvLongRow, m_nFields)
                                                       : Say(EMessage::CsvLongRows, m_nLongRows, m_nFields));
        CheckNames();
    }

    // A checked row waiting for Apply. The edited member is a whole record, not a list of changes,
    // so it can be compared with the record and assigned to it in one step.
    struct CRow
    {
        int nLine = 0;
        T* pRecord = nullptr; // none for a record to add
        T edited;
        bool bNamed = false;  // the row gives the record a name of its own (new, or renamed)
    };

    void Problem(int nLine, const std::string& strText)
    {
        AddProblem(m_strFile + ":" + std::to_string(nLine) + ": " + strText);
    }

    void ColumnProblem(int nLine, const char* pszColumn, const std::string& strText)
    {
        Problem(nLine, Say(EMessage::CsvInColumn, pszColumn, strText));
    }

    std::string Word() const { return CsvRecordWord(m_kind); }

    bool ReadHeader(int nLine, std::vector<std::string> arrNames)
    {
        // Spreadsheets may add empty columns at the end.
        while (!arrNames.empty() && arrNames.back().empty())
            arrNames.pop_back();
        const std::vector<CCsvColumn<T>>& arrColumns = CsvColumns<T>();
        m_arrFieldOf.assign(arrColumns.size(), -1);
        const std::size_t nProblems = m_nProblems;
        for (std::size_t i = 0; i < arrNames.size(); ++i)
        {
            const std::string& strName = arrNames[i];
            int* pnField = nullptr;
            for (std::size_t c = 0; c < arrColumns.size(); ++c)
            {
                if (strName == arrColumns[c].pszName)
                    pnField = &m_arrFieldOf[c];
            }
            if (HAS_NAME<T> && strName == CSV_NEW_NAME)
                pnField = &m_nNewNameField;
            if (!pnField)
            {
                if (strName.empty())
                    Problem(nLine, Say(EMessage::CsvColumnWithoutName, i + 1));
                else
                    Problem(nLine, Say(EMessage::CsvColumnUnknown, strName, CsvRecordsWord(m_kind)));
            }
            else if (*pnField >= 0)
                Problem(nLine, Say(EMessage::CsvColumnTwice, strName));
            else
                *pnField = static_cast<int>(i);
        }
        // A table of some columns changes those alone (a spreadsheet kept to what
        // the user edits); the first one finds the records.
        if (m_arrFieldOf[0] < 0)
            Problem(nLine, Say(EMessage::CsvColumnMissing, arrColumns[0].pszName));
        for (std::size_t c = 1; c < arrColumns.size(); ++c)
        {
            if (m_arrFieldOf[c] < 0)
                m_arrMissing.push_back(arrColumns[c].pszName);
        }
        m_nFields = arrNames.size();
        return m_nProblems == nProblems;
    }

    void IndexRecords()
    {
        if constexpr (HAS_NAME<T>)
        {
            const auto& registry = RegistryOf<T>();
            m_names = CNameIndex(registry.size());
            m_arrNameEntries.reserve(registry.size());
            for (const auto& pRecord : registry)
                Entry(pRecord->m_szName).Add(pRecord.get());
        }
    }

    void CheckRow(int nLine, std::vector<std::string>& arrFields)
    {
        for (std::string& strField : arrFields)
            strField.erase(0, strField.size() - UnescapeFormula(strField).size());
        // Rows with nothing in them, and empty fields past the header's columns, are
        // what spreadsheets leave.
        while (arrFields.size() > m_nFields && arrFields.back().empty())
            arrFields.pop_back();
        if (arrFields.size() > m_nFields)
        {
            // Said once for the table (see CheckTable): a spreadsheet that split the
            // lists at their semicolons makes every such row too long.
            if (m_nLongRows++ == 0)
                m_nFirstLongLine = nLine;
            return;
        }
        bool bEmpty = true;
        for (const std::string& strField : arrFields)
            bEmpty = bEmpty && strField.empty();
        if (bEmpty)
            return;
        arrFields.resize(m_nFields);

        const std::size_t nProblems = m_nProblems;
        const std::vector<CCsvColumn<T>>& arrColumns = CsvColumns<T>();
        CRow row;
        row.nLine = nLine;
        if (!MatchRow(row, arrFields[static_cast<std::size_t>(m_arrFieldOf[0])]))
            return;
        if (row.pRecord)
            row.edited = *row.pRecord;
        else if (!m_arrMissing.empty())
        {
            ColumnProblem(nLine, arrColumns[0].pszName,
                          m_arrMissing.size() == 1
                              ? Say(EMessage::CsvNewNeedsColumn, Word(), m_arrMissing.front())
                              : Say(EMessage::CsvNewNeedsColumns, Word(), m_arrMissing.front(), m_arrMissing.size() - 1));
            return;
        }
        // A row may not rename: its name only finds the record, unless it adds one.
        for (std::size_t c = row.pRecord ? 1 : 0; c < arrColumns.size(); ++c)
        {
            if (m_arrFieldOf[c] < 0)
                continue;
            std::string strError;
            if (!arrColumns[c].Read(row.edited, arrFields[static_cast<std::size_t>(m_arrFieldOf[c])], m_lookups,
                                      strError))
                ColumnProblem(nLine, arrColumns[c].pszName, strError);
        }
        if constexpr (HAS_NAME<T>)
        {
            row.bNamed = !row.pRecord;
            if (m_nNewNameField >= 0)
                ReadNewName(row, arrFields[static_cast<std::size_t>(m_nNewNameField)]);
        }
        if constexpr (std::is_same_v<T, CGeneral>)
        {
            // As loading reads it: without a lord of his own a general serves the
            // lord of his name, and a name kept for his LoyalKing stays.
            if (!row.edited.m_pLoyalKing)
                row.edited.m_pLoyalKing = m_lookups.King(row.edited.m_szName);
            row.edited.m_pPrev = row.pRecord ? row.pRecord->m_pPrev : nullptr;
            row.edited.m_pNext = row.pRecord ? row.pRecord->m_pNext : nullptr;
        }
        if constexpr (std::is_same_v<T, CCity>)
            row.edited.UpdateIconRect();
        if (m_nProblems != nProblems)
            return;
        // A row that changes nothing of its record plays no part in the checks of
        // names nor in the import: it is counted, not kept. A table of a huge
        // scenario then holds only the rows that change something, not a copy of
        // every record.
        if (row.pRecord && !row.bNamed && row.edited == *row.pRecord)
        {
            ++m_nUnchangedRows;
            return;
        }
        m_arrRows.push_back(std::move(row));
    }

    // Finds the record of the row's key, or none for a row that adds one; false when
    // the key is wrong.
    bool MatchRow(CRow& row, const std::string& strKey)
    {
        const char* pszKey = CsvColumns<T>()[0].pszName;
        if constexpr (!HAS_NAME<T>)
        {
            const std::string_view key = TrimWhite(strKey);
            const auto& registry = RegistryOf<T>();
            const int nNumber = ParseInt(key);
            if (!IsWholeInt(key) || key.size() != strKey.size() || nNumber < 1 ||
                static_cast<std::size_t>(nNumber) > registry.size())
            {
                ColumnProblem(row.nLine, pszKey, Say(EMessage::CsvNamesNo, strKey, Word()));
                return false;
            }
            const auto [it, bNew] = m_mapPathLines.emplace(nNumber, row.nLine);
            if (!bNew)
            {
                ColumnProblem(row.nLine, pszKey, Say(EMessage::CsvAlreadyOnLine, strKey, it->second));
                return false;
            }
            row.pRecord = registry[static_cast<std::size_t>(nNumber - 1)].get();
            return true;
        }
        else
        {
            std::string strName, strError;
            if (!ReadCsvName<T>(strKey, strName, strError))
            {
                ColumnProblem(row.nLine, pszKey, strError);
                return false;
            }
            CNameEntry& entry = Entry(strName);
            const std::size_t nOccurrence = entry.nRows++;
            if (nOccurrence == 0)
                entry.nFirstLine = row.nLine;
            if (T* pRecord = entry.Record(nOccurrence))
            {
                row.pRecord = pRecord;
                return true;
            }
            if (nOccurrence > 0)
            {
                ColumnProblem(row.nLine, pszKey, Say(EMessage::CsvAlreadyOnLine, strKey, entry.nFirstLine));
                return false;
            }
            if (!CAN_ADD<T>)
            {
                ColumnProblem(row.nLine, pszKey, Say(EMessage::CsvNamesNo, strKey, Word()));
                return false;
            }
            if (strName.empty())
            {
                ColumnProblem(row.nLine, pszKey, Say(EMessage::CsvNewNeedsName, Word()));
                return false;
            }
            return true;
        }
    }

    void ReadNewName(CRow& row, const std::string& strField)
    {
        if (strField.empty())
            return;
        if (!row.pRecord)
        {
            ColumnProblem(row.nLine, CSV_NEW_NAME, Say(EMessage::CsvNewNameFrom, Word(), CsvColumns<T>()[0].pszName));
            return;
        }
        std::string strError;
        if (!CsvColumns<T>()[0].Read(row.edited, strField, m_lookups, strError))
        {
            ColumnProblem(row.nLine, CSV_NEW_NAME, strError);
            return;
        }
        row.bNamed = std::strcmp(row.edited.m_szName, row.pRecord->m_szName) != 0;
    }

    // A name a row gives must be no other record's, once every row is in; and a lord
    // renamed with the general he is must not take another's name either.
    void CheckNames()
    {
        if constexpr (HAS_NAME<T>)
        {
            std::unordered_map<const T*, const CRow*> mapNamed;
            for (const CRow& row : m_arrRows)
            {
                if (row.bNamed && row.pRecord)
                    mapNamed.emplace(row.pRecord, &row);
            }
            bool bAdds = false;
            for (const CRow& row : m_arrRows)
                bAdds = bAdds || !row.pRecord;
            if (mapNamed.empty() && !bAdds)
                return;

            std::unordered_map<std::string, int> mapCounts;
            for (const auto& pRecord : RegistryOf<T>())
            {
                const auto it = mapNamed.find(pRecord.get());
                ++mapCounts[FoldName(it == mapNamed.end() ? pRecord->m_szName : it->second->edited.m_szName)];
            }
            for (const CRow& row : m_arrRows)
            {
                if (!row.pRecord)
                    ++mapCounts[FoldName(row.edited.m_szName)];
            }
            for (const CRow& row : m_arrRows)
            {
                if (!row.bNamed)
                    continue;
                const char* pszColumn = row.pRecord ? CSV_NEW_NAME : CsvColumns<T>()[0].pszName;
                const std::string strName = Big5ToUtf8Exact(row.edited.m_szName);
                if (mapCounts[FoldName(row.edited.m_szName)] > 1)
                    ColumnProblem(row.nLine, pszColumn,
                                  Say(EMessage::ValueRefused, strName, EditRefusalText(EEditRefusal::NameTaken, Word())));
                else
                    CheckLordRename(row, strName);
            }
        }
    }

    // A lord and the general he is keep one name, which no other lord or general
    // may have; a general takes no lord's name but his own.
    void CheckLordRename(const CRow& row, const std::string& strName)
    {
        if constexpr (std::is_same_v<T, CGeneral>)
        {
            CKing* pOwnLord = row.pRecord ? LordOf(*row.pRecord) : nullptr;
            const CKing* pOther = m_lookups.King(row.edited.m_szName);
            if (pOther && pOther != pOwnLord)
                NameProblem(row, strName, pOwnLord ? EEditRefusal::NameTaken : EEditRefusal::NameOfLord,
                            EMessage::WordLord);
            else if (pOwnLord)
                m_arrLordRenames.emplace_back(row.pRecord, pOwnLord);
        }
        else if constexpr (std::is_same_v<T, CKing>)
        {
            if (!row.pRecord)
                return;
            CGeneral* pGeneral = m_lookups.General(row.pRecord->m_szName);
            CGeneral* pOwn = pGeneral && pGeneral->m_pLoyalKing == row.pRecord ? pGeneral : nullptr;
            const CGeneral* pOther = m_lookups.General(row.edited.m_szName);
            // Without a general of his own, a general serving him may be named so.
            if (pOther && pOther != pOwn && (pOwn || pOther->m_pLoyalKing != row.pRecord))
                NameProblem(row, strName, EEditRefusal::NameOfGeneral, EMessage::WordGeneral);
            else if (pOwn)
                m_arrLordRenames.emplace_back(pOwn, row.pRecord);
        }
    }

    void NameProblem(const CRow& row, const std::string& strName, EEditRefusal reason, EMessage word)
    {
        ColumnProblem(row.nLine, row.pRecord ? CSV_NEW_NAME : CsvColumns<T>()[0].pszName,
                      Say(EMessage::ValueRefused, strName, EditRefusalText(reason, Say(word))));
    }

    const CRow* FindRow(const T* pRecord) const
    {
        for (const CRow& row : m_arrRows)
        {
            if (row.pRecord == pRecord)
                return &row;
        }
        return nullptr;
    }

    // The other of a lord and his own general takes the row's new name with it.
    template <typename R>
    static void Rename(R& record, const char* pszName)
    {
        R edited = record;
        StoreName(edited.m_szName, pszName);
        SetRecord(record, edited, nullptr, ENamesake::Checked);
    }

    static bool AddRecord(std::unique_ptr<T> pRecord)
    {
        if constexpr (std::is_same_v<T, CGeneral>)
            return AddGeneral(std::move(pRecord), nullptr, ENamesake::Checked) != nullptr;
        else if constexpr (std::is_same_v<T, CCity>)
            return AddCity(std::move(pRecord), nullptr, ENamesake::Checked) != nullptr;
        else
            return false;
    }

    ECsvKind m_kind;
    std::string m_strFile;
    const CCsvLookups m_lookups;
    std::vector<int> m_arrFieldOf; // by column, the field that holds it
    int m_nNewNameField = -1;
    std::size_t m_nFields = 0;
    // The columns the table lacks, which its rows leave as the records have them.
    std::vector<const char*> m_arrMissing;
    // Rows longer than the header, and the first of them.
    int m_nLongRows = 0;
    int m_nFirstLongLine = 0;
    // The records of each name, and the rows that name them. Most names are one
    // record's: only a name of several has a list.
    struct CNameEntry
    {
        T* pFirst = nullptr;
        std::vector<T*> arrOthers;
        std::size_t nRows = 0;
        int nFirstLine = 0;

        void Add(T* pRecord)
        {
            if (!pFirst)
                pFirst = pRecord;
            else
                arrOthers.push_back(pRecord);
        }
        // The record the name's nth row matches, or none.
        T* Record(std::size_t n) const
        {
            if (n == 0)
                return pFirst;
            return n - 1 < arrOthers.size() ? arrOthers[n - 1] : nullptr;
        }
    };
    CNameEntry& Entry(std::string_view name)
    {
        const std::uint32_t n = m_names.Add(name);
        if (n == m_arrNameEntries.size())
            m_arrNameEntries.emplace_back();
        return m_arrNameEntries[n];
    }
    CNameIndex m_names;
    std::vector<CNameEntry> m_arrNameEntries; // by the number of their name
    std::unordered_map<int, int> m_mapPathLines; // the first line of each path number
    std::vector<CRow> m_arrRows;
    int m_nUnchangedRows = 0; // rows that change nothing, which m_arrRows leaves out
    // Each lord renamed with the general he is, as they were paired before the rows.
    std::vector<std::pair<CGeneral*, CKing*>> m_arrLordRenames;
};
} // namespace

CCsvImporter::CCsvImporter(ECsvKind kind, std::string strFile, std::size_t nMostListed)
{
    switch (kind)
    {
    case ECsvKind::Generals:
        m_pTable = std::make_unique<CRecordTable<CGeneral>>(kind, std::move(strFile));
        break;
    case ECsvKind::Cities:
        m_pTable = std::make_unique<CRecordTable<CCity>>(kind, std::move(strFile));
        break;
    case ECsvKind::Lords:
        m_pTable = std::make_unique<CRecordTable<CKing>>(kind, std::move(strFile));
        break;
    case ECsvKind::Paths:
        m_pTable = std::make_unique<CRecordTable<CPath>>(kind, std::move(strFile));
        break;
    }
    m_pTable->m_nMostListed = nMostListed;
}

// Defined here because unique_ptr needs the complete CTable to delete it, and the header only
// declares that class.
CCsvImporter::~CCsvImporter() = default;

bool CCsvImporter::Check(std::string_view text)
{
    return m_pTable->Check(text);
}

const std::vector<std::string>& CCsvImporter::Problems() const
{
    return m_pTable->m_arrProblems;
}

void CCsvImporter::Apply()
{
    m_pTable->Apply(m_nChanged, m_nAdded, m_nUnchanged);
}

std::string CCsvImporter::Summary() const
{
    return Say(EMessage::ImportSummary, m_nChanged, m_nAdded, m_nUnchanged);
}
