#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "MessageCatalog.h"

// What the checker finds: what loading takes without a word, and what the editor or
// the game will look for and not find.
enum class EProblem
{
    UnknownName,       // a name that matches no record where a record is meant
    NotServing,        // a governor or strategist who does not serve in the city
    WrongLord,         // an enlisted general who serves another lord than his city's
    CityFull,          // more serving generals than a city's list holds
    SectionNotRead,    // a section the loader never sees
    CountMismatch,     // a count in SYSTEM that disagrees with the sections
    PathDropped,       // a path the loader drops for its Length
    NameTooLong,       // a name cut to its field
    LineTooLong,       // a line the reader cuts into pieces
    ExtraSkill,        // a SKILL or WISESKILL line past the eighth
    LineNotRead,       // a key line the loader passes over
    UnknownKey,        // a key the loader never looks up
    PointWithoutComma, // a Point token that is skipped
    UnknownStatus,     // a Status that is none of the three letters
    NotANumber,        // a value that is not a number where one is meant
    UnknownSkill,      // a skill number in no catalog record
    UnknownItem,       // equipment that no catalog item begins with
    UnknownCode,       // a troop-type or formation code not in the tables
    DuplicateName,     // a later record that lookups by name never find
    LordWithoutGeneral, // a lord whom no general of his name is
    UnmappedBytes,     // a name with bytes Big5 does not map
    MissingPicture,    // a picture the editor or the game will not find
    OffMap,            // a position outside the map
    MissingFile,       // a catalog that cannot be read
    NotListed,         // problems past the most a check lists
};

struct CProblem
{
    std::string strFile;  // the file the problem is in
    int nLine = 0;        // its line, from 1; 0 when it concerns the whole file
    EProblem kind = EProblem::UnknownName;
    // What is wrong, as a message and its values (names in UTF-8), which each
    // language's catalog puts into words.
    EMessage message = EMessage::UnknownKey;
    std::vector<std::string> arrValues;
    // Whether what it reports is lost when the file is next loaded: a name cut, a
    // reference that names nothing (the game reads it as none, though the editor
    // keeps its name), a path, section, line or value the loader drops or passes
    // over. A missing picture, an empty reference or a governor
    // who serves elsewhere loses nothing.
    bool bLosesData = false;

    std::string Text(ELanguage language = MessageLanguage()) const { return Sentence(message, arrValues, language); }
};

// A check lists at most one problem of the scenario file for every
// MIN_BYTES_PER_LISTED_PROBLEM bytes it holds, beyond the first
// FREE_LISTED_PROBLEMS: a problem takes a line of text, and a file of short lines
// that are each wrong would ask for dozens of times its size. Past that the
// problems of its first lines are listed, and one more problem of the kind
// NotListed counts the others. A caller may list fewer still, nMostListed of all.
constexpr std::size_t MIN_BYTES_PER_LISTED_PROBLEM = 128;
constexpr std::size_t FREE_LISTED_PROBLEMS = 10000;
std::size_t MaxListedProblems(std::size_t nFileSize);

// Reads the scenario file strPath exactly as LoadScenario does, with the catalogs and
// pictures of the current directory, and lists what is wrong with it: first what
// concerns other files or the whole scenario file (line 0), then the scenario file's
// problems in line order. Uses the
// registries, which must be empty, and leaves them empty. False, with the reason in
// strError, when the scenario file cannot be read.
bool CheckScenario(const std::string& strPath, std::vector<CProblem>& arrProblems, std::string& strError,
                   std::size_t nMostListed = SIZE_MAX);
// The same for the bytes of a scenario file held in memory, named strFile in the
// problems; the registries of the calling thread must be empty, and are left so.
bool CheckScenarioText(const std::string& strFile, std::string strText, std::vector<CProblem>& arrProblems,
                       std::string& strError, std::size_t nMostListed = SIZE_MAX);
