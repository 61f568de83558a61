#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CsvColumns.h"

// Takes the rows of a CSV table (as ExportCsv writes it, or a spreadsheet saves it)
// into the records of one kind. A row is matched to its record by name, the n-th row
// of a name to the n-th record of it (paths by number); a row that matches none adds
// a general or a city, and is a mistake for a lord or a path. The column "new_name",
// when there, renames; references to the record follow it, and a lord and the
// general he is keep the same name. A table of only some columns (the first one,
// which finds the records, among them) changes only those; a row that adds a record
// needs them all.
//
// Every row is checked before anything changes: Check lists each problem as
// "FILE:LINE: what is wrong" and only when there is none may Apply make the changes.
// The list holds the first problems found, up to a number, and then one line that
// counts the others.
class CCsvImporter
{
public:
    // strFile names the table in the messages; nMostListed is the most problems
    // listed one by one.
    CCsvImporter(ECsvKind kind, std::string strFile, std::size_t nMostListed = SIZE_MAX);
    ~CCsvImporter();
    CCsvImporter(const CCsvImporter&) = delete;
    CCsvImporter& operator=(const CCsvImporter&) = delete;

    // Reads the table and checks every row against the registries, changing nothing.
    // True when every row is good.
    bool Check(std::string_view text);
    const std::vector<std::string>& Problems() const;

    // Makes the changes of the rows Check found good. Records of other kinds that
    // depend on them (the cities' lists of generals) follow.
    void Apply();

    // Rows by what Apply did with them, and the line that says so:
    // "12 changed, 3 added, 0 unchanged".
    int Changed() const { return m_nChanged; }
    int Added() const { return m_nAdded; }
    int Unchanged() const { return m_nUnchanged; }
    std::string Summary() const;

    class CTable;

private:
    std::unique_ptr<CTable> m_pTable;
    int m_nChanged = 0;
    int m_nAdded = 0;
    int m_nUnchanged = 0;
};
