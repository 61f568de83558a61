#pragma once

#include <QTableView>

class CGeneral;
class CGeneralsModel;
class CKing;
class CRutmarkDoc;

// The table of all generals: a header click sorts, a typed cell is checked and
// stored as one undo step, Ctrl+C copies the selected cells as tab-separated text
// with a header row, Ctrl+V pastes such a block from the current cell down and to
// the right, all or nothing. A double click on a row, or Enter, asks for the
// general dialog on him; F2 or typing edits a cell. The keys it takes for itself (Ctrl+C, Ctrl+V, Delete) do not reach the
// window's commands while it has the focus.
class CGeneralsTable : public QTableView
{
    Q_OBJECT

public:
    CGeneralsTable(CRutmarkDoc* pDocument, CGeneralsModel* pModel, QWidget* pParent = nullptr);

    // The selected cells as text: a row of column titles, then one line per row,
    // cells separated by tabs; cells not selected within the block are empty.
    QString SelectedText() const;
    void CopySelection();
    // The block of tab-separated lines from the current cell on. A first line of
    // column titles that matches the columns it falls on is skipped.
    void Paste(const QString& strText);
    void OpenGeneralDialog(int nRow);
    // The general of the current row: asks, then deletes him, one undo step; or
    // copies him to the end, "<name>2", and opens the dialog on the copy. False when
    // there is no current row.
    bool DeleteCurrentGeneral();
    bool CopyCurrentGeneral();

signals:
    // A text for the window's message line.
    void Message(const QString& strText);
    // The general of a row, for his dialog.
    void GeneralChosen(CGeneral* pGeneral);
    // The lord of a row's 君主 cell, for his dialog.
    void LordChosen(CKing* pKing);

protected:
    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    CRutmarkDoc* m_pDocument;
    CGeneralsModel* m_pModel;
};
