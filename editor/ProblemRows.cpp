#include "ProblemRows.h"

#include <algorithm>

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
    row.pRecord = found.pRecord;
    row.nText = m_strTexts.size();
    row.nLine = problem.nLine;
    row.nFile = FileIndex(problem.strFile);
    row.kind = problem.kind;
    row.record = found.record;
    row.bLosesData = problem.bLosesData;
    row.bOnDisk = bOnDisk;
    m_strTexts.append(problem.Text()).push_back('\0');
    m_arrRows.push_back(row);
}

void CProblemRows::Add(const CProblemRows& other, std::size_t i, bool bOnDisk)
{
    CRow row = other.m_arrRows[i];
    row.nText = m_strTexts.size();
    row.nFile = FileIndex(other.File(i));
    row.bOnDisk = bOnDisk;
    m_strTexts.append(other.Text(i)).push_back('\0');
    m_arrRows.push_back(row);
}

void CProblemRows::Shrink()
{
    m_arrRows.shrink_to_fit();
    m_strTexts.shrink_to_fit();
}

std::string_view CProblemRows::Text(std::size_t i) const
{
    return std::string_view(m_strTexts.c_str() + m_arrRows[i].nText);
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
    return sizeof(*this) + m_arrRows.capacity() * sizeof(CRow) + m_strTexts.capacity();
}
