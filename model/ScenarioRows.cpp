#include "ScenarioRows.h"

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "Global.h"
#include "StringMap.h"
#include "Text.h"

namespace
{
constexpr std::size_t SAMPLE_RECORDS = 256;

// The name a path's end is written with in the file: its city's, else the name
// the file gave it.
std::string_view EndName(const CCity* pCity, const CUnresolvedNames& unresolved, int nRef)
{
    return pCity ? std::string_view(pCity->m_szName) : unresolved.Get(nRef);
}

template <typename T>
std::string KeyOf(const T& record)
{
    return FoldName(record.m_szName);
}
template <>
std::string KeyOf(const CPath& path)
{
    std::string strKey = FoldName(EndName(path.m_pStart, path.m_unresolved, CPath::REF_START));
    strKey += '\0';
    strKey += FoldName(EndName(path.m_pEnd, path.m_unresolved, CPath::REF_END));
    return strKey;
}
} // namespace

CRecordRows::CRecordRows(ECsvKind kind) : m_kind(kind)
{
    const auto setNames = [this](const auto& arrColumns) {
        for (std::size_t i = m_nFirstColumn; i < arrColumns.size(); ++i)
            m_arrFieldNames.push_back(arrColumns[i].pszName);
    };
    switch (kind)
    {
    case ECsvKind::Generals:
        setNames(CsvColumns<CGeneral>());
        break;
    case ECsvKind::Cities:
        setNames(CsvColumns<CCity>());
        break;
    case ECsvKind::Lords:
        setNames(CsvColumns<CKing>());
        break;
    case ECsvKind::Paths:
        // A path's number is only its place in the file.
        m_nFirstColumn = 1;
        setNames(CsvColumns<CPath>());
        break;
    }
}

std::size_t CRecordRows::FindField(std::string_view name) const
{
    for (std::size_t i = 0; i < m_arrFieldNames.size(); ++i)
    {
        if (name == m_arrFieldNames[i])
            return i;
    }
    return m_arrFieldNames.size();
}

std::string_view CRecordRows::Field(std::size_t nRecord, std::size_t nField) const
{
    const std::size_t nAt = nRecord * FieldCount() + nField;
    const std::size_t nBegin = nAt == 0 ? 0 : m_arrEnds[nAt - 1];
    return std::string_view(m_strText).substr(nBegin, m_arrEnds[nAt] - nBegin);
}

std::string CRecordRows::Name(std::size_t nRecord) const
{
    if (m_kind != ECsvKind::Paths)
        return std::string(Field(nRecord, 0));
    return std::string(Field(nRecord, 0)) + " - " + std::string(Field(nRecord, 1));
}

void CRecordRows::EndField()
{
    // Fields are found by 32-bit offsets, which halves their memory; a kind's text
    // of 4 GiB is far beyond any scenario.
    if (m_strText.size() > UINT32_MAX)
        throw std::length_error("too many records to compare");
    m_arrEnds.push_back(static_cast<std::uint32_t>(m_strText.size()));
}

void CRecordRows::Append(const std::vector<std::string_view>& arrFields, std::string strKey)
{
    for (const std::string_view field : arrFields)
    {
        m_strText += field;
        EndField();
    }
    m_arrKeys.push_back(std::move(strKey));
}

template <typename T>
void CRecordRows::TakeRecords(const std::vector<std::unique_ptr<T>>& registry)
{
    const std::vector<CCsvColumn<T>>& arrColumns = CsvColumns<T>();
    m_arrEnds.reserve(registry.size() * FieldCount());
    m_arrKeys.reserve(registry.size());
    for (std::size_t nIndex = 0; nIndex < registry.size(); ++nIndex)
    {
        for (std::size_t i = m_nFirstColumn; i < arrColumns.size(); ++i)
        {
            arrColumns[i].Write(*registry[nIndex], static_cast<int>(nIndex), m_strText);
            EndField();
        }
        m_arrKeys.push_back(KeyOf(*registry[nIndex]));
        // Room for the rest as the first records measure them, and a little more, so
        // that a big scenario's text is not made twice as large as it needs by
        // doubling while the scenario itself still takes its memory.
        if (nIndex + 1 == SAMPLE_RECORDS && registry.size() > 2 * SAMPLE_RECORDS)
            m_strText.reserve(m_strText.size() / SAMPLE_RECORDS * registry.size() * 9 / 8);
    }
}

CRecordRows CRecordRows::Take(ECsvKind kind)
{
    CRecordRows rows(kind);
    switch (kind)
    {
    case ECsvKind::Generals:
        rows.TakeRecords(g_Generals);
        break;
    case ECsvKind::Cities:
        rows.TakeRecords(g_Cities);
        break;
    case ECsvKind::Lords:
        rows.TakeRecords(g_Kings);
        break;
    case ECsvKind::Paths:
        rows.TakeRecords(g_Paths);
        break;
    }
    return rows;
}

CScenarioRows CScenarioRows::Take()
{
    CScenarioRows rows;
    for (const ECsvKind kind : CSV_KINDS)
        rows[kind] = CRecordRows::Take(kind);
    return rows;
}

bool TakeScenarioRows(const std::string& strPath, CScenarioRows& rows, int* pnError)
{
    int nError = 0;
    const bool bRead = LoadScenario(strPath.c_str(), &nError);
    try
    {
        if (bRead)
            rows = CScenarioRows::Take();
    }
    catch (...)
    {
        DeleteAllRecords();
        throw;
    }
    DeleteAllRecords();
    if (pnError)
        *pnError = nError;
    return bRead;
}

bool TakeScenarioRows(const std::vector<std::string>& arrPaths, std::vector<CScenarioRows>& arrRows,
                      std::vector<int>& arrErrors)
{
    arrRows.assign(arrPaths.size(), CScenarioRows());
    arrErrors.assign(arrPaths.size(), 0);
    bool bRead = true;
    for (std::size_t i = 0; i < arrPaths.size(); ++i)
        bRead = TakeScenarioRows(arrPaths[i], arrRows[i], &arrErrors[i]) && bRead;
    return bRead;
}

bool TakeScenarioRowsAside(const std::string& strPath, CScenarioRows& rows, int* pnError)
{
    bool bRead = false;
    std::exception_ptr pException;
    // The registries are the thread's own: a thread of its own leaves the caller's
    // scenario as it is.
    std::thread thread([&] {
        try
        {
            bRead = TakeScenarioRows(strPath, rows, pnError);
        }
        catch (...)
        {
            pException = std::current_exception();
        }
    });
    thread.join();
    if (pException)
        std::rethrow_exception(pException);
    return bRead;
}
