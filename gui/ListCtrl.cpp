#include "ListCtrl.h"

#include <QHeaderView>

#include <algorithm>

CListCtrl::CListCtrl(QWidget* pParent) : QTableWidget(pParent)
{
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
    SetExtendedStyle(0);
}

void CListCtrl::SetExtendedStyle(unsigned nStyle)
{
    setSelectionBehavior(nStyle & LVS_EX_FULLROWSELECT ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setShowGrid((nStyle & LVS_EX_GRIDLINES) != 0);
}

int CListCtrl::InsertColumn(int nCol, const QString& strHeading, int nWidth)
{
    nCol = std::clamp(nCol, 0, columnCount());
    insertColumn(nCol);
    setHorizontalHeaderItem(nCol, new QTableWidgetItem(strHeading));
    setColumnWidth(nCol, nWidth);
    return nCol;
}

int CListCtrl::InsertItem(int nItem, const QString& strText, qintptr nData)
{
    nItem = std::clamp(nItem, 0, rowCount());
    insertRow(nItem);
    SetItemText(nItem, 0, strText);
    SetItemData(nItem, nData);
    return nItem;
}

void CListCtrl::SetItemText(int nItem, int nSubItem, const QString& strText)
{
    QTableWidgetItem* pItem = item(nItem, nSubItem);
    if (!pItem)
    {
        pItem = new QTableWidgetItem;
        pItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        setItem(nItem, nSubItem, pItem);
    }
    pItem->setText(strText);
}

QString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    const QTableWidgetItem* pItem = item(nItem, nSubItem);
    return pItem ? pItem->text() : QString();
}

qintptr CListCtrl::GetItemData(int nItem) const
{
    const QTableWidgetItem* pItem = item(nItem, 0);
    return pItem ? pItem->data(Qt::UserRole).value<qintptr>() : 0;
}

void CListCtrl::SetItemData(int nItem, qintptr nData)
{
    if (!item(nItem, 0))
        SetItemText(nItem, 0, QString());
    item(nItem, 0)->setData(Qt::UserRole, QVariant::fromValue(nData));
}

int CListCtrl::GetSelectedRow() const
{
    int nFirst = -1;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
    {
        if (nFirst < 0 || index.row() < nFirst)
            nFirst = index.row();
    }
    return nFirst;
}

void CListCtrl::SelectRow(int nItem)
{
    if (nItem >= 0 && nItem < rowCount())
        setCurrentCell(nItem, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        clearSelection();
}
