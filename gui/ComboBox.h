#pragma once

#include <QComboBox>

// A drop list, or with bEditable a combo box with an edit field. Entries carry one
// item data each (a number or a pointer that is not owned). As in Windows, filling
// the list selects nothing, and selecting by program sends no notification: a
// dialog reacts to the user's choices through QComboBox::activated.
class CComboBox : public QComboBox
{
public:
    CComboBox(bool bEditable, bool bSort, QWidget* pParent);

    // Adds an entry at the end, or at its sorted place for a sorted list; returns its index.
    int AddString(const QString& strText, qintptr nData = 0);
    void ResetContent();
    int GetCount() const { return count(); }

    // The selected entry, or -1; SetCurSel(-1) clears the selection.
    int GetCurSel() const { return currentIndex(); }
    void SetCurSel(int nIndex);

    QString GetLBText(int nIndex) const { return itemText(nIndex); }
    // The item data of the entry, or -1 when there is no such entry.
    qintptr GetItemData(int nIndex) const;
    void SetItemData(int nIndex, qintptr nData);
    template <class T> T* GetItemDataPtr(int nIndex) const { return reinterpret_cast<T*>(GetItemData(nIndex)); }

    // The first entry after nStartAfter (-1: from the start) whose text begins with
    // strPrefix, letter case ignored; -1 when none does.
    int FindString(int nStartAfter, const QString& strPrefix) const;

    // The most pixels the open list of a drop list takes below the box, as its
    // control table asks; 0 for Qt's own choice.
    void SetDroppedHeight(int nPixels) { m_nDroppedHeight = nPixels; }
    int GetDroppedHeight() const { return m_nDroppedHeight; }
    void showPopup() override;

private:
    bool m_bSort;
    int m_nDroppedHeight = 0;
};
