#pragma once

#include <QDockWidget>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FindIndex.h"
#include "RutmarkDoc.h"
#include "ScenarioProblems.h"

class CPath;
class QTreeWidget;
class QTreeWidgetItem;

// The dock "问题": what the checker finds in the scenario the editor holds, a row a
// problem with its kind's icon, its record and the checker's text, the count in the
// title. Once shown, it checks again a short pause after each change of the
// document, in a worker on a copy of the scenario, so that the window goes on
// answering. A row activated (double click, Enter) asks for its record.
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

    QTreeWidget* List() const { return m_pList; }
    const std::vector<CFoundProblem>& Problems() const { return m_arrProblems; }

signals:
    // The record of the row activated, still in the scenario: a city, lord or
    // general as the locate box finds them, or a path.
    void RecordChosen(CFindIndex::CFound found);
    void PathChosen(CPath* pPath);
    // A catalog or picture problem: the file it is about, and the problem.
    void FileNamed(const QString& strFile, const QString& strText);
    // A check has filled the list.
    void Checked();

protected:
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    void OnDocumentChanged();
    void StartCheck();
    // nChanges: the document's count of changes when the copy was taken; bText:
    // the copy is the text a save would write, not the file.
    void ShowProblems(std::uint64_t nChanges, bool bText, std::vector<CFoundProblem> arrProblems);
    void OnActivated(QTreeWidgetItem* pItem);

    CRutmarkDoc* m_pDocument;
    QTreeWidget* m_pList;
    QTimer m_delay;
    int m_nRunning = 0;
    bool m_bAgain = false; // a change came while a check was running
    std::vector<CFoundProblem> m_arrProblems;
    // The document's count of changes the list shows, once it shows a check.
    std::optional<std::uint64_t> m_nShownChanges;
    // The memory of the last copy's text, which the next copy reuses while the
    // list is shown: a big scenario is copied without the system handing out fresh
    // pages each time.
    std::string m_strSpareText;
};
