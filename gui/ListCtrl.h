#pragma once

#include <QTableView>

// Extended styles of a list view.
enum : unsigned
{
    LVS_EX_FULLROWSELECT = 1, // a click selects the whole row
    LVS_EX_GRIDLINES = 2,     // lines between rows and columns
};

class CListModel;

// A report list view: columns with a header, rows of texts, single selection that
// stays visible without the focus, and one item data per row (a number or a pointer
// that is not owned). The rows are plain texts kept by the control, so that a list
// of tens of thousands of rows fills and scrolls at once.
class CListCtrl : public QTableView
{
public:
    explicit CListCtrl(QWidget* pParent);

    void SetExtendedStyle(unsigned nStyle);
    // A left-aligned column nWidth pixels wide; returns its index.
    int InsertColumn(int nCol, const QString& strHeading, int nWidth);
    QString GetColumnHeading(int nCol) const;

    // Inserts a row at nItem (at the end when nItem is past it) with the text of
    // column 0; returns its index.
    int InsertItem(int nItem, const QString& strText, qintptr nData = 0);
    void SetItemText(int nItem, int nSubItem, const QString& strText);
    QString GetItemText(int nItem, int nSubItem) const;
    // The item data of the row, or 0 when there is no such row.
    qintptr GetItemData(int nItem) const;
    void SetItemData(int nItem, qintptr nData);
    template <class T> T* GetItemDataPtr(int nItem) const { return reinterpret_cast<T*>(GetItemData(nItem)); }

    void DeleteItem(int nItem);
    void DeleteAllItems();
    int GetItemCount() const;

    // While off, changes to the rows reach the screen all at once when it is turned
    // on again, which makes a fill of many rows cost one update instead of one per
    // row. The selection does not survive it.
    void SetRedraw(bool bRedraw);

    // The first selected row, or -1.
    int GetSelectedRow() const;
    void SelectRow(int nItem);

private:
    CListModel* m_pModel;
};
