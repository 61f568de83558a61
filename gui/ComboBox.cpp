#include "ComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

#include <algorithm>

#include "Traditional.h"

namespace
{
// Styles that open a drop list over the box ("combobox-popup", Fusion's among
// them) make it as tall as its entries, up to the whole screen, whatever the
// control table asks. Drop lists open below the box instead, as in Windows.
class CDropListStyle : public QProxyStyle
{
public:
    // A style of the application's kind: the proxy owns the style it wraps.
    CDropListStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                  QStyleHintReturn* pReturn) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
    }
};

QStyle* DropListStyle()
{
    // One for the application, deleted with it.
    static QPointer<CDropListStyle> s_pStyle;
    if (!s_pStyle)
    {
        s_pStyle = new CDropListStyle;
        s_pStyle->setParent(qApp);
    }
    return s_pStyle;
}
} // namespace

CComboBox::CComboBox(bool bEditable, bool bSort, QWidget* pParent) : QComboBox(pParent), m_bSort(bSort)
{
    setEditable(bEditable);
    if (!bEditable)
    {
        setStyle(DropListStyle());
        // Chinese is typed through an input method, which Qt keeps from drop lists.
        setAttribute(Qt::WA_InputMethodEnabled);
    }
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

void CComboBox::showPopup()
{
    // As many whole entries as the open list's height holds.
    if (m_nDroppedHeight > 0 && count() > 0)
    {
        const int nRow = std::max(1, view()->sizeHintForRow(0));
        setMaxVisibleItems(std::max({1, m_nDroppedHeight / nRow, m_nMinVisibleItems}));
    }
    QComboBox::showPopup();
}

int CComboBox::FindTyped(const QString& strTyped) const
{
    if (strTyped.isEmpty())
        return -1;
    QStringList arrForms = {strTyped};
    arrForms += TraditionalForms(strTyped);
    for (const QString& strForm : arrForms)
    {
        const int nIndex = FindString(-1, strForm);
        if (nIndex >= 0)
            return nIndex;
    }
    for (const QString& strForm : arrForms)
    {
        for (int i = 0; i < count(); ++i)
        {
            if (itemText(i).contains(strForm, Qt::CaseInsensitive))
                return i;
        }
    }
    return -1;
}

void CComboBox::Type(const QString& strText)
{
    const qint64 nNow = QDateTime::currentMSecsSinceEpoch();
    if (nNow - m_nTypedAt > QApplication::keyboardInputInterval())
        m_strTyped.clear();
    m_nTypedAt = nNow;
    m_strTyped += strText;
    int nIndex = FindTyped(m_strTyped);
    // A key that makes the text match nothing starts a text of its own.
    if (nIndex < 0 && m_strTyped != strText)
    {
        m_strTyped = strText;
        nIndex = FindTyped(m_strTyped);
    }
    if (nIndex < 0 || nIndex == currentIndex())
        return;
    setCurrentIndex(nIndex);
    emit activated(nIndex);
}

void CComboBox::keyPressEvent(QKeyEvent* pEvent)
{
    const QString strText = pEvent->text();
    // Space opens the list, as it does in every drop list.
    if (!isEditable() && !strText.isEmpty() && strText.at(0).isPrint() && pEvent->key() != Qt::Key_Space &&
        !(pEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    {
        Type(strText);
        pEvent->accept();
        return;
    }
    QComboBox::keyPressEvent(pEvent);
}

void CComboBox::inputMethodEvent(QInputMethodEvent* pEvent)
{
    if (isEditable() || pEvent->commitString().isEmpty())
    {
        QComboBox::inputMethodEvent(pEvent);
        return;
    }
    Type(pEvent->commitString());
    pEvent->accept();
}
