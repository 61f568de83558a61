#pragma once

#include <string>

constexpr int ITEM_WEAPON = 16;
constexpr int ITEM_HORSE = 32;
constexpr int ITEM_THING = 64;
constexpr int ITEM_MISC = 128;

// An entry of the item catalog; its name is GBK once loaded.
class CItem
{
public:
    virtual ~CItem() = default;

    void SetTypeFromKeyword(const char* pszKeyword);

    int m_nType = ITEM_THING;
    std::string m_strName;
    int m_nSequence = 0;
};
