#pragma once

#include <string>
#include <vector>

#include "Geometry.h"
#include "UnresolvedNames.h"

class CCity;
class CKing;

constexpr int STATUS_ENLISTED = 1;   // serves the lord of its city
constexpr int STATUS_WILD = 8;       // can be searched for in its city
constexpr int STATUS_UNSET = 0x2000; // placed nowhere

// The status letters as the game writes them (Big5): 登, 野, 未.
constexpr const char STATUS_LETTER_ENLISTED[] = "\xB5\x6E";
constexpr const char STATUS_LETTER_WILD[] = "\xB3\xA5";
constexpr const char STATUS_LETTER_UNSET[] = "\xA5\xBC";

constexpr int FORCE_CODE_COUNT = 13;
constexpr int BATTLE_ARRAY_CODE_COUNT = 9;

// Troop types and formations as the game writes them: one Big5 character each.
// The index of a code is its row in the general dialog.
extern const char* const ForceCodes[FORCE_CODE_COUNT];
extern const char* const BattleArrayCodes[BATTLE_ARRAY_CODE_COUNT];

class CGeneral
{
public:
    // The references whose names m_unresolved keeps: the five cities of POS, then
    // his city and his lord.
    static constexpr int REF_POS = 0;
    static constexpr int REF_CITY = 5;
    static constexpr int REF_LOYAL_KING = 6;

    virtual ~CGeneral() = default;
    bool operator==(const CGeneral&) const = default;

    // Setting a reference drops the name kept for it.
    void SetPos(int i, CCity* pCity);
    void SetCity(CCity* pCity);
    void SetLoyalKing(CKing* pKing);

    void SetStatus(const std::string& strLetter);
    const char* GetStatusLetter() const;
    void InitDefaults();

    int FindUseForce() const;
    void SetUseForce(int i);
    bool HasForce(int i) const;
    void AddForce(int i);
    void RemoveForce(int i);

    int FindUseBattleArray() const;
    void SetUseBattleArray(int i);
    bool HasBattleArray(int i) const;
    void AddBattleArray(int i);
    void RemoveBattleArray(int i);

    char m_szName[20] = {};
    char m_szFace[64] = {};
    std::vector<CPoint> m_arrSkills;     // (learning level, skill number)
    std::vector<CPoint> m_arrWiseSkills; // (learning level, strategist skill number)
    int m_nStr = 0;
    int m_nInt = 0;
    int m_nBaseHP = 0;
    int m_nBaseMP = 0;
    int m_nLoyal = 0;
    int m_nSpirit = 0;
    CCity* m_apPos[5] = {};
    int m_nBaseExp = 0;
    CCity* m_pCity = nullptr;
    int m_nStatus = STATUS_UNSET;
    std::string m_strWeapon;
    std::string m_strHorse;
    std::string m_strThing;
    std::string m_strBattleArray;
    std::string m_strUseBattleArray;
    std::string m_strForce;
    std::string m_strUseForce;
    CKing* m_pLoyalKing = nullptr;
    std::string m_strBlood;
    int m_nConstancy = 0;
    int m_nType = 0;
    int m_nFlags = 0;
    CGeneral* m_pPrev = nullptr;
    CGeneral* m_pNext = nullptr;
    // POS, CITY and LoyalKing as the file gave them, where they named no record.
    CUnresolvedNames m_unresolved;
};
