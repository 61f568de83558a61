/*
 * Turns keys, clicks, menu choices and clipboard text into model edits, document edits and
 * signals; the dialogs themselves are opened by whoever listens. Typed cells go through the
 * delegate and pasted blocks through Paste, and both end in the model's SetCells, which decides
 * what is stored. Copying and pasting are a matched pair: ClipboardCell escapes formulas and then
 * adds quotes, ParseBlock takes the quotes off and then PastedCell undoes the escape. Deleting and
 * copying a general work on the current row, so whatever calls them must set the current index
 * first.
 */
#include "GeneralsTable.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Big5Name.h"
#include "CsvColumns.h"
#include "EditRefusal.h"
#include "GbkText.h"
#include "General.h"
#include "GeneralProperty.h"
#include "GeneralsModel.h"
#include "MessageBox.h"
#include "RutmarkDoc.h"

namespace
{
// A typed cell goes into the general only when the model takes it; otherwise the
// user hears why, as in the general dialog, and nothing is stored.
class CCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Calls SetCells rather than the model's setData because setData returns only a bool, while
    // SetCells also gives the reason to show. Leaving early stores nothing, so the cell keeps its
    // old value.
    void setModelData(QWidget* pEditor, QAbstractItemModel* pModel, const QModelIndex& index) const override
    {
        auto* pEdit = qobject_cast<QLineEdit*>(pEditor);
        auto* pGenerals = qobject_cast<CGeneralsModel*>(pModel);
        if (!pEdit || !pGenerals)
            return;
        QString strText = pEdit->text();
        bool bNamesakeAllowed = false;
        if (index.column() == CGeneralsModel::COL_NAME)
        {
            // As the new general dialog does: a traditional form offered for what
            // Big5 lacks, and a question before a second general gets a name.
            if (!AcceptBig5Name(pEdit, strText))
                return;
            if (const CGeneral* pSame = pGenerals->NamesakeOf(index.row(), strText))
            {
                const QString strQuestion = NamesakeQuestion(NameToScreen(pSame->m_szName));
                if (MessageBox(pEditor->window(), strQuestion, APP_TITLE, MB_YESNO) != IDYES)
                    return;
                // SetCells checks the name again by itself and refuses a namesake unless told that
                // the user agreed.
                bNamesakeAllowed = true;
            }
        }
        QString strReason;
        // SetCells returns the index of the refused cell, here 0 for the single cell, and -1 once
        // it is stored; so 0 is a failure, not a success.
        if (pGenerals->SetCells({{index.row(), index.column(), strText}}, strReason, bNamesakeAllowed) >= 0)
            MessageBox(pEditor->window(), strReason);
    }
};

// A cell as the clipboard takes it to a spreadsheet: a text that would be taken for
// a formula behind its ', and in quotes, as spreadsheets copy it, one that holds a
// tab or a line end or begins with a quote.
QString ClipboardCell(const QString& strText)
{
    // The escape comes before the quotes, so that the quotes enclose the whole cell and the reader
    // can strip them first.
    std::string strCell = strText.toStdString();
    EscapeFormula(strCell);
    QString strOut = QString::fromStdString(strCell);
    // A quote inside a text needs no quoting, since ParseBlock gives it meaning only at a cell's
    // start: a"b goes out as it is, while "x goes out as """x".
    if (strOut.contains(u'\t') || strOut.contains(u'\n') || strOut.contains(u'\r') || strOut.startsWith(u'"'))
        strOut = u'"' + strOut.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return strOut;
}

QString PastedCell(const QString& strCell)
{
    const std::string strText = strCell.toStdString();
    return QString::fromStdString(std::string(UnescapeFormula(strText)));
}

