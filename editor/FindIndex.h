#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "RecordRef.h"

class CCity;
class CGeneral;
class CKing;
class CRutmarkDoc;
class CScenarioChange;

// The names the locate popup searches: every city, lord and general of the scenario,
// and the skills, strategist skills and items of the catalogs that generals use. The
// names are kept as the screen shows them, letters folded, in one text, so that a
// keystroke searches a few megabytes of memory however large the scenario is. The
// index is built on first use, and again on the first use after records were added
// or removed; a rename changes only its name.
class CFindIndex : public QObject
{
    Q_OBJECT

public:
    struct CMatches
    {
        std::vector<CRecordRef> arrFound; // the best matches, at most as many as asked for
        int nCount = 0;               // every match
    };

    explicit CFindIndex(CRutmarkDoc* pDocument, QObject* pParent = nullptr);
    ~CFindIndex() override;

    // The records whose name contains one of the texts, letter case ignored: whole
    // names first, then names that begin with a text, then the rest; each group
    // cities, lords, generals, then the catalogs, each in registry order.
    CMatches Find(const QStringList& texts, int nMax);

    // What a result's row shows: "城池 長安 (董卓)", "君主 曹操 · 12 城",
    // "武将 趙雲 · 公孫瓚 · 北平", "技能 狂風斬: 3 名武将".
    QString Describe(CRecordRef found);

    // The generals who have the skill or carry the item, in registry order.
    std::vector<CGeneral*> GeneralsUsing(CRecordRef found) const;

    // The lord's first city in registry order, or none.
    static CCity* FirstCity(const CKing& king);

    // Brings the index up to date with the records; Find does it itself.
    void Update();
    int EntryCount() const { return static_cast<int>(m_arrEntries.size()); }

private:
    struct CEntry
    {
        std::uint32_t nStart = 0; // in m_strNames
        std::uint32_t nLength = 0;
        CRecordRef found; // a city, lord, general, skill, strategist skill or item
    };

    void OnDocumentChanged(const CScenarioChange& change);
    // The names of the records the change renamed, in place; a change of many
    // builds the index anew.
    void UpdateNames(const CScenarioChange& change);
    static constexpr std::size_t MAX_RENAMES = 64;
    void Build();
    // Appends a name as the index keeps it: as the screen shows it, letters folded.
    void AppendFolded(std::u16string& strFolded, const char* pszBig5);
    void AddName(CRecordRef found, const char* pszBig5);
    void AddGbkName(CRecordRef found, const std::string& strGbk);
    char16_t Big5Char(unsigned char nLead, unsigned char nTrail);
    // How many cities each lord holds, and how many generals use each catalog entry.
    void CountCities();
    void CountUses();
    // The generals counted a slice at a time while the window is idle.
    void CountInIdle();
    void FinishCount();
    static constexpr std::size_t IDLE_GENERALS = 16384; // about a millisecond's worth

    bool m_bStale = true;
    std::u16string m_strNames; // the folded names, each ended by a NUL
    std::vector<CEntry> m_arrEntries;
    // The screen's form of each Big5 character met so far, by lead and trail byte;
    // 0 where not yet known.
    std::vector<char16_t> m_arrBig5Chars;
    // The best group each entry matched in by the current search; kept to be reused.
    std::vector<std::uint8_t> m_arrGroups;

    bool m_bCitiesCounted = false;
    std::unordered_map<const void*, int> m_mapCities;
    // Kept while generals do not change: a city moved on the map does not recount them.
    bool m_bUsesCounted = false;
    std::unordered_map<const void*, int> m_mapUses;
    // Counts are counted again after an edit once they have been shown.
    class CUseCounter;
    bool m_bUsesWanted = false;
    std::unique_ptr<CUseCounter> m_pCounter; // a count under way
    QTimer m_idleCount;
};
