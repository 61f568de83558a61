#pragma once

#include <memory>
#include <string>
#include <vector>

#include "City.h"
#include "General.h"
#include "Item.h"
#include "King.h"
#include "Magic.h"
#include "Path.h"
#include "RecordRef.h"
#include "Wise.h"

// The registries own every record of the scenario and the catalogs, in file order,
// with records made in the editor appended. Records point at each other without
// owning. Each thread has registries of its own: a check can load a copy of the
// scenario beside the one the editor holds.
extern thread_local std::vector<std::unique_ptr<CCity>> g_Cities;
extern thread_local std::vector<std::unique_ptr<CKing>> g_Kings;
extern thread_local std::vector<std::unique_ptr<CGeneral>> g_Generals;
extern thread_local std::vector<std::unique_ptr<CPath>> g_Paths;
extern thread_local std::vector<std::unique_ptr<CItem>> g_Items;
extern thread_local std::vector<std::unique_ptr<CMagic>> g_Magics;
extern thread_local std::vector<std::unique_ptr<CWise>> g_WiseSkills;

// The records of a registry as references, in its order, for lists that point at
// records of several kinds.
template <typename T>
std::vector<CRecordRef> RecordRefs(const std::vector<std::unique_ptr<T>>& registry)
{
    std::vector<CRecordRef> arrRecords;
    arrRecords.reserve(registry.size());
    for (const auto& pRecord : registry)
        arrRecords.emplace_back(pRecord.get());
    return arrRecords;
}

// Whether the record is still in its registry (a deleted one lives on in the undo
// history); false for none.
bool InRegistry(CRecordRef record);

// The first record of that name in registry order, comparing bytes with the ASCII
// letters folded; none when no record has the name.
CCity* FindCity(const char* pszName);
CGeneral* FindGeneral(const char* pszName);
CKing* FindKing(const char* pszName);

// Appends a general made in the editor to g_Generals, linked into the browse chain
// after the last general. Returns the general.
CGeneral* AppendGeneral(std::unique_ptr<CGeneral> pGeneral);

// Every city's lists of generals (see CCity::CollectGenerals), gathered in one
// pass over the generals: a scenario can hold tens of thousands of each.
void CollectCityGenerals();

// A file that is there but could not be read, and the error number (see
// ReadFileBytes).
struct CFileError
{
    std::string m_strPath;
    int m_nError = 0;
};

class CLoadReport;

// Limits of what loading takes from a scenario file.
constexpr int MAX_LOADED_PATHS = 512;          // PATH001 to PATH512
constexpr int MAX_LOADED_SKILLS = 8;           // SKILL lines, and WISESKILL lines, per general

// A scenario file makes at most one record (lord, city or general) for every
// MIN_BYTES_PER_RECORD bytes it holds, beyond the first FREE_SCENARIO_RECORDS. A
// record takes hundreds of bytes of memory, so that a file of bare section headers,
// ten bytes each, would ask for fifty times its size; the game's sections and the
// editor's take hundreds of bytes each.
constexpr std::size_t MIN_BYTES_PER_RECORD = 80;
constexpr std::size_t FREE_SCENARIO_RECORDS = 4096;
// The most records a scenario file of that many bytes may make.
std::size_t MaxScenarioRecords(std::size_t nFileSize);

// Fills the registries from a scenario file and the catalogs "Magic.ini" and
// "Hanlu.ini" of the current directory. A scenario file that cannot be read gives
// empty registries and false, with the error number in *pnError (ENOENT when there
// is no such file, see ReadFileBytes for the others), and so does one that holds
// more records than MaxScenarioRecords of its size (EFBIG); bad values read as 0 or
// none.
// A catalog that is missing is empty; one that is there but cannot be read is
// empty too and goes to parrCatalogErrors. A report, when given, hears how the
// scenario file is read.
bool LoadScenario(const char* pszPath, int* pnError = nullptr, std::vector<CFileError>* parrCatalogErrors = nullptr,
                  CLoadReport* pReport = nullptr);
