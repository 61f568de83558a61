#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ScenarioProblems.h"

// The problems a list shows, held in a few bytes a row: what the row draws (its
// icon, its record's name, its sentence in the user's language) is made from them
// when it is shown. A check of a big scenario can find a million problems, and a
// row as a widget item took kilobytes.
class CProblemRows
{
public:
    struct CRow
    {
        CRecordRef record;        // as in CFoundProblem
        std::size_t nValues = 0;  // where its message's values begin in the values
        std::int32_t nLine = 0;   // as in CProblem
        std::uint16_t nFile = 0;  // the file's place in the list of files
        std::uint8_t nValueCount = 0;
        EProblem kind = EProblem::UnknownName;
        EMessage message = EMessage::UnknownKey;
        bool bLosesData = false;
        // Found in the file on disk, which the editor has not read that way: it
        // lasts until a save writes the file again.
        bool bOnDisk = false;
    };

    void Add(const CFoundProblem& found, bool bOnDisk = false);
    // Row i of other, which may live in another list.
    void Add(const CProblemRows& other, std::size_t i, bool bOnDisk);
    // Gives back what was reserved beyond the rows.
    void Shrink();

    std::size_t size() const { return m_arrRows.size(); }
    bool empty() const { return m_arrRows.empty(); }
    const CRow& operator[](std::size_t i) const { return m_arrRows[i]; }
    std::vector<std::string> Values(std::size_t i) const;
    // What is wrong, in the user's language.
    std::string Text(std::size_t i) const;
    const std::string& File(std::size_t i) const { return m_arrFiles[m_arrRows[i].nFile]; }
    // Row i in the compiler's form, "FILE:LINE: text" ("FILE: text" for the whole file).
    std::string CompilerLine(std::size_t i) const;

    // The bytes the list holds, for the benchmarks.
    std::size_t Capacity() const;

private:
    std::uint16_t FileIndex(const std::string& strFile);

    std::vector<CRow> m_arrRows;
    // The values of the messages one after another, each ended by a NUL.
    std::string m_strValues;
    // The few files problems are in.
    std::vector<std::string> m_arrFiles;
};
