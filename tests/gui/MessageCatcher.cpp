/*
 * Sends message boxes to the newest catcher: the constructor saves and replaces the global handler
 * and catcher, the destructor puts both back, so nested catchers must end in reverse order.
 */
#include "MessageCatcher.h"

namespace
{
CMessageCatcher* g_pCatcher = nullptr;

int Catch(QWidget*, const QString& strText, const QString& strCaption, unsigned int nType)
{
    g_pCatcher->m_texts << strText;
    g_pCatcher->m_captions << strCaption;
    g_pCatcher->m_types << nType;
    // Types other than these two are answered with IDOK, whatever m_nAnswer holds.
    return nType == MB_YESNO || nType == MB_SAVECHANGES ? g_pCatcher->m_nAnswer : IDOK;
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
