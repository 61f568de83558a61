#include "ComboBox.h"

#include <QLineEdit>

#include <algorithm>

CComboBox::CComboBox(bool bEditable, bool bSort, QWidget* pParent) : QComboBox(pParent), m_bSort(bSort)
{
    setEditable(bEditable);
    // What is typed in the edit field stays out of the list.
    setInsertPolicy(QComboBox::NoInsert);
}

int CComboBox::AddString(const QString& strText, qintptr nData)
{
    int nIndex = count();
    if (m_bSort)
    {
        nIndex = 0;
        while (nIndex < count() && QString::compare(itemText(nIndex), strText, Qt::CaseInsensitive) <= 0)
            ++nIndex;
    }
    // Qt selects the first entry put into an empty list; Windows selects nothing.
    const int nSelected = currentIndex();
    const QString strEdit = isEditable() ? lineEdit()->text() : QString();
    {
        const QSignalBlocker blocker(this);
        insertItem(nIndex, strText, QVariant::fromValue(nData));
        setCurrentIndex(nSelected >= nIndex && nSelected >= 0 ? nSelected + 1 : nSelected);
        if (isEditable())
            lineEdit()->setText(strEdit);
    }
    return nIndex;
}

void CComboBox::ResetContent()
{
    const QSignalBlocker blocker(this);
    clear();
}

void CComboBox::SetCurSel(int nIndex)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(nIndex >= 0 && nIndex < count() ? nIndex : -1);
}

qintptr CComboBox::GetItemData(int nIndex) const
{
    if (nIndex < 0 || nIndex >= count())
        return -1;
    return itemData(nIndex).value<qintptr>();
}

void CComboBox::SetItemData(int nIndex, qintptr nData)
{
    setItemData(nIndex, QVariant::fromValue(nData));
}

int CComboBox::FindString(int nStartAfter, const QString& strPrefix) const
{
    for (int i = std::max(nStartAfter + 1, 0); i < count(); ++i)
    {
        if (itemText(i).startsWith(strPrefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}
