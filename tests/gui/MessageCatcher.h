#pragma once

#include <QString>
#include <QStringList>

#include "MessageBox.h"

// Records the message boxes shown while it lives instead of failing the test, and
// answers each question with m_nAnswer.
class CMessageCatcher
{
public:
    CMessageCatcher();
    ~CMessageCatcher();
    CMessageCatcher(const CMessageCatcher&) = delete;
    CMessageCatcher& operator=(const CMessageCatcher&) = delete;

    QStringList m_texts;
    QStringList m_captions;
    QList<unsigned int> m_types;
    int m_nAnswer = IDNO;

private:
    MessageBoxHandler m_pfnPrevious;
    CMessageCatcher* m_pPreviousCatcher;
};
