/*
 * Adds a GBK suffix for levels 1 to 3; at other levels the name stands alone.
 */
#include "Wise.h"

std::string CWise::GetDisplayName() const
{
    // "(初)", "(中)", "(高)" in GBK.
    switch (m_nLevel)
    {
    case 1: return m_strName + "(\xB3\xF5)";
    case 2: return m_strName + "(\xD6\xD0)";
    case 3: return m_strName + "(\xB8\xDF)";
    default: return m_strName;
    }
}