// The lines of a block copied from a spreadsheet, each cut at its tabs. A cell in
// quotes runs to the quote that is not doubled, tabs and line ends included; a
// quote anywhere else is a character of its cell.
QList<QStringList> ParseBlock(QString strText)
{
    // CR LF line ends become plain LF, so the loop knows one line end only. A CR inside a quoted
    // cell is dropped too.
    strText.remove(u'\r');
    // Only one closing line end is taken off, the one that SelectedText and spreadsheets add; a
    // further one still counts as a line with one empty cell.
    if (strText.endsWith(u'\n'))
        strText.chop(1);
    QList<QStringList> arrLines;
    if (strText.isEmpty())
        return arrLines;
    const qsizetype nSize = strText.size();
    QStringList arrCells;
    // Each turn reads one cell starting at i. The loop has no condition because the end of the
    // text must still yield a cell: for "a" and a tab, i becomes 2, equal to nSize, and the turn
    // adds an empty second cell before returning.
    for (qsizetype i = 0;;)
    {
        QString strCell;
        // nEnd equal to i means that no quoted cell has been read. A quoted one takes at least two
        // characters, so the two cases can't be confused.
        qsizetype nEnd = i;
        if (i < nSize && strText[i] == u'"')
        {
            for (qsizetype j = i + 1; j < nSize; ++j)
            {
                if (strText[j] != u'"')
                    strCell += strText[j];
                else if (j + 1 < nSize && strText[j + 1] == u'"')
                    strCell += strText[++j];
                else
                {
                    nEnd = j + 1;
                    break;
                }
            }
            // Not closed before the cell's end: the quote is the cell's own.
            if (nEnd == i || (nEnd < nSize && strText[nEnd] != u'\t' && strText[nEnd] != u'\n'))
                nEnd = i;
        }
        if (nEnd == i)
        {
            while (nEnd < nSize && strText[nEnd] != u'\t' && strText[nEnd] != u'\n')
                ++nEnd;
            // Replaces whatever the quoted attempt had gathered, so "ab"c is kept with both its
            // quotes.
            strCell = strText.mid(i, nEnd - i);
        }
        arrCells.push_back(PastedCell(strCell));
        if (nEnd >= nSize || strText[nEnd] == u'\n')
        {
            arrLines.push_back(arrCells);
            arrCells.clear();
            if (nEnd >= nSize)
                return arrLines;
        }
        // Steps over the tab or line end at nEnd.
        i = nEnd + 1;
    }
}
} // namespace

CGeneralsTable::CGeneralsTable(CRutmarkDoc* pDocument, CGeneralsModel* pModel, QWidget* pParent)
    : QTableView(pParent), m_pDocument(pDocument), m_pModel(pModel)
{
    setAccessibleName(tr("武将一览"));
    setModel(m_pModel);
    setItemDelegate(new CCellDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A double click opens the general's dialog; F2 or typing edits a cell.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // Rows of one height and columns as wide as their titles need: nothing is
    // measured over all the rows.
    QHeaderView* pRows = verticalHeader();
    pRows->setSectionResizeMode(QHeaderView::Fixed);
    pRows->setDefaultSectionSize(fontMetrics().height() + 6);
    // The row header's section number is the table row, so it can go straight to
    // OpenGeneralDialog.
    connect(pRows, &QHeaderView::sectionDoubleClicked, this, &CGeneralsTable::OpenGeneralDialog);
    QHeaderView* pColumns = horizontalHeader();
    // Rows stay in registry order until the first header click.
    pColumns->setSortIndicator(-1, Qt::AscendingOrder);
    // Switching sorting on sorts at once by the header's indicator, so the indicator has to be
    // cleared before this call.
    setSortingEnabled(true);
    for (int i = 0; i < CGeneralsModel::COLUMN_COUNT; ++i)
    {
        // The name, lord, city and the columns from COL_FORCE on get room for at least six wide
        // characters; for the others 0 lets the title's width plus 24 decide.
        const int nWide = i == CGeneralsModel::COL_NAME || i == CGeneralsModel::COL_LORD ||
                                  i == CGeneralsModel::COL_CITY || i >= CGeneralsModel::COL_FORCE
                              ? fontMetrics().horizontalAdvance(QStringLiteral("长长长长长长"))
                              : 0;
        setColumnWidth(i, std::max(nWide, fontMetrics().horizontalAdvance(CGeneralsModel::ColumnTitle(i)) + 24));
    }
}

// Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes the key
// arrive as a normal key press in keyPressEvent, so the keys tested here must match those handled
// there. While a cell is being edited the keys are left to the usual handling.
bool CGeneralsTable::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::ShortcutOverride && state() != QAbstractItemView::EditingState)
    {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pKey->matches(QKeySequence::Copy) || pKey->matches(QKeySequence::Paste) ||
            pKey->key() == Qt::Key_Delete)
        {
            pEvent->accept();
            return true;
        }
    }
    return QTableView::event(pEvent);
}

