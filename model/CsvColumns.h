#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Fields.h"
#include "NameIndex.h"

class CCity;
class CGeneral;
class CKing;
class CPath;

// The four kinds of record that go to and from CSV, and their names there.
enum class ECsvKind
{
    Generals,
    Cities,
    Lords,
    Paths,
};

// "generals", "cities", "lords", "paths" and back; false for any other word.
bool CsvKindFromName(std::string_view name, ECsvKind& kind);
// The kind's name: "generals", "cities", "lords", "paths".
const char* CsvKindName(ECsvKind kind);
// The word for one record of the kind ("general", "city", "lord", "path") and for
// several ("generals", ...), in the language of the messages.
std::string CsvRecordWord(ECsvKind kind);
std::string CsvRecordsWord(ECsvKind kind);

// The records of the scenario by name, as the loader finds them: the first of each
// name, letters compared without regard to ASCII case; an empty name finds none.
class CCsvLookups
{
public:
    CCsvLookups();
    CCity* City(std::string_view name) const;
    CKing* King(std::string_view name) const;
    CGeneral* General(std::string_view name) const;

    // Makes a reference to a name that names no record keep that name, as loading
    // keeps it, instead of being a mistake; each such name goes to parrKept, with the
    // kind of record it was to name.
    void KeepUnknownNames(std::vector<std::pair<ECsvKind, std::string>>* parrKept) { m_parrKept = parrKept; }
    // Whether a reference to the name keeps it (then it is listed); name is in Big5.
    bool KeepsUnknown(ECsvKind kind, std::string_view name) const;

private:
    std::vector<std::pair<ECsvKind, std::string>>* m_parrKept = nullptr;
    CRecordsByName<CCity> m_cities;
    CRecordsByName<CKing> m_kings;
    // Made when first asked: a scenario may hold hundreds of thousands of generals,
    // and only some tables refer to them.
    mutable std::unique_ptr<CRecordsByName<CGeneral>> m_pGenerals;
};

// One column of a kind's table: its field (Fields.h), how a record's value is
// written into a CSV field (UTF-8) and how a CSV field is read back into a record.
// Reading returns false with what is wrong with the CSV field in strError (without
// the column's name). The columns are the kind's fields, in their order.
template <typename T>
struct CCsvColumn
{
    const CField<T>* pField;
    const char* pszName;
    void (*fnWrite)(const CCsvColumn& column, const T& record, int nIndex, std::string& strField);
    bool (*fnRead)(const CCsvColumn& column, T& record, std::string_view field, const CCsvLookups& lookups,
                   std::string& strError);

    void Write(const T& record, int nIndex, std::string& strField) const { fnWrite(*this, record, nIndex, strField); }
    bool Read(T& record, std::string_view field, const CCsvLookups& lookups, std::string& strError) const
    {
        return fnRead(*this, record, field, lookups, strError);
    }
};

// The columns of each kind, in header order. The first is the key that matches a
// row to its record: the name, or for paths the path's number from 1.
template <typename T>
const std::vector<CCsvColumn<T>>& CsvColumns();

// The optional column that renames the record a row matches (not for paths).
constexpr const char CSV_NEW_NAME[] = "new_name";

// A name from a field, to match a row to its record: UTF-8 to Big5, within the
// record's limit; false with the reason in strError otherwise.
template <typename T>
bool ReadCsvName(std::string_view field, std::string& strBig5, std::string& strError);

// The field as a CSV record holds it: in quotes, with its quotes doubled, when it
// holds a comma, a quote or a line end, or begins or ends with a space.
void AppendCsvField(std::string& strLine, std::string_view field);

// A spreadsheet takes a cell that begins with =, +, -, @, a tab or a CR for a formula
// (a name "=1+1" would come back as "2"). Such a text is written with a ' before it,
// which spreadsheets keep and show as text; a number ("-12") stays as it is. A text
// that begins with ' before one of those gets one more ' too, so that every text
// comes back as it was: the file's and the clipboard's cells go through
// EscapeFormula on the way out and UnescapeFormula on the way in.
void EscapeFormula(std::string& strCell);
// The cell without the one ' that EscapeFormula put before it, if it has one.
std::string_view UnescapeFormula(std::string_view cell);
