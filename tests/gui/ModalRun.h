#pragma once

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Calls fn with the modal dialog of class T once its run has shown it, from within
// that run; fn must end the run. Nested runs work the same way: fn schedules the
// inner dialog's handler before it opens that dialog. Waits up to five seconds.
template <class T>
void WhenModal(std::function<void(T&)> fn, int nTries = 500)
{
    QTimer::singleShot(10, [fn, nTries] {
        if (T* pDlg = dynamic_cast<T*>(QApplication::activeModalWidget()))
            fn(*pDlg);
        else if (nTries > 0)
            WhenModal<T>(fn, nTries - 1);
        else
            ADD_FAILURE() << "the expected dialog did not open";
    });
}
