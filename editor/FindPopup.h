#pragma once

#include <QFrame>

#include "FindIndex.h"

class CFindResults;
class QLabel;
class QLineEdit;
class QListView;

// The locate box over the map: a line edit and the list of what the index finds,
// updated on every keystroke with the best match selected. Up and Down move in the
// list, Enter or a double click goes to the selected result, Esc closes the box, and
// so does the focus going elsewhere in the window. Simplified Chinese finds the
// traditional names too. Going to a skill or an item lists the generals who use it.
class CKing;

class CFindPopup : public QFrame
{
    Q_OBJECT

public:
    // Shows over pOver's top right corner, as its child (over a scroll area, its
    // viewport, so that the accessibility tree holds the box).
    CFindPopup(CFindIndex* pIndex, QWidget* pOver);

    // Shows the box with the last text selected, and searches again.
    void Open();
    void Close();

    QLineEdit* Edit() const { return m_pEdit; }
    QListView* List() const { return m_pList; }
    // "共 N 项" and the like.
    QLabel* CountLabel() const { return m_pCount; }

    // The most rows the list shows; the count says how many there are in all.
    static constexpr int MAX_SHOWN = 300;

signals:
    // A city, lord or general was chosen; the box has closed.
    void Chosen(CRecordRef record);
    // A lord was double-clicked, for his dialog; the box has closed.
    void LordOpened(CKing* pKing);

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    void Search();
    void ShowResults(const std::vector<CRecordRef>& arrFound, int nCount, const QString& strTitle = {});
    void GoToCurrent();
    void Place();

    CFindIndex* m_pIndex;
    QLineEdit* m_pEdit;
    QLabel* m_pCount;
    QListView* m_pList;
    CFindResults* m_pResults;
};
