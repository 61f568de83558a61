/*
 * Turns the changes found by comparing scenarios and the conflicts met in merging them into text.
 * A CRecordChange holds places, not names or values, so the old and new rows passed in must be the
 * very ones it was made from. A CConflict carries its own strings and needs no rows. Change texts
 * are appended to the caller's string, so a list is built with one call per change; conflict texts
 * are returned.
 */
#include "ScenarioDiffText.h"

#include "CsvColumns.h"
#include "MessageCatalog.h"

namespace
{
// An empty value would vanish from a line of text.
std::string Shown(std::string_view value)
{
    return value.empty() ? std::string("\"\"") : std::string(value);
}

// The change as the table of changes writes it, the same in every language.
const char* ChangeWord(EChange change)
{
    switch (change)
    {
    case EChange::Added:
        return "added";
    case EChange::Removed:
        return "removed";
    case EChange::Changed:
        break;
    }
    return "changed";
}

// A removed or changed record is read from old, an added one from now, since its nOld is
// NO_RECORD.
const CRecordRows& RowsOf(const CScenarioRows& old, const CScenarioRows& now, const CRecordChange& change)
{
    return change.nOld != NO_RECORD ? old[change.kind] : now[change.kind];
}

std::string RecordName(const CScenarioRows& old, const CScenarioRows& now, const CRecordChange& change)
{
    // The place must come from the same side as the rows: for an added record nOld is SIZE_MAX, no
    // valid place.
    return RowsOf(old, now, change).Name(change.nOld != NO_RECORD ? change.nOld : change.nNew);
}

void AppendCsvRow(std::string& strText, std::initializer_list<std::string_view> fields)
{
    bool bFirst = true;
    for (const std::string_view field : fields)
    {
        if (!bFirst)
            strText += ',';
        bFirst = false;
        // Names and values go out as export writes them, safe from spreadsheets.
        std::string strField(field);
        // The formula guard goes on the bare value first, so that AppendCsvField sees the text as
        // it will finally stand.
        EscapeFormula(strField);
        AppendCsvField(strText, strField);
    }
    strText += "\r\n";
}
} // namespace

void AppendChangeLines(std::string& strText, const CScenarioRows& old, const CScenarioRows& now,
                       const CRecordChange& change)
{
    const std::string strHead = std::string(CsvKindName(change.kind)) + " " + RecordName(old, now, change) + ": ";
    if (change.change != EChange::Changed)
    {
        strText += strHead + Say(change.change == EChange::Added ? EMessage::DiffAdded : EMessage::DiffRemoved) + "\n";
        return;
    }
    const CRecordRows& rowsOld = old[change.kind];
    const CRecordRows& rowsNew = now[change.kind];
    // The kind and name are repeated for each field, so two differing fields give two lines that
    // can each be read alone.
    for (const std::size_t nField : change.arrFields)
    {
        strText += strHead + rowsOld.FieldName(nField) + " " + Shown(rowsOld.Field(change.nOld, nField)) + " -> " +
                   Shown(rowsNew.Field(change.nNew, nField)) + "\n";
    }
}

void AppendChangeCsvHeader(std::string& strText)
{
    strText += "kind,name,change,field,old,new\r\n";
}

void AppendChangeCsvRows(std::string& strText, const CScenarioRows& old, const CScenarioRows& now,
                         const CRecordChange& change)
{
    const std::string strName = RecordName(old, now, change);
    if (change.change != EChange::Changed)
    {
        // The three empty fields keep the row at the six columns of the header.
        AppendCsvRow(strText, {CsvKindName(change.kind), strName, ChangeWord(change.change), "", "", ""});
        return;
    }
    const CRecordRows& rowsOld = old[change.kind];
    const CRecordRows& rowsNew = now[change.kind];
    for (const std::size_t nField : change.arrFields)
    {
        AppendCsvRow(strText, {CsvKindName(change.kind), strName, "changed", rowsOld.FieldName(nField),
                               rowsOld.Field(change.nOld, nField), rowsNew.Field(change.nNew, nField)});
    }
}

std::string ConflictLine(const CConflict& c)
{
    const std::string strHead = std::string(CsvKindName(c.kind)) + " " + c.strRecord + ": ";
    switch (c.conflict)
    {
    case EConflict::Field:
        // A record added on both sides has no base value, so its message takes two values instead
        // of three.
        return strHead + c.strField + ": " +
               (c.bInBase ? Say(EMessage::ConflictField, Shown(c.strOurs), Shown(c.strTheirs), Shown(c.strBase))
                          : Say(EMessage::ConflictFieldAdded, Shown(c.strOurs), Shown(c.strTheirs)));
    case EConflict::RemovedByOurs:
        return strHead + Say(EMessage::ConflictRemovedByOurs);
    case EConflict::RemovedByTheirs:
        return strHead + Say(EMessage::ConflictRemovedByTheirs);
    case EConflict::Reference:
        break;
    }
    // For a reference strOurs and strTheirs hold the same value, so one is enough.
    return strHead + c.strField + ": " + Say(EMessage::ConflictReference, c.strOurs);
}

std::string ConflictsNotWrittenLine(std::size_t nConflicts)
{
    // The singular message takes no number; 0 goes with the plural.
    return nConflicts == 1 ? Say(EMessage::ConflictNotWritten) : Say(EMessage::ConflictsNotWritten, nConflicts);
}

std::string ReferenceKeptLine(const CConflict& conflict)
{
    return Say(EMessage::ConflictReferenceKept, ConflictLine(conflict));
}

std::string CannotMergeLine(const std::string& strError)
{
    return Say(EMessage::CannotMerge, strError);
}
