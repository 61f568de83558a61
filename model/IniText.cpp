#include "IniText.h"

#include <cstdio>

#include "Text.h"

void CIniText::LoadText(const std::string& strText)
{
    m_arrLines.clear();
    m_arrLineNumbers.clear();
    m_nCurLine = 0;
    // The game reads its files in text mode: CR LF arrives as LF.
    std::string strData;
    strData.reserve(strText.size());
    for (std::size_t i = 0; i < strText.size(); ++i)
    {
        if (strText[i] == '\r' && i + 1 < strText.size() && strText[i + 1] == '\n')
            continue;
        strData += strText[i];
    }
    std::size_t nPos = 0;
    int nLineNumber = 1;
    while (nPos < strData.size())
    {
        // One piece ends after a LF or after INI_MAX_LINE bytes, whichever comes first.
        const std::size_t nEnd = strData.find('\n', nPos);
        std::size_t nNext = nEnd == std::string::npos ? strData.size() : nEnd + 1;
        if (nNext - nPos > INI_MAX_LINE)
            nNext = nPos + INI_MAX_LINE;
        std::string_view piece(strData.data() + nPos, nNext - nPos);
        // A line is a C string: a NUL byte ends it.
        piece = piece.substr(0, piece.find('\0'));
        m_arrLines.emplace_back(TrimWhite(piece));
        m_arrLineNumbers.push_back(nLineNumber);
        if (nEnd != std::string::npos && nNext == nEnd + 1)
            ++nLineNumber;
        nPos = nNext;
    }
}

bool CIniText::Load(const char* pszPath, int* pnError)
{
    m_arrLines.clear();
    m_arrLineNumbers.clear();
    m_nCurLine = 0;
    std::string strText;
    if (!ReadFileBytes(pszPath, strText, pnError))
        return false;
    LoadText(strText);
    return true;
}

int CIniText::FindSection(const char* pszName)
{
    const std::string strHeader = std::string("[") + pszName + "]";
    for (std::size_t i = static_cast<std::size_t>(m_nCurLine); i < m_arrLines.size(); ++i)
    {
        if (EqualNoCase(m_arrLines[i], strHeader))
        {
            m_nCurLine = static_cast<int>(i) + 1;
            return 1;
        }
    }
    return 0;
}

bool CIniText::SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value)
{
    const std::size_t nEq = line.find('=');
    if (nEq == std::string_view::npos)
        return false;
    key = TrimWhite(line.substr(0, nEq));
    value = line.substr(nEq + 1);
    return true;
}

int CIniText::FindKeyLine(const char* pszKey, std::string& strValue) const
{
    const std::string_view wanted = pszKey;
    for (std::size_t i = static_cast<std::size_t>(m_nCurLine); i < m_arrLines.size(); ++i)
    {
        const std::string& strLine = m_arrLines[i];
        if (strLine.empty())
            continue;
        if (strLine[0] == '[')
            break;
        std::string_view key, value;
        if (SplitKeyLine(strLine, key, value) && EqualNoCase(key, wanted))
        {
            strValue = value;
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string CIniText::GetValue(const char* pszKey, int* pnLine) const
{
    std::string strValue;
    const int nLine = FindKeyLine(pszKey, strValue);
    if (pnLine)
        *pnLine = nLine;
    return strValue;
}

std::string CIniText::ReadNextValue(const char* pszKey, int* pnLine)
{
    std::string strValue;
    const int nLine = FindKeyLine(pszKey, strValue);
    if (nLine >= 0)
        m_nCurLine = nLine + 1;
    if (pnLine)
        *pnLine = nLine;
    return strValue;
}
