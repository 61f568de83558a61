#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class EMessage;

// Reads comma-separated values as RFC 4180 has them and spreadsheets write them:
// fields separated by commas, records by CR LF or LF; a field in double quotes may
// hold commas, line ends and quotes written twice. A byte order mark at the start
// is skipped. The text is taken as bytes; what they mean is the caller's business.
class CCsvReader
{
public:
    explicit CCsvReader(std::string_view text);

    // The next record's fields into arrFields. False at the end of the text, and on
    // a field it cannot read: then Error() says why and Line() where.
    bool NextRecord(std::vector<std::string>& arrFields);

    // The line (from 1) on which the last record read begins.
    int Line() const { return m_nLine; }
    // Empty unless the text is malformed at Line().
    const std::string& Error() const { return m_strError; }

private:
    bool Fail(EMessage why);

    std::string_view m_text;
    std::size_t m_nPos = 0;
    int m_nNextLine = 1;
    int m_nLine = 0;
    std::string m_strError;
};
