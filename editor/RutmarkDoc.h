#pragma once

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Edit.h"
#include "Geometry.h"
#include "ScenarioChange.h"
#include "ScenarioChecker.h"

class CCity;
struct CFileError;
class CGeneral;
class CPath;

// The scenario the editor holds: "Times1.ini" of the data folder in the registries,
// the undo history of its edits, and whether it has changed since it was last
// saved. Every edit is made here, each with its undo step, and after every edit,
// undo, redo and load the document says what changed, so that each view updates
// itself. Its checker checks copies of it, for the problems list and for what a
// save would lose. It asks the user nothing: a load, a save or a close returns
// what the caller is to tell him or ask him.
class CRutmarkDoc : public QObject
{
    Q_OBJECT

public:
    explicit CRutmarkDoc(QObject* pParent = nullptr);

    // What a load did: false when there is no "Times1.ini" (the scenario is then
    // empty), and for each file that is there but could not be read a text, with
    // the system's reason, for the caller to show.
    struct CLoadResult
    {
        bool bFound = false;
        QStringList arrUnreadable;

        explicit operator bool() const { return bFound; }
    };
    // Loads "Times1.ini" and the catalogs. First it removes what saves killed
    // before they ended left beside it.
    CLoadResult LoadScenarioFile();
    // How many such files the last load removed.
    std::size_t RemovedSaveLeftovers() const { return m_nRemovedSaveLeftovers; }
    // The questions a save needs the user's word on, in the order it asks them.
    enum class ESaveQuestion
    {
        None,
        LinkOutOfFolder, // "Times1.ini" is a link to a file out of the data folder
        ChangedOnDisk,   // another program has changed "Times1.ini" since
        Losses           // the next load would lose data of the scenario
    };
    // What the user has said yes to, for one save.
    struct CSaveAgreement
    {
        std::string strLinkTarget;
        bool bChangedOnDisk = false;
        // The problems' texts, sorted.
        std::vector<std::string> arrLosses;
    };
    // What a save did. When it could not save, strError says why (with the system's
    // reason) for the caller to show. When it needs the user's word first, question
    // says which, strQuestion asks it, and agreement is what to save with when he
    // says yes (with what he agreed to before).
    struct CSaveResult
    {
        bool bSaved = false;
        QString strError;
        ESaveQuestion question = ESaveQuestion::None;
        QString strQuestion;
        CSaveAgreement agreement;

        explicit operator bool() const { return bSaved; }
    };
    // Writes "Times1.ini": never over a file the editor could not read, over one
    // that someone else changed only when the user says so, and a scenario that
    // the next load would read with losses only when the user says so. Where
    // "Times1.ini" is a link out of the data folder, the user hears where it leads
    // and says yes once; a loss he agreed to is not asked about again.
    // Without agreement: as the user starts it.
    CSaveResult SaveScenarioFile();
    CSaveResult SaveScenarioFile(const CSaveAgreement& agreed);
    // Loads a scenario file of the editor's own (a recovery file) in place of the
    // records, as changes not saved to "Times1.ini", which stays as it was read
    // (a save asks first when it is newer than that file). False, with the error
    // number, when it cannot be read: "Times1.ini" is read again.
    bool LoadUnsaved(const std::string& strPath, int* pnError);
    // What a close did: when "Temp.ini" could not be written, it did not close,
    // and strQuestion asks whether to close all the same.
    struct CCloseResult
    {
        bool bClosed = false;
        QString strQuestion;

        explicit operator bool() const { return bClosed; }
    };
    // When the window closes or another folder is opened: the scenario goes to
    // "Temp.ini" and is released. When that cannot be written, every record stays
    // as it was, unless the user has agreed to lose the changes (bAgreedToLose).
    CCloseResult CloseScenarioFile(bool bAgreedToLose = false);

    // The first selected city and path in registry order, or none.
    static CCity* FindSelectedCity();
    static CPath* FindSelectedPath();

    // Whether the records differ from the step last loaded or saved.
    bool IsModified() const;
    // Counts the changes announced: while it stays the same, so do the records.
    // The checks of copies are told apart by it.
    std::uint64_t Changes() const { return m_nChanges; }
    // Checks copies of the records away from the window; a save asks about the
    // losses it kept for the records as they are.
    CScenarioChecker& Checker() { return m_checker; }
    // The path of "Times1.ini" while the records are what it holds (read or
    // saved, unchanged since, and the file untouched by others); empty otherwise.
    std::string FileAsHeld() const;
    // The same whether or not the records have changed since.
    std::string FileOnDisk() const;
    // Counts the reads and saves of "Times1.ini".
    std::uint64_t FileVersion() const { return m_nFileVersion; }

