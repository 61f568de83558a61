#include "ScenarioProblems.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "Global.h"
#include "IniText.h"
#include "Text.h"

const char* const SCENARIO_FILE = "Times1.ini";

namespace
{
template <typename T>
std::vector<std::string> FoldedNames(const std::vector<std::unique_ptr<T>>& registry)
{
    std::vector<std::string> arrNames;
    arrNames.reserve(registry.size());
    for (const auto& pRecord : registry)
        arrNames.push_back(FoldName(pRecord->m_szName));
    return arrNames;
}

// A section header: its line, and the record it opens (nIndex in its registry, or
// none when the record is not there).
struct CHeader
{
    int nLine;
    ERecordKind kind;
    std::size_t nIndex;
};

constexpr std::size_t NO_RECORD = static_cast<std::size_t>(-1);

// The lines of a text, each trimmed of white space, as the reader numbers them.
std::vector<std::string_view> TrimmedLines(std::string_view text)
{
    std::vector<std::string_view> arrLines;
    for (std::size_t nPos = 0; nPos < text.size();)
    {
        const std::size_t nEnd = std::min(text.find('\n', nPos), text.size());
        arrLines.push_back(TrimWhite(text.substr(nPos, nEnd - nPos)));
        nPos = nEnd + 1;
    }
    return arrLines;
}

// The NAME of the section whose header is line i.
std::string_view SectionName(const std::vector<std::string_view>& arrLines, std::size_t i)
{
    for (++i; i < arrLines.size() && (arrLines[i].empty() || arrLines[i][0] != '['); ++i)
    {
        std::string_view key, value;
        if (CIniText::SplitKeyLine(arrLines[i], key, value) && EqualNoCase(key, "NAME"))
            return value;
    }
    return {};
}
} // namespace

CScenarioSnapshot::CScenarioSnapshot(std::string* pBuffer)
    : m_strText(pBuffer ? std::move(*pBuffer) : std::string()), m_arrLords(RecordRefs(g_Kings)),
      m_arrCities(RecordRefs(g_Cities)), m_arrPaths(RecordRefs(g_Paths)),
      m_arrGenerals(RecordRefs(g_Generals))
{
    ScenarioText(m_strText);
}

CScenarioSnapshot::CScenarioSnapshot(const std::string& strPath)
    : m_strPath(strPath), m_arrLords(RecordRefs(g_Kings)), m_arrCities(RecordRefs(g_Cities)),
      m_arrGenerals(RecordRefs(g_Generals)), m_arrLordNames(FoldedNames(g_Kings)), m_arrCityNames(FoldedNames(g_Cities))
{
}

std::vector<CFoundProblem> CScenarioSnapshot::Check() const
{
    std::vector<CProblem> arrProblems;
    std::string strFileText;
    std::string strError;
    if (m_strPath.empty())
    {
        if (!CheckScenarioText(SCENARIO_FILE, m_strText, arrProblems, strError))
            return {};
    }
    else
    {
        if (!CheckScenario(m_strPath, arrProblems, strError))
            return {};
        for (CProblem& problem : arrProblems)
        {
            if (problem.strFile == m_strPath)
                problem.strFile = SCENARIO_FILE;
        }
    }
    // Only a problem of a line is about a record: a scenario that checks clean
    // needs its lines no more.
    const bool bLines = std::any_of(arrProblems.begin(), arrProblems.end(), [](const CProblem& problem) {
        return problem.strFile == SCENARIO_FILE && problem.nLine > 0;
    });
    if (bLines && !m_strPath.empty())
        ReadFileBytes(m_strPath.c_str(), strFileText);
    const std::vector<std::string_view> arrLines =
        bLines ? TrimmedLines(m_strPath.empty() ? m_strText : strFileText) : std::vector<std::string_view>();

    // The text a save would write has a section for each record, in registry
    // order. In a file, a lord or city is found by its name (the second of a
    // name being the second record of it), a general by his place among the
    // sections; paths, which the loader may drop, are not found.
    std::vector<CHeader> arrHeaders;
    std::size_t anCount[5] = {};
    std::unordered_map<std::string, std::size_t> amapSeen[2]; // lords' and cities' names so far
    for (std::size_t i = 0; i < arrLines.size(); ++i)
    {
        const std::string_view line = arrLines[i];
        if (line.empty() || line[0] != '[')
            continue;
        ERecordKind kind = ERecordKind::None;
        const std::string strHeader = FoldName(line);
        if (strHeader.starts_with("[king"))
            kind = ERecordKind::Lord;
        else if (strHeader.starts_with("[city"))
            kind = ERecordKind::City;
        else if (strHeader.starts_with("[path"))
            kind = ERecordKind::Path;
        else if (strHeader == "[general]")
            kind = ERecordKind::General;
        std::size_t nIndex = anCount[static_cast<int>(kind)]++;
        if (!m_strPath.empty() && (kind == ERecordKind::Lord || kind == ERecordKind::City))
        {
            const bool bLord = kind == ERecordKind::Lord;
            const std::vector<std::string>& arrNames = bLord ? m_arrLordNames : m_arrCityNames;
            const std::string strName = FoldName(SectionName(arrLines, i));
            std::size_t nSeen = amapSeen[bLord ? 0 : 1][strName]++;
            nIndex = NO_RECORD;
            for (std::size_t k = 0; k < arrNames.size(); ++k)
            {
                if (arrNames[k] == strName && nSeen-- == 0)
                {
                    nIndex = k;
                    break;
                }
            }
        }
        else if (!m_strPath.empty() && kind == ERecordKind::Path)
            nIndex = NO_RECORD;
        arrHeaders.push_back({static_cast<int>(i + 1), kind, nIndex});
    }

    std::vector<CFoundProblem> arrFound;
    arrFound.reserve(arrProblems.size());
    for (CProblem& problem : arrProblems)
    {
        CFoundProblem found;
        if (problem.strFile == SCENARIO_FILE && problem.nLine > 0)
        {
            auto it = std::upper_bound(arrHeaders.begin(), arrHeaders.end(), problem.nLine,
                                       [](int n, const CHeader& header) { return n < header.nLine; });
            if (it != arrHeaders.begin())
            {
                const CHeader& header = *--it;
                const std::vector<CRecordRef>* pRecords = header.kind == ERecordKind::Lord   ? &m_arrLords
                                                     : header.kind == ERecordKind::City ? &m_arrCities
                                                     : header.kind == ERecordKind::Path ? &m_arrPaths
                                                     : header.kind == ERecordKind::General ? &m_arrGenerals
                                                                                                 : nullptr;
                if (pRecords && header.nIndex != NO_RECORD && header.nIndex < pRecords->size())
                    found.record = (*pRecords)[header.nIndex];
            }
        }
        found.problem = std::move(problem);
        arrFound.push_back(std::move(found));
    }
    return arrFound;
}

std::vector<std::string> LossesOf(const std::vector<CFoundProblem>& arrProblems)
{
    std::vector<std::string> arrLosses;
    for (const CFoundProblem& found : arrProblems)
    {
        if (found.problem.bLosesData)
            arrLosses.push_back(found.problem.Text());
    }
    std::sort(arrLosses.begin(), arrLosses.end());
    return arrLosses;
}
