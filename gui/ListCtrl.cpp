/*
 * Implements a report list view as a Qt table view over a model that holds the rows itself. The
 * control's methods forward to the model, which changes its storage between Qt's begin and end
 * notifications so that the view stays in step. Rows may hold fewer texts than there are columns:
 * reading gives an empty string for a missing one, and writing extends the row. While redraw is
 * off, one open model reset stands in for the notifications of single rows, so it has to be turned
 * on again before the view can show the rows.
 */
#include "ListCtrl.h"

#include <QAbstractTableModel>
#include <QHeaderView>

#include <algorithm>
#include <deque>
#include <vector>

// The rows of a list view: texts by column and one item data each.
class CListModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The table is flat: a valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_arrHeadings.size());
    }

    QVariant data(const QModelIndex& index, int nRole) const override
    {
        if (!index.isValid())
            return {};
        if (nRole == Qt::DisplayRole || nRole == Qt::AccessibleTextRole)
            return Text(index.row(), index.column());
        if (nRole == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return {};
    }

    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override
    {
        if (orientation == Qt::Horizontal && nSection >= 0 && nSection < columnCount() &&
            (nRole == Qt::DisplayRole || nRole == Qt::AccessibleTextRole))
            return m_arrHeadings[static_cast<std::size_t>(nSection)];
        return QAbstractTableModel::headerData(nSection, orientation, nRole);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    int InsertColumn(int nCol, const QString& strHeading)
    {
        // An index out of range moves to the nearest end: with 3 columns, 10 becomes 3 and -1
        // becomes 0. The caller gets back the index really used.
        nCol = std::clamp(nCol, 0, columnCount());
        beginInsertColumns({}, nCol, nCol);
        m_arrHeadings.insert(m_arrHeadings.begin() + nCol, strHeading);
        for (CRow& row : m_rows)
        {
            // Only a row that stores a text at or after nCol needs shifting. With nCol 1, the
            // texts a, b become a, empty, b, while a row with a alone stays as it is, since its
            // missing cells read as empty anyway.
            if (static_cast<int>(row.arrTexts.size()) > nCol)
                row.arrTexts.insert(row.arrTexts.begin() + nCol, QString());
        }
        endInsertColumns();
        return nCol;
    }

    int InsertRow(int nRow, const QString& strText, qintptr nData)
    {
        nRow = std::clamp(nRow, 0, rowCount());
        // Qt needs the begin and end calls in pairs around the change. While quiet, the reset
        // opened by SetQuiet already covers it, so both are skipped.
        if (!m_bQuiet)
            beginInsertRows({}, nRow, nRow);
        // The new row stores column 0 alone; SetText lengthens it when later columns are filled.
        m_rows.insert(m_rows.begin() + nRow, CRow{{strText}, nData});
        if (!m_bQuiet)
            endInsertRows();
        return nRow;
    }

    void RemoveRow(int nRow)
    {
        // Checked before the notification, because views must not be told of the removal of a row
        // that does not exist.
        if (!HasRow(nRow))
            return;
        if (!m_bQuiet)
            beginRemoveRows({}, nRow, nRow);
        m_rows.erase(m_rows.begin() + nRow);
        if (!m_bQuiet)
            endRemoveRows();
    }

    void RemoveAllRows()
    {
        if (!m_bQuiet)
            beginResetModel();
        m_rows.clear();
        if (!m_bQuiet)
            endResetModel();
    }

    void SetText(int nRow, int nCol, const QString& strText)
    {
        if (!HasRow(nRow) || nCol < 0 || nCol >= columnCount())
            return;
        std::vector<QString>& arrTexts = m_rows[static_cast<std::size_t>(nRow)].arrTexts;
        // The row grows just far enough for the written column: one text and nCol 3 give four
        // entries, with columns 1 and 2 empty.
        if (static_cast<int>(arrTexts.size()) <= nCol)
            arrTexts.resize(static_cast<std::size_t>(nCol) + 1);
        arrTexts[static_cast<std::size_t>(nCol)] = strText;
        if (!m_bQuiet)
            emit dataChanged(index(nRow, nCol), index(nRow, nCol));
    }

    QString Text(int nRow, int nCol) const
    {
        if (!HasRow(nRow) || nCol < 0)
            return {};
        const std::vector<QString>& arrTexts = m_rows[static_cast<std::size_t>(nRow)].arrTexts;
        return nCol < static_cast<int>(arrTexts.size()) ? arrTexts[static_cast<std::size_t>(nCol)] : QString();
    }

    qintptr Data(int nRow) const { return HasRow(nRow) ? m_rows[static_cast<std::size_t>(nRow)].nData : 0; }
    // Sends no dataChanged, since data() returns the item data under no role and the view
    // therefore shows nothing of it.
    void SetData(int nRow, qintptr nData)
    {
        if (HasRow(nRow))
            m_rows[static_cast<std::size_t>(nRow)].nData = nData;
    }

    // Quiet: the views hear of the changes only when it ends, as one reset.
    void SetQuiet(bool bQuiet)
    {
        // Repeating the current state does nothing, which keeps beginResetModel and endResetModel
        // paired. The calls do not nest: two switches to quiet are ended by a single switch back.
        if (bQuiet == m_bQuiet)
            return;
        if (bQuiet)
            beginResetModel();
        m_bQuiet = bQuiet;
        if (!bQuiet)
            endResetModel();
    }

private:
    struct CRow
    {
        std::vector<QString> arrTexts;
        qintptr nData;
    };

    bool HasRow(int nRow) const { return nRow >= 0 && nRow < rowCount(); }

    std::vector<QString> m_arrHeadings;
    // Rows go in at the top as easily as at the end.
    std::deque<CRow> m_rows;
    bool m_bQuiet = false;
};

// The model is a child of the control, so Qt deletes it together with the control.
CListCtrl::CListCtrl(QWidget* pParent) : QTableView(pParent), m_pModel(new CListModel(this))
{
    setModel(m_pModel);
    verticalHeader()->hide();
    // Rows as high as a line of text, as in a Windows list view.
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    // Tab and Shift+Tab go on to the dialog's next and previous controls, as in a
    // Windows list view; the arrow keys move within the list.
    setTabKeyNavigation(false);
    // The selection shows as clearly without the focus as with it.
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    setPalette(palette);
    SetExtendedStyle(0);
}

void CListCtrl::SetExtendedStyle(unsigned nStyle)
{
    // Both settings are assigned from nStyle on each call, so a flag left out is switched off;
    // pass the two flags together to have both.
    setSelectionBehavior(nStyle & LVS_EX_FULLROWSELECT ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setShowGrid((nStyle & LVS_EX_GRIDLINES) != 0);
}

int CListCtrl::InsertColumn(int nCol, const QString& strHeading, int nWidth)
{
    nCol = m_pModel->InsertColumn(nCol, strHeading);
    // The width goes to the index the model returned, which may differ from the one asked for, and
    // only after the insertion, when the view has the column.
    setColumnWidth(nCol, nWidth);
    return nCol;
}

QString CListCtrl::GetColumnHeading(int nCol) const
{
    return m_pModel->headerData(nCol, Qt::Horizontal, Qt::DisplayRole).toString();
}

int CListCtrl::InsertItem(int nItem, const QString& strText, qintptr nData)
{
    return m_pModel->InsertRow(nItem, strText, nData);
}

void CListCtrl::SetItemText(int nItem, int nSubItem, const QString& strText)
{
    m_pModel->SetText(nItem, nSubItem, strText);
}

QString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    return m_pModel->Text(nItem, nSubItem);
}

qintptr CListCtrl::GetItemData(int nItem) const
{
    return m_pModel->Data(nItem);
}

void CListCtrl::SetItemData(int nItem, qintptr nData)
{
    m_pModel->SetData(nItem, nData);
}

void CListCtrl::DeleteItem(int nItem)
{
    m_pModel->RemoveRow(nItem);
}

void CListCtrl::DeleteAllItems()
{
    m_pModel->RemoveAllRows();
}

int CListCtrl::GetItemCount() const
{
    return m_pModel->rowCount();
}

void CListCtrl::SetRedraw(bool bRedraw)
{
    m_pModel->SetQuiet(!bRedraw);
}

int CListCtrl::GetSelectedRow() const
{
    int nFirst = -1;
    // With full-row selection the list has one index per column of the row, and Qt promises no
    // order, so the smallest row is searched for. An empty selection leaves -1.
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
    {
        if (nFirst < 0 || index.row() < nFirst)
            nFirst = index.row();
    }
    return nFirst;
}

void CListCtrl::SelectRow(int nItem)
{
    // The Rows flag selects the whole row even when a click selects a single cell. A row outside
    // the list, such as the -1 of GetSelectedRow, clears the selection.
    if (nItem >= 0 && nItem < GetItemCount())
        selectionModel()->setCurrentIndex(m_pModel->index(nItem, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        clearSelection();
}