    // An edit made by a dialog or command of its own: one undo step for the
    // object's lifetime, announced at its end, with the records its step holds,
    // when it changed anything. Edits within it (a general dialog opened from the
    // city dialog) join its step.
    class CEdit
    {
    public:
        CEdit(CRutmarkDoc& doc, const char* pszName);
        ~CEdit();
        CEdit(const CEdit&) = delete;
        CEdit& operator=(const CEdit&) = delete;

    private:
        CRutmarkDoc& m_doc;
    };

    // The edits of the map. A drag moves a city or a path's point in steps, all one
    // undo step until EndDrag; any other edit ends a drag that is still open.
    // A city takes along the first point of each path that starts in it and the
    // last point of each that ends in it, where that point lies on its icon; the
    // change is announced as the city's. Every change of a path's points measures
    // its length again.
    void MoveCity(CCity& city, CPoint pt);
    // False, with the point where it was, when the path would grow beyond what the
    // file carries back.
    bool MovePathPoint(CPath& path, CPoint pt);
    void EndDrag();
    // A city at (100, 100) named with the first free "新城池N"; selected alone when
    // bSelect is set.
    CCity* NewCity(bool bSelect = true);
    // The path's new last point; false when the file could not carry it back.
    bool AddPathPoint(CPath& path, CPoint pt);
    // A new path starting at pt in its first city, selected alone; none when the
    // file carries no more paths.
    CPath* NewPath(CCity& start, CPoint pt);
    // The city with its paths; its generals are left in no city, unplaced.
    void DeleteCity(CCity& city);
    void DeletePath(CPath& path);
    void DeletePathPoint(CPath& path, int nPoint);
    CGeneral* AddGeneral(std::unique_ptr<CGeneral> pGeneral);
    // Deletes the general, or says why not (a lord's own general); see DeleteGeneral.
    EEditRefusal DeleteGeneral(CGeneral& general);
    // A copy of the general, "<name>2", at the end of the registry (see CopyGeneral).
    CGeneral* CopyGeneral(const CGeneral& general);
    void Undo();
    void Redo();

    // The system's reason when "Times1.ini" was there but could not be read, and
    // so must not be replaced by what the editor holds; 0 otherwise.
    int m_nScenarioReadError = 0;

signals:
    // After every edit, undo, redo, load and close: the records changed (the undo
    // step's), or everything. The change is read during the signal, not kept.
    void Changed(const CScenarioChange& change);
    void ModifiedChanged(bool bModified);
    // "Times1.ini" has been written.
    void Saved();
    // The scenario is released (see CloseScenarioFile).
    void Closed();

private:
    // What a file was when the editor last read or wrote it, to tell whether
    // someone else has changed it since.
    struct CFileStamp
    {
        bool bExists = false;
        std::uint64_t nDevice = 0;
        std::uint64_t nInode = 0;
        std::int64_t nSize = 0;
        std::int64_t nModified = 0; // in nanoseconds
        bool operator==(const CFileStamp&) const = default;
    };
    static CFileStamp StampOf(const std::string& strPath);
    QStringList UnreadableFiles(const std::vector<CFileError>& arrCatalogErrors) const;
    // Goes back into the data folder by its path: it may have been replaced since
    // (a restore from a backup). False with the error number when it is not there.
    bool EnterDataFolder(int& nError);
    // The question, if any, before a save through a link that leads out of the
    // data folder, over a file changed by another program, and of a scenario that
    // would lose data at the next load (asked once for the same losses).
    CSaveResult LinkQuestion(const std::string& strPath, const CSaveAgreement& agreed);
    CSaveResult ChangedOnDiskQuestion(const std::string& strPath, const CSaveAgreement& agreed) const;
    CSaveResult LossesQuestion(const CSaveAgreement& agreed);

    void BeginEdit(const char* pszName);
    void EndEdit();
    // Opens the drag's step at its first move.
    void BeginDrag(const char* pszName);
    void Announce(const CScenarioChange& change);
    void UpdateModified();

    bool m_bClosed = false;
    bool m_bDragStep = false;
    int m_nEditDepth = 0;
    std::uint64_t m_nStateBefore = 0;
    // The history's state when the file was loaded or last saved.
    std::uint64_t m_nSavedState = 0;
    // A state the history never reaches: the records hold what no file has.
    static constexpr std::uint64_t NO_SAVED_STATE = ~std::uint64_t(0);
    bool m_bModified = false;
    // "Times1.ini" as it was loaded or last saved.
    CFileStamp m_stampScenario;
    // The data folder's absolute path, taken at load.
    std::string m_strDataFolder;
    std::size_t m_nRemovedSaveLeftovers = 0;
    // Where a link "Times1.ini" leads out of the data folder, once the user agreed.
    std::string m_strAgreedTarget;
    // What the user agreed the last save may lose at the next load (the problems'
    // texts, sorted).
    std::vector<std::string> m_arrAgreedLosses;
    std::uint64_t m_nChanges = 0;
    std::uint64_t m_nFileVersion = 0;
    CScenarioChecker m_checker;
};
