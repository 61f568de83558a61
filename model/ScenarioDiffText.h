#pragma once

#include <string>

#include "ScenarioDiff.h"
#include "ScenarioMerge.h"

// The texts of comparing and merging scenarios, in UTF-8: the lines for people in the
// language of the messages, with the kinds, names, fields and values as export writes
// them; the CSV table of changes the same in every language, for programs.

// A change as lines of text, each ended by "\n", one a field:
// "generals 趙雲: str 78 -> 80", "generals 張三: added".
void AppendChangeLines(std::string& strText, const CScenarioRows& old, const CScenarioRows& now,
                       const CRecordChange& change);
// The header row of the CSV table of changes, and a change as its rows (CR LF ends).
void AppendChangeCsvHeader(std::string& strText);
void AppendChangeCsvRows(std::string& strText, const CScenarioRows& old, const CScenarioRows& now,
                         const CRecordChange& change);

// A conflict as one line without its end: "generals 趙雲: str: ours 80, theirs 85, base 78".
std::string ConflictLine(const CConflict& conflict);
// The line that says that nothing was written, and the one that says what --prefer did.
std::string ConflictsNotWrittenLine(std::size_t nConflicts);
std::string ReferenceKeptLine(const CConflict& conflict);
// A merge that could not be made: a value a side holds that cannot be read back.
std::string CannotMergeLine(const std::string& strError);