// Copy has to be caught before the base class, whose own handling copies just the current cell.
void CGeneralsTable::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->matches(QKeySequence::Copy))
        CopySelection();
    else if (pEvent->matches(QKeySequence::Paste))
        Paste(QApplication::clipboard()->text());
    else if (pEvent->key() == Qt::Key_Delete)
    {
        DeleteCurrentGeneral();
        pEvent->accept();
    }
    else if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) && currentIndex().isValid() &&
             state() != QAbstractItemView::EditingState)
        OpenGeneralDialog(currentIndex().row());
    else
        QTableView::keyPressEvent(pEvent);
}

void CGeneralsTable::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    const QModelIndex index = indexAt(pEvent->position().toPoint());
    if (pEvent->button() == Qt::LeftButton && index.isValid())
    {
        OpenGeneralDialog(index.row());
        pEvent->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(pEvent);
}

void CGeneralsTable::OpenGeneralDialog(int nRow)
{
    if (CGeneral* pGeneral = m_pModel->GeneralAt(nRow))
        emit GeneralChosen(pGeneral);
}

// The result tells whether there was a general to act on, not whether he was deleted: a declined
// question or a refusal by the document also returns true. Without a current cell the row is -1,
// for which GeneralAt gives none.
bool CGeneralsTable::DeleteCurrentGeneral()
{
    CGeneral* pGeneral = m_pModel->GeneralAt(currentIndex().row());
    if (!pGeneral)
        return false;
    if (!CGeneralProperty::MayDelete(window(), *pGeneral))
        return true;
    // Taken before the deletion, because the message needs the name after the general has left the
    // registry.
    const QString strName = NameToScreen(pGeneral->m_szName);
    if (m_pDocument->DeleteGeneral(*pGeneral) == EEditRefusal::None)
        emit Message(tr("已删除武将 %1").arg(strName));
    return true;
}

bool CGeneralsTable::CopyCurrentGeneral()
{
    const CGeneral* pGeneral = m_pModel->GeneralAt(currentIndex().row());
    if (!pGeneral)
        return false;
    CGeneral* pCopy = m_pDocument->CopyGeneral(*pGeneral);
    if (!pCopy)
        return true;
    // Searched from the bottom, since the model adds new generals as its last rows. If no row
    // shows the copy, the current cell stays where it is and both signals still go out.
    for (int nRow = m_pModel->rowCount() - 1; nRow >= 0; --nRow)
    {
        if (m_pModel->GeneralAt(nRow) == pCopy)
        {
            setCurrentIndex(m_pModel->index(nRow, CGeneralsModel::COL_NAME));
            scrollTo(currentIndex());
            break;
        }
    }
    emit Message(tr("已复制为 %1").arg(NameToScreen(pCopy->m_szName)));
    emit GeneralChosen(pCopy);
    return true;
}

void CGeneralsTable::contextMenuEvent(QContextMenuEvent* pEvent)
{
    const QModelIndex index =
        pEvent->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(pEvent->pos());
    CGeneral* pGeneral = m_pModel->GeneralAt(index.row());
    if (!pGeneral)
        return;
    // The copy and delete actions read the current row, so the clicked cell must become current
    // before the menu opens.
    setCurrentIndex(index);
    QMenu menu(this);
    menu.addAction(tr("武将属性..."), this, [this, pGeneral] { emit GeneralChosen(pGeneral); });
    menu.addAction(tr("复制武将"), this, [this] { CopyCurrentGeneral(); });
    menu.addAction(tr("删除武将"), this, [this] { DeleteCurrentGeneral(); });
    if (CKing* pKing = pGeneral->m_pLoyalKing)
    {
        menu.addSeparator();
        menu.addAction(tr("君主属性..."), this, [this, pKing] { emit LordChosen(pKing); });
    }
    // Both positions are in viewport coordinates, hence the mapping through viewport(). From the
    // keyboard the menu opens at the middle of the current cell.
    const QPoint ptAt = pEvent->reason() == QContextMenuEvent::Keyboard ? visualRect(index).center() : pEvent->pos();
    menu.exec(viewport()->mapToGlobal(ptAt));
}

