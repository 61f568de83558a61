#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "ListCtrl.h"

// Clicks a row of a list view the way a user does.
inline void ClickRow(CListCtrl* pList, int nRow)
{
    const QModelIndex index = pList->model()->index(nRow, 0);
    pList->scrollTo(index);
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualRect(index).center());
}

// The events of a double click on a row, as the window system sends them.
inline void DoubleClickRow(CListCtrl* pList, int nRow)
{
    const QModelIndex index = pList->model()->index(nRow, 0);
    pList->scrollTo(index);
    const QPointF pt = pList->visualRect(index).center();
    for (const auto type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
    {
        QMouseEvent event(type, pt, pList->viewport()->mapToGlobal(pt), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pList->viewport(), &event);
    }
}

// The row whose item data is the record, or -1.
template <typename T>
int RowOf(CListCtrl* pList, const T* pRecord)
{
    for (int i = 0; i < pList->GetItemCount(); ++i)
    {
        if (pList->GetItemDataPtr<T>(i) == pRecord)
            return i;
    }
    return -1;
}
