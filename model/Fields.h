#pragma once

#include <string>
#include <string_view>
#include <vector>

// Marks a label as a source text of the editor's translations (context "CField"),
// as Qt's macro of the same name does; the model itself uses no Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

class CCity;
class CGeneral;
class CKing;
class CPath;

// What a field holds, and so how every door reads and writes it.
enum class EFieldKind
{
    Name,      // the record's name (m_szName)
    Number,    // an int member
    Text,      // a Big5 text member, on one line of its own
    Reference, // a pointer to another record, written as its name
    Special,   // a field with a form of its own (face, status, POS, skills, points)
};

// One field of a kind of record, described once for the dialogs, the generals
// table and CSV: the key the scenario file writes it under, its CSV column, its
// column in the generals table (-1 for none), its label (simplified Chinese, the
// text the editor translates; none where no door shows it) and its member.
template <typename T>
struct CField
{
    const char* pszKey;
    const char* pszColumn;
    int nTableColumn;
    const char* pszLabel;
    EFieldKind kind;
    int T::* pnNumber = nullptr;
    std::string T::* pstrText = nullptr;
};

// The fields of each kind in CSV column order; the first is the key that matches a
// CSV row to its record (the name; for paths the path's number). Every key the
// scenario file keeps for the record is there, so that a record goes and comes
// back whole; keys the editor derives when it saves (SEQUENCE, a city's FLAGS, a
// path's Length) are not.
template <typename T>
const std::vector<CField<T>>& Fields();

// The field of the CSV column; none for a column the kind does not have.
template <typename T>
const CField<T>* FieldOfColumn(std::string_view column);

// The columns of the generals table, in order: each a field of the general.
constexpr int GENERAL_TABLE_COLUMNS = 20;
const CField<CGeneral>& GeneralTableField(int nColumn);