QString CGeneralsTable::SelectedText() const
{
    const QModelIndexList arrSelected = selectionModel()->selectedIndexes();
    if (arrSelected.isEmpty())
        return {};
    // The selection comes in no set order; the sets sort it and drop repeats. Rows and columns
    // without a selected cell are left out: cells (2,0) and (5,3) give two titles and two lines,
    // the first with its second cell empty, the second with its first.
    std::set<std::pair<int, int>> cells;
    std::set<int> rows;
    std::set<int> columns;
    for (const QModelIndex& index : arrSelected)
    {
        cells.emplace(index.row(), index.column());
        rows.insert(index.row());
        columns.insert(index.column());
    }
    QStringList arrLines;
    QStringList arrTitles;
    for (int nColumn : columns)
        arrTitles.push_back(CGeneralsModel::ColumnTitle(nColumn));
    arrLines.push_back(arrTitles.join(u'\t'));
    for (int nRow : rows)
    {
        QStringList arrCells;
        for (int nColumn : columns)
            arrCells.push_back(cells.count({nRow, nColumn}) ? ClipboardCell(m_pModel->CellText(nRow, nColumn))
                                                             : QString());
        arrLines.push_back(arrCells.join(u'\t'));
    }
    return arrLines.join(u'\n') + u'\n';
}

void CGeneralsTable::CopySelection()
{
    const QString strText = SelectedText();
    if (strText.isEmpty())
        return;
    QApplication::clipboard()->setText(strText);
    emit Message(tr("已复制 %1 行").arg(strText.count(u'\n') - 1));
}

void CGeneralsTable::Paste(const QString& strText)
{
    const QModelIndex current = currentIndex();
    QList<QStringList> arrLines = ParseBlock(strText);
    if (!current.isValid() || arrLines.isEmpty())
        return;
    const int nTop = current.row();
    const int nLeft = current.column();
    // A block copied with its header row.
    QStringList arrTitles;
    // The titles expected depend on the current column, so a header row is recognised only if the
    // block lands on the columns it came from, side by side. Otherwise the line is treated as
    // data.
    for (int i = 0; i < arrLines.front().size(); ++i)
        arrTitles.push_back(CGeneralsModel::ColumnTitle(nLeft + i));
    if (arrLines.front() == arrTitles)
        arrLines.pop_front();
    QList<CGeneralsModel::CCellText> arrCells;
    // Lines may differ in length. With the current cell at row 4, column 2, the cell r = 1, c = 3
    // goes to row 5, column 5. Nothing is cut at the table's edge here; SetCells gets every cell.
    for (int r = 0; r < arrLines.size(); ++r)
    {
        for (int c = 0; c < arrLines[r].size(); ++c)
            arrCells.push_back({nTop + r, nLeft + c, arrLines[r][c]});
    }
    QString strReason;
    // Namesakes are not allowed here, as no question is asked during a paste: one name that
    // another general has refuses the whole block.
    const int nBad = m_pModel->SetCells(arrCells, strReason);
    if (nBad >= 0)
    {
        // nBad counts in arrCells, so that list must stay as it was passed.
        const CGeneralsModel::CCellText& cell = arrCells[nBad];
        const QString strColumn = CGeneralsModel::ColumnTitle(cell.nColumn);
        if (strColumn.isEmpty())
            emit Message(tr("粘贴被拒绝：第 %1 行第 %2 列：%3").arg(cell.nRow + 1).arg(cell.nColumn + 1).arg(strReason));
        else
            emit Message(tr("粘贴被拒绝：第 %1 行第 %2 列（%3）：%4")
                             .arg(cell.nRow + 1)
                             .arg(cell.nColumn + 1)
                             .arg(strColumn, strReason));
        return;
    }
    emit Message(tr("已粘贴 %1 行").arg(arrLines.size()));
}
