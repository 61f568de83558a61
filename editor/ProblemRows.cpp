/*
 * Packs found problems into fixed-size rows plus two shared stores: one string of message values
 * and one list of file names. Rows hold offsets and indexes into these, so a row has meaning only
 * with its own list. Sentences are put together at each call, not stored.
 */
#include "ProblemRows.h"

#include <algorithm>

// Entries are only ever appended, so an index already in a row stays right.
std::uint16_t CProblemRows::FileIndex(const std::string& strFile)
{
    // A check names a handful of files: the scenario, the catalogs, pictures.
    auto it = std::find(m_arrFiles.begin(), m_arrFiles.end(), strFile);
    if (it != m_arrFiles.end())
        return static_cast<std::uint16_t>(it - m_arrFiles.begin());
    m_arrFiles.push_back(strFile);
    return static_cast<std::uint16_t>(m_arrFiles.size() - 1);
}

void CProblemRows::Add(const CFoundProblem& found, bool bOnDisk)
{
    const CProblem& problem = found.problem;
    CRow row;
    row.record = found.record;
    // Taken before the values are appended: after "ab" and "c" in an empty store, the next row
    // begins at 5.
    row.nValues = m_strValues.size();
    row.nLine = problem.nLine;
    row.nFile = FileIndex(problem.strFile);
    row.kind = problem.kind;
    row.message = problem.message;
    row.nValueCount = static_cast<std::uint8_t>(std::min<std::size_t>(problem.arrValues.size(), 255));
    row.bLosesData = problem.bLosesData;
    row.bOnDisk = bOnDisk;
    // Stops at the stored count, at most 255, so Values reads back exactly what was written.
    for (std::size_t k = 0; k < row.nValueCount; ++k)
        m_strValues.append(problem.arrValues[k]).push_back('\0');
    m_arrRows.push_back(row);
}

void CProblemRows::Add(const CProblemRows& other, std::size_t i, bool bOnDisk)
{
    CRow row = other.m_arrRows[i];
    // The copied offset and file index point into the other list's stores, so both are made anew
    // here.
    row.nValues = m_strValues.size();
    row.nFile = FileIndex(other.File(i));
    row.bOnDisk = bOnDisk;
    for (const std::string& strValue : other.Values(i))
        m_strValues.append(strValue).push_back('\0');
    m_arrRows.push_back(row);
}

void CProblemRows::Shrink()
{
    m_arrRows.shrink_to_fit();
    m_strValues.shrink_to_fit();
}

std::vector<std::string> CProblemRows::Values(std::size_t i) const
{
    std::vector<std::string> arrValues;
    arrValues.reserve(m_arrRows[i].nValueCount);
    const char* pszValue = m_strValues.c_str() + m_arrRows[i].nValues;
    for (std::size_t k = 0; k < m_arrRows[i].nValueCount; ++k)
    {
        arrValues.emplace_back(pszValue);
        // Steps over the NUL too; an empty value still takes one byte.
        pszValue += arrValues.back().size() + 1;
    }
    return arrValues;
}

std::string CProblemRows::Text(std::size_t i) const
{
    return Sentence(m_arrRows[i].message, Values(i), MessageLanguage());
}

std::string CProblemRows::CompilerLine(std::size_t i) const
{
    std::string strLine = File(i);
    if (m_arrRows[i].nLine > 0)
        strLine += ':' + std::to_string(m_arrRows[i].nLine);
    strLine += ": ";
    strLine += Text(i);
    return strLine;
}

std::size_t CProblemRows::Capacity() const
{
    // Counts reserved room, not just used; the file names' own heap memory is left out.
    return sizeof(*this) + m_arrRows.capacity() * sizeof(CRow) + m_strValues.capacity();
}
