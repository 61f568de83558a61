#pragma once

#include <cstdint>
#include <string_view>

class CCity;
class CGeneral;
class CIniText;
class CKing;
class CPath;

// How the loader takes a value.
enum class EValueUse
{
    Number,       // read like atoi
    TwoNumbers,   // "x y", split at the first space
    Points,       // "x,y x,y ...": tokens without a comma are skipped
    SkillEntry,   // "level, number"; a repeated key read with the moving cursor
    Name,         // Big5 text cut to its field
    Face,         // portrait reference cut to its field
    Status,       // one of the three status letters
    KingName,     // looked up among the lords
    CityName,     // looked up among the cities
    CityNames,    // POS: up to five city names between runs of spaces
    GeneralName,  // looked up among the generals once they are all read
    Text,         // kept as it stands
};

// Loading takes the scenario as the game does and says nothing: a name that matches
// no record becomes none, a bad number 0, a section it passed is never seen. A report
// given to LoadScenario hears, step by step, where the loader looks, which lines it
// takes its values from and what it makes of them, so that a checker sees the file
// exactly as the loader reads it. Lines are indices of the reader's lines (Line).
class CLoadReport
{
public:
    virtual ~CLoadReport() = default;

    // The scenario file is read into ini; nothing is taken from it yet. The reader
    // lives until ScenarioRead returns.
    virtual void FileRead(const CIniText& ini) = 0;
    // A section was looked for from line nFrom on; nFound is its header, -1 if none.
    virtual void SectionSought(const char* pszName, int nFrom, int nFound) = 0;
    // A value looked up in the section found last: its line, or -1 when the key is
    // not there. The key is the loader's literal, which stays; the value is a view
    // of the reader's text. nMax is the field size for a name, else 0.
    virtual void ValueRead(std::string_view key, int nLine, std::string_view value, EValueUse use, int nMax) = 0;
    // A record made from the values read since its section was found. A path whose
    // Length drops it is reported with bKept false, before it is deleted.
    virtual void KingRead(const CKing& king) = 0;
    virtual void CityRead(const CCity& city) = 0;
    virtual void PathRead(const CPath& path, bool bKept) = 0;
    // nName numbers the general's name: generals share a number exactly when their
    // names are the same (letters folded). The numbers are small, below the
    // generals read so far plus twice the cities, to index a table.
    virtual void GeneralRead(const CGeneral& general, std::uint32_t nName) = 0;
    // Every record of the scenario file is made and linked, and the catalogs are
    // read. Not called for a file refused for its size.
    virtual void ScenarioRead() = 0;
};
