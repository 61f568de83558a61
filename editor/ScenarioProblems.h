#pragma once

#include <string>
#include <vector>

#include "RecordRef.h"
#include "ScenarioCheck.h"

// A problem of the scenario the editor holds, with the record it is about.
struct CFoundProblem
{
    CProblem problem;
    // The record as it was when the scenario was taken, or none (the file as a
    // whole, lines of no record); it may be gone since.
    CRecordRef record;
};

// The scenario the editor holds, taken as the bytes a save would write, so that the
// checker reads it exactly as the next load would, without a save. Taken where the
// registries are edited; checked on any thread whose own registries are empty,
// while the editing goes on.
class CScenarioSnapshot
{
public:
    // The scenario of the registries of this thread, written into the memory
    // taken from *pBuffer when given (see TakeText).
    explicit CScenarioSnapshot(std::string* pBuffer = nullptr);
    // The scenario file at strPath, which the registries of this thread hold as it
    // was read: its check also tells what the load has passed over.
    explicit CScenarioSnapshot(const std::string& strPath);

    // The checker's problems, each with its record. The lines are those of the
    // file, or of the text a save would write.
    std::vector<CFoundProblem> Check() const;

    // The text's memory, for the next snapshot once this one is checked: taking
    // the scenario again then touches no fresh pages.
    std::string TakeText() { return std::move(m_strText); }

private:
    std::string m_strPath; // empty for the text
    std::string m_strText;
    // The records in registry order.
    std::vector<CRecordRef> m_arrLords, m_arrCities, m_arrPaths, m_arrGenerals;
    // For the file, whose sections are found by name: the names of the lords and
    // cities, folded.
    std::vector<std::string> m_arrLordNames, m_arrCityNames;
};

// The texts of the problems that lose data at the next load, sorted.
std::vector<std::string> LossesOf(const std::vector<CFoundProblem>& arrProblems);

// The name the file is checked under.
extern const char* const SCENARIO_FILE;
