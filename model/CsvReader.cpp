/*
 * Splits CSV text into records, one for each call of NextRecord, by moving a single position
 * through a view of the caller's text, which must outlive the reader. Errors are final: Fail keeps
 * the reason and jumps to the end, so later calls return false.
 */
#include "CsvReader.h"

CCsvReader::CCsvReader(std::string_view text) : m_text(text)
{
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
        m_nPos = 3;
}

bool CCsvReader::Fail(const char* pszWhy)
{
    m_strError = pszWhy;
    m_nPos = m_text.size();
    return false;
}

bool CCsvReader::NextRecord(std::vector<std::string>& arrFields)
{
    arrFields.clear();
    if (m_nPos >= m_text.size() || !m_strError.empty())
        return false;
    m_nLine = m_nNextLine;
    const std::size_t nSize = m_text.size();
    while (true)
    {
        std::string& strField = arrFields.emplace_back();
        if (m_nPos < nSize && m_text[m_nPos] == '"')
        {
            // Quoted: up to the quote that is not doubled.
            ++m_nPos;
            while (true)
            {
                const std::size_t nQuote = m_text.find('"', m_nPos);
                if (nQuote == std::string_view::npos)
                {
                    // Reports the line of the last quote read, which may lie below the one where
                    // the record begins.
                    m_nLine = m_nNextLine;
                    return Fail("a quoted field is not closed");
                }
                const std::string_view part = m_text.substr(m_nPos, nQuote - m_nPos);
                // Line ends inside quotes count too, or later records would report lines too low.
                for (char c : part)
                    m_nNextLine += c == '\n';
                strField += part;
                m_nPos = nQuote + 1;
                // The field "a""b" comes out as a, one quote, b.
                if (m_nPos < nSize && m_text[m_nPos] == '"')
                {
                    strField += '"';
                    ++m_nPos;
                    continue;
                }
                break;
            }
            if (m_nPos < nSize && m_text[m_nPos] != ',' && m_text[m_nPos] != '\r' && m_text[m_nPos] != '\n')
                return Fail("text after the closing quote of a field");
        }
        else
        {
            const std::size_t nEnd = m_text.find_first_of(",\r\n\"", m_nPos);
            const std::size_t nStop = nEnd == std::string_view::npos ? nSize : nEnd;
            if (nStop < nSize && m_text[nStop] == '"')
                return Fail("a quote inside a field that does not begin with one");
            strField.assign(m_text.substr(m_nPos, nStop - m_nPos));
            m_nPos = nStop;
        }
        // The last record may lack a line end. After a final comma the loop runs once more, so
        // "a," gives two fields, the second empty.
        if (m_nPos >= nSize)
            return true;
        const char c = m_text[m_nPos++];
        if (c == ',')
            continue;
        // The record ends: CR LF, LF, or a CR alone.
        if (c == '\r' && m_nPos < nSize && m_text[m_nPos] == '\n')
            ++m_nPos;
        ++m_nNextLine;
        return true;
    }
}
