#include "MessageCatcher.h"

namespace
{
CMessageCatcher* g_pCatcher = nullptr;

void Catch(QWidget*, const QString& strText, const QString& strCaption)
{
    g_pCatcher->m_texts << strText;
    g_pCatcher->m_captions << strCaption;
}
} // namespace

CMessageCatcher::CMessageCatcher() : m_pfnPrevious(g_pfnMessageBox), m_pPreviousCatcher(g_pCatcher)
{
    g_pCatcher = this;
    g_pfnMessageBox = Catch;
}

CMessageCatcher::~CMessageCatcher()
{
    g_pCatcher = m_pPreviousCatcher;
    g_pfnMessageBox = m_pfnPrevious;
}
