#include "ScenarioDiffText.h"

#include "CsvColumns.h"

namespace
{
// An empty value would vanish from a line of text.
std::string Shown(std::string_view value)
{
    return value.empty() ? std::string("\"\"") : std::string(value);
}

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

const CRecordRows& RowsOf(const CScenarioRows& old, const CScenarioRows& now, const CRecordChange& change)
{
    return change.nOld != NO_RECORD ? old[change.kind] : now[change.kind];
}

std::string RecordName(const CScenarioRows& old, const CScenarioRows& now, const CRecordChange& change)
{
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
        strText += strHead + ChangeWord(change.change) + "\n";
        return;
    }
    const CRecordRows& rowsOld = old[change.kind];
    const CRecordRows& rowsNew = now[change.kind];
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
        return strHead + c.strField + ": ours " + Shown(c.strOurs) + ", theirs " + Shown(c.strTheirs) +
               (c.bInBase ? ", base " + Shown(c.strBase) : std::string(", added on both sides"));
    case EConflict::RemovedByOurs:
        return strHead + "removed by ours, changed by theirs";
    case EConflict::RemovedByTheirs:
        return strHead + "changed by ours, removed by theirs";
    case EConflict::Reference:
        break;
    }
    return strHead + c.strField + ": " + c.strOurs + " is removed by the other side";
}

std::string ConflictsNotWrittenLine(std::size_t nConflicts)
{
    return std::to_string(nConflicts) + (nConflicts == 1 ? " conflict" : " conflicts") +
           ", nothing written (--prefer ours or --prefer theirs takes one side)";
}

std::string ReferenceKeptLine(const CConflict& conflict)
{
    return "warning: " + ConflictLine(conflict) + "; the name is kept";
}

std::string CannotMergeLine(const std::string& strError)
{
    return "cannot merge: " + strError;
}
