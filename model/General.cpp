#include "General.h"

#include <cstdio>

#include "Global.h"
#include "Rand.h"
#include "Text.h"

// 刀 槍 關 弓 鍊 飛 武 蠻 鐵 籐 賊 弩 女
const char* const ForceCodes[FORCE_CODE_COUNT] = {
    "\xA4\x4D", "\xBA\x6A", "\xC3\xF6", "\xA4\x7D", "\xC1\xE5", "\xAD\xB8", "\xAA\x5A",
    "\xC6\x5A", "\xC5\x4B", "\xC4\xF0", "\xB8\xE9", "\xA9\xB8", "\xA4\x6B",
};

// 方 圓 錐 雁 玄 魚 鉤 衝 箭
const char* const BattleArrayCodes[BATTLE_ARRAY_CODE_COUNT] = {
    "\xA4\xE8", "\xB6\xEA", "\xC0\x40", "\xB6\xAD", "\xA5\xC8",
    "\xB3\xBD", "\xB9\x5F", "\xBD\xC4", "\xBD\x62",
};

namespace
{
int FindCode(const std::string& strValue, const char* const* apCodes, int nCodes)
{
    // The first bytes tell most codes apart, without measuring them.
    for (int i = 0; i < nCodes; ++i)
    {
        if (strValue[0] == apCodes[i][0] && strValue == apCodes[i])
            return i;
    }
    return -1;
}

// Position of the first character of the list that is the code, or npos. The list
// is walked a character at a time (0x81 to 0xFE starts a double-byte character) so
// that a code is never matched across two characters.
std::size_t FindCodeInList(const std::string& strList, const char* pszCode)
{
    for (std::size_t i = 0; i < strList.size();)
    {
        const auto c = static_cast<unsigned char>(strList[i]);
        const bool bDouble = c >= 0x81 && c <= 0xFE;
        if (bDouble && i + 1 < strList.size() && strList[i] == pszCode[0] && strList[i + 1] == pszCode[1])
            return i;
        i += bDouble ? 2 : 1;
    }
    return std::string::npos;
}

void AddCode(std::string& strList, const char* pszCode)
{
    if (FindCodeInList(strList, pszCode) == std::string::npos)
    {
        strList += pszCode;
        strList += ' ';
    }
}

void RemoveCode(std::string& strList, const char* pszCode)
{
    const std::size_t nPos = FindCodeInList(strList, pszCode);
    if (nPos == std::string::npos)
        return;
    std::size_t nLen = 2;
    if (nPos + 2 < strList.size() && strList[nPos + 2] == ' ')
        nLen = 3;
    strList.erase(nPos, nLen);
}
} // namespace

void CGeneral::SetStatus(const std::string& strLetter)
{
    if (strLetter == STATUS_LETTER_ENLISTED)
        m_nStatus = STATUS_ENLISTED;
    else if (strLetter == STATUS_LETTER_WILD)
        m_nStatus = STATUS_WILD;
    else
        m_nStatus = STATUS_UNSET;
}

const char* CGeneral::GetStatusLetter() const
{
    if (m_nStatus == STATUS_ENLISTED)
        return STATUS_LETTER_ENLISTED;
    if (m_nStatus == STATUS_WILD)
        return STATUS_LETTER_WILD;
    return STATUS_LETTER_UNSET;
}

void CGeneral::InitDefaults()
{
    char szName[20];
    std::snprintf(szName, sizeof(szName), "TG_%d", CrtRand() % 10000);
    StoreName(m_szName, szName);
    StoreName(m_szFace, "FACE\\FACE001");

    SetStatus(STATUS_LETTER_ENLISTED);
    m_nBaseExp = 200;

    m_strHorse = "\xB6\xC0\xC3\x4F\xB0\xA8";   // 黃鬃馬
    m_strWeapon = "\xB5\x75\xC0\x40\xBA\x6A";  // 短錐槍
    m_strThing.clear();
    m_strBattleArray = "\xA4\xE8 \xB6\xEA \xB6\xAD \xA5\xC8"; // 方 圓 雁 玄
    m_strBlood.clear();
    m_strForce = "\xA4\x4D \xBA\x6A \xA4\x7D \xC5\x4B";       // 刀 槍 弓 鐵
    m_strUseBattleArray = "\xA5\xC8";                          // 玄
    m_strUseForce = "\xA4\x4D";                                // 刀

    m_nBaseHP = CrtRand() % 100 + 50;
    m_nBaseMP = CrtRand() % 70 + 30;
    m_nStr = CrtRand() % 100 + 50;
    m_nInt = CrtRand() % 100 + 50;

    m_nLoyal = 100;
    m_nConstancy = 4;
    m_nFlags = 0;
    m_nSpirit = 100;
    m_nType = CrtRand() % 15;

    // A scenario file carries eight skills of each kind back: the draws go on as
    // many times as the ability asks, so that the generator's sequence stays the
    // same, and the first eight are kept.
    auto drawSkills = [](std::vector<CPoint>& arrSkills, int nAbility, int nCatalogSize) {
        int nLevel = 2;
        const int n = (nAbility - 35) / 8 + 1;
        for (int i = 0; i < n; ++i)
        {
            const int nSkill = CrtRand() % nCatalogSize + 1;
            if (static_cast<int>(arrSkills.size()) < MAX_LOADED_SKILLS)
                arrSkills.emplace_back(nLevel, nSkill);
            nLevel = nLevel + 6 + CrtRand() % 2;
        }
    };
    drawSkills(m_arrSkills, m_nStr, 110);
    drawSkills(m_arrWiseSkills, m_nInt, 67);

    for (CCity*& pPos : m_apPos)
        pPos = nullptr;
    m_pCity = nullptr;
    m_pLoyalKing = nullptr;
    m_unresolved = {};
}

void CGeneral::SetPos(int i, CCity* pCity)
{
    m_apPos[i] = pCity;
    m_unresolved.Drop(REF_POS + i);
}

void CGeneral::SetCity(CCity* pCity)
{
    m_pCity = pCity;
    m_unresolved.Drop(REF_CITY);
}

void CGeneral::SetLoyalKing(CKing* pKing)
{
    m_pLoyalKing = pKing;
    m_unresolved.Drop(REF_LOYAL_KING);
}

int CGeneral::FindUseForce() const { return FindCode(m_strUseForce, ForceCodes, FORCE_CODE_COUNT); }
void CGeneral::SetUseForce(int i) { m_strUseForce = ForceCodes[i]; }
bool CGeneral::HasForce(int i) const { return FindCodeInList(m_strForce, ForceCodes[i]) != std::string::npos; }
void CGeneral::AddForce(int i) { AddCode(m_strForce, ForceCodes[i]); }
void CGeneral::RemoveForce(int i) { RemoveCode(m_strForce, ForceCodes[i]); }

int CGeneral::FindUseBattleArray() const
{
    return FindCode(m_strUseBattleArray, BattleArrayCodes, BATTLE_ARRAY_CODE_COUNT);
}
void CGeneral::SetUseBattleArray(int i) { m_strUseBattleArray = BattleArrayCodes[i]; }
bool CGeneral::HasBattleArray(int i) const
{
    return FindCodeInList(m_strBattleArray, BattleArrayCodes[i]) != std::string::npos;
}
void CGeneral::AddBattleArray(int i) { AddCode(m_strBattleArray, BattleArrayCodes[i]); }
void CGeneral::RemoveBattleArray(int i) { RemoveCode(m_strBattleArray, BattleArrayCodes[i]); }
