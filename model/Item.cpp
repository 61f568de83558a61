/*
 * Maps a catalog keyword, in either letter case, to an item type.
 */
#include "Item.h"

#include "Text.h"

void CItem::SetTypeFromKeyword(const char* pszKeyword)
{
    // Null counts as empty, which matches no keyword and gives ITEM_THING.
    std::string_view keyword = pszKeyword ? pszKeyword : "";
    if (EqualNoCase(keyword, "JEWEL_MISC"))
        m_nType = ITEM_MISC;
    else if (EqualNoCase(keyword, "JEWEL_WEAPON"))
        m_nType = ITEM_WEAPON;
    else if (EqualNoCase(keyword, "JEWEL_HORSE"))
        m_nType = ITEM_HORSE;
    else
        m_nType = ITEM_THING;
}
