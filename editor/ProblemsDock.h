#pragma once

#include <QDockWidget>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RecordRef.h"
#include "ProblemRows.h"
#include "RutmarkDoc.h"

class CProblemsModel;
class QComboBox;
class QLineEdit;
class QModelIndex;
class QTreeView;

// The dock "问题": what the checker finds in the scenario the editor holds, a row a
// problem with its kind's icon, its record, the checker's text and its place, the
// count in the title. Once shown, it checks again a short pause after each change
// of the document, in a worker on a copy of the scenario, so that the window goes
// on answering. A row activated (double click, Enter) asks for its record; Ctrl+C
// copies the selected rows in the compiler's form. A filter box and a kind narrow
// the rows, a click on a column's title sorts by it. What the file on disk holds
// that the editor passed over when it read it (a value that is no number, a ninth
// SKILL line) stays listed after edits, marked, until a save writes the file again.
class CProblemsDock : public QDockWidget
{
    Q_OBJECT

public:
    // The pause after a change before the check runs again.
    static constexpr int CHECK_DELAY = 300; // milliseconds

    CProblemsDock(CRutmarkDoc* pDocument, QWidget* pParent = nullptr);
    ~CProblemsDock() override;

    // Shows the dock and checks the scenario now.
    void CheckNow();

    // Whether a check is waiting for its pause or running.
    bool IsChecking() const;

    QTreeView* List() const { return m_pList; }
    CProblemsModel* Model() const { return m_pModel; }
    QLineEdit* FilterEdit() const { return m_pFilter; }
    QComboBox* KindBox() const { return m_pKind; }
    // Every problem of the last check, the filter aside.
    const CProblemRows& Problems() const;

    // The selected rows to the clipboard, a line each as "FILE:LINE: text".
    void CopySelection();

signals:
    // The record of the row activated, still in the scenario: a city, lord,
    // general or path.
    void RecordChosen(CRecordRef record);
    // A catalog or picture problem: the file it is about, and the problem.
    void FileNamed(const QString& strFile, const QString& strText);
    // For the message line.
    void Message(const QString& strText);
    // A check has filled the list.
    void Checked();

protected:
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    // What a check gives back to the window.
    struct CResult
    {
        CProblemRows rows;
        // For a check of the text, the file on disk's own problems when it was
        // checked too.
        std::optional<CProblemRows> diskRows;
    };

    void OnDocumentChanged();
    void StartCheck();
    // nChanges: the document's count of changes when the copy was taken; bText:
    // the copy is the text a save would write, not the file.
    void ShowProblems(std::uint64_t nChanges, bool bText, CResult result);
    void OnActivated(const QModelIndex& index);
    void ApplyFilter();

    CRutmarkDoc* m_pDocument;
    CProblemsModel* m_pModel;
    QTreeView* m_pList;
    QLineEdit* m_pFilter;
    QComboBox* m_pKind;
    QTimer m_delay;
    QTimer m_filterDelay;
    int m_nRunning = 0;
    bool m_bAgain = false; // a change came while a check was running
    // The document's count of changes the list shows, once it shows a check.
    std::optional<std::uint64_t> m_nShownChanges;
    // The problems of the file on disk that its load passed over, and the
    // document's count of reads and saves they were found at.
    CProblemRows m_diskRows;
    std::optional<std::uint64_t> m_nDiskFile;
    // The memory of the last copy's text, which the next copy reuses while the
    // list is shown: a big scenario is copied without the system handing out fresh
    // pages each time while the checks go on, and without growing its text step
    // by step after they have rested.
    std::string m_strSpareText;
};
