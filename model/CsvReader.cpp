#include "CsvReader.h"

#include <array>

#include "MessageCatalog.h"

namespace
{
// The bytes that end a field not in quotes: a comma, a line end, and a quote,
// which may not stand inside one. Looked up: a big table is read byte by byte.
constexpr auto FIELD_END = [] {
    std::array<bool, 256> abEnd{};
    for (const unsigned char c : {',', '\r', '\n', '"'})
        abEnd[c] = true;
    return abEnd;
}();
} // namespace

CCsvReader::CCsvReader(std::string_view text) : m_text(text)
{
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
        m_nPos = 3;
}

bool CCsvReader::Fail(EMessage why)
{
    m_strError = Say(why);
    m_nPos = m_text.size();
    return false;
}

bool CCsvReader::NextRecord(std::vector<std::string>& arrFields)
{
    if (m_nPos >= m_text.size() || !m_strError.empty())
    {
        arrFields.clear();
        return false;
    }
    m_nLine = m_nNextLine;
    const std::size_t nSize = m_text.size();
    // The fields of the record before are filled again, so that a row's fields
    // keep the memory they had.
    std::size_t nFields = 0;
    while (true)
    {
        if (nFields == arrFields.size())
            arrFields.emplace_back();
        std::string& strField = arrFields[nFields++];
        strField.clear();
        if (m_nPos < nSize && m_text[m_nPos] == '"')
        {
            // Quoted: up to the quote that is not doubled.
            ++m_nPos;
            while (true)
            {
                const std::size_t nQuote = m_text.find('"', m_nPos);
                if (nQuote == std::string_view::npos)
                {
                    m_nLine = m_nNextLine;
                    return Fail(EMessage::CsvQuoteNotClosed);
                }
                const std::string_view part = m_text.substr(m_nPos, nQuote - m_nPos);
                for (char c : part)
                    m_nNextLine += c == '\n';
                strField += part;
                m_nPos = nQuote + 1;
                if (m_nPos < nSize && m_text[m_nPos] == '"')
                {
                    strField += '"';
                    ++m_nPos;
                    continue;
                }
                break;
            }
            if (m_nPos < nSize && m_text[m_nPos] != ',' && m_text[m_nPos] != '\r' && m_text[m_nPos] != '\n')
                return Fail(EMessage::CsvTextAfterQuote);
        }
        else
        {
            std::size_t nStop = m_nPos;
            while (nStop < nSize && !FIELD_END[static_cast<unsigned char>(m_text[nStop])])
                ++nStop;
            if (nStop < nSize && m_text[nStop] == '"')
                return Fail(EMessage::CsvQuoteInField);
            strField.assign(m_text.substr(m_nPos, nStop - m_nPos));
            m_nPos = nStop;
        }
        if (m_nPos < nSize && m_text[m_nPos] == ',')
        {
            ++m_nPos;
            continue;
        }
        arrFields.resize(nFields);
        if (m_nPos >= nSize)
            return true;
        // The record ends: CR LF, LF, or a CR alone.
        if (m_text[m_nPos++] == '\r' && m_nPos < nSize && m_text[m_nPos] == '\n')
            ++m_nPos;
        ++m_nNextLine;
        return true;
    }
}
