#pragma once

#include <QDockWidget>
#include <QString>
#include <QTimer>

#include <string>

#include "RecordRef.h"
#include "RutmarkDoc.h"
#include "ScenarioDiff.h"

class CDiffModel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTreeView;

// The dock "差异": what differs between the scenario the editor holds and another
// scenario file, a row a field (record, field, this scenario's value, the other's),
// or a record only one of them has, the count in the title. The list follows the
// edits: a short pause after each change of the document it compares again, so that
// a row goes once the values agree (a hidden list, when it shows again). A row activated (double click, Enter) asks for
// its record; "采用对方的值" takes the other file's value for the selected rows, one
// undo step. A filter box narrows the rows, a click on a column's title sorts by it.
class CDiffDock : public QDockWidget
{
    Q_OBJECT

public:
    // The pause after a change before the list compares again.
    static constexpr int REFRESH_DELAY = 300; // milliseconds

    explicit CDiffDock(CRutmarkDoc* pDocument, QWidget* pParent = nullptr);

    // Reads the scenario file and shows what differs from it. False, with the
    // system's reason in strError, when it cannot be read; the list stays as it was.
    bool Compare(const QString& strPath, QString& strError);
    // Compares again now, if a change waits for its pause.
    void RefreshNow();
    bool IsRefreshing() const { return m_delay.isActive(); }

    // The other file's values for the fields of the selected rows, as one undo step.
    // A general or city only the other file has is added, a city or path only this
    // scenario has is deleted; other whole records are left to their own commands.
    void TakeOtherValues();

    QTreeView* List() const { return m_pList; }
    CDiffModel* Model() const { return m_pModel; }
    QLineEdit* FilterEdit() const { return m_pFilter; }
    QPushButton* TakeButton() const { return m_pTake; }

signals:
    // The record of the row activated, still in the scenario.
    void RecordChosen(CRecordRef record);
    // For the message line.
    void Message(const QString& strText);

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnDocumentChanged();
    void Refresh();
    void OnActivated(const QModelIndex& index);
    // Adds the general or city the other file has and this scenario lacks; empty
    // when done, else what is wrong.
    std::string AddOther(const CRecordChange& change);

    CRutmarkDoc* m_pDocument;
    CDiffModel* m_pModel;
    QTreeView* m_pList;
    QLineEdit* m_pFilter;
    QPushButton* m_pTake;
    QTimer m_delay;
    QString m_strOtherPath;
    bool m_bCompared = false;
    // A change came while the dock was hidden: it compares again when shown.
    bool m_bStale = false;
    CScenarioRows m_thisRows;
    CScenarioRows m_otherRows;
};
