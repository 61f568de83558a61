#pragma once

#include <QComboBox>

// A drop list, or with bEditable a combo box with an edit field. Entries carry one
// item data each (a number or a pointer that is not owned). As in Windows, filling
// the list selects nothing, and selecting by program sends no notification: a
// dialog reacts to the user's choices through QComboBox::activated.
// Text typed on a drop list, from the keyboard or an input method, chooses the
// first entry that begins with it (or with its traditional form, for simplified
// Chinese typed), else the first that holds it; keys typed in quick succession add
// up to one text.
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
    // The open list shows at least this many entries, whatever the table asks.
    void SetMinVisibleItems(int nItems) { m_nMinVisibleItems = nItems; }
    void showPopup() override;

    // The entry typed text chooses (see above), or -1.
    int FindTyped(const QString& strTyped) const;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void inputMethodEvent(QInputMethodEvent* pEvent) override;

private:
    // Adds the text to what was typed just before and chooses its entry.
    void Type(const QString& strText);

    bool m_bSort;
    int m_nDroppedHeight = 0;
    int m_nMinVisibleItems = 0;
    QString m_strTyped;
    qint64 m_nTypedAt = 0; // milliseconds, of the last key typed
};