// The same from the bytes of a scenario file held in memory.
bool LoadScenarioText(std::string strText, int* pnError = nullptr, std::vector<CFileError>* parrCatalogErrors = nullptr,
                      CLoadReport* pReport = nullptr);

// Puts the bytes SaveScenario writes into strText. Its memory is reused: a text
// taken again and again (the problems list does) spares the system fresh pages.
void ScenarioText(std::string& strText);

// Puts the bytes on disk under strPath without ever leaving a half-written file
// there: they go to a temporary file beside it first, which replaces the old file
// only once it is complete and synced. A symbolic link is followed and stays: the
// file it leads to is replaced, from beside it (a mod may link the game's folder
// from elsewhere). A name that is no regular file (a folder, a device) is not
// replaced: EISDIR or ENOTSUP; nor is a file the user may not write. The old file's
// permissions are kept, and so is its owner where the process may give the file
// away. On failure the error number goes to *pnError.
bool WriteFileSafely(const std::string& strPath, const std::string& strText, int* pnError = nullptr);

// Writes every registry as a scenario file. The old file is replaced only once the
// new one is completely on disk, and a file the user may not write is not replaced
// at all. A symbolic link is written through: the file it leads to changes and
// keeps its permissions (and owner, where the process may give files away). A name
// that is no regular file is refused: EISDIR for a folder, ENOTSUP for a FIFO or
// device. On failure the old file is left as it was, and the error number goes to
// *pnError.
bool SaveScenario(const char* pszPath, int* pnError = nullptr);

// Writes the scenario as SaveScenario does to strName, a file of the editor's own
// in the current directory: a symbolic link of that name is replaced, not followed.
bool SaveEditorFile(const std::string& strName, int* pnError = nullptr);

// A save as SaveEditorFile's to strPath, made a piece at a time by the thread that
// owns the records, between its other work, so that a window keeps answering while
// a large scenario is written (the editor's recovery file). Each MakePiece makes the
// text of the next two thousand generals, which a thread of the save's own writes to
// the file; after the last piece that thread syncs the file and puts it in place.
// Nothing may change the records between the first piece and the last: the caller
// starts anew when they have changed. Destroyed before it is done, it leaves no file
// and no temporary file.
class CPiecewiseSave
{
public:
    enum class EState
    {
        Making,  // pieces are still to be made
        Writing, // all are made; the file is still being written
        Done,    // the file is in place
        Failed,  // it is not, for the reason given
    };

    explicit CPiecewiseSave(std::string strPath);
    ~CPiecewiseSave();
    CPiecewiseSave(const CPiecewiseSave&) = delete;
    CPiecewiseSave& operator=(const CPiecewiseSave&) = delete;

    // Makes the next piece; false when none was made: all are, or the pieces made
    // before still wait for the file (then later).
    bool MakePiece();
    // With the system's error number in *pnError once it has failed.
    EState State(int* pnError = nullptr) const;
    const std::string& Path() const { return m_strPath; }

private:
    struct CWriter;

    std::string m_strPath;
    std::unique_ptr<CWriter> m_pWriter;
    std::size_t m_nNextGeneral = 0;
    bool m_bHeadMade = false;
};

// Removes the temporary files that saves of strPath left beside the file it leads
// to when they were killed before they ended (every save does it, before it writes);
// returns how many there were.
std::size_t RemoveSaveLeftovers(const std::string& strPath);

// Writes the scenario to "Temp.ini" as a regular file of the current directory (a
// symbolic link of that name is replaced, not followed), then deletes every record. When "Temp.ini"
// cannot be written the records stay, so that the caller can keep them: it returns
// false with the system's error number in *pnError.
bool CloseScenario(int* pnError = nullptr);

// Deletes every record of every registry without writing anything.
void DeleteAllRecords();
