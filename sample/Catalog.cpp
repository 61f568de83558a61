/*
 * Writes the two catalog files of the sample from fixed name tables. Each entry is collected as
 * Big5 lines in a CCatalogText, and the whole text is saved at once. Sequence numbers follow from
 * table order, so adding or moving a name renumbers the entries after it.
 */
#include "Catalog.h"

#include <cstdio>
#include <iterator>

#include "Big5Text.h"
#include "Image.h"

namespace
{
// General skills: every element with every form of attack, 11 x 10.
const char* const MAGIC_ELEMENTS[] = {"烈火", "寒冰", "驚雷", "狂風", "落石", "飛龍",
                                      "猛虎", "蒼鷹", "赤焰", "玄武", "流星"};
const char* const MAGIC_FORMS[] = {"斬", "刺", "擊", "破", "斧", "槍", "拳", "箭", "舞", "陣"};
// Fails the build when a table changes without the count in the header.
static_assert(std::size(MAGIC_ELEMENTS) * std::size(MAGIC_FORMS) == SAMPLE_MAGIC_COUNT);

// Strategist skills: each at three levels, then one without a level.
const char* const WISE_NAMES[] = {"火計", "水攻", "落雷", "混亂", "離間", "伏兵", "鼓舞", "療傷",
                                  "迷霧", "疾行", "築壘", "妖風", "地陷", "激勵", "反間", "奇襲",
                                  "天變", "滾石", "毒霧", "劫營", "連環", "堅守"};
const char* const WISE_UNLEVELLED = "觀星";
// 22 names at three levels and one without make 67.
static_assert(std::size(WISE_NAMES) * 3 + 1 == SAMPLE_WISE_COUNT);

const char* const WEAPONS[] = {"短錐槍", "寒光劍", "斷水刀", "蒼龍槍", "破陣戟", "穿雲弓", "鐵脊鞭", "紫電劍",
                               "白虹刀", "驚鴻弓", "伏虎棍", "金背刀", "銀尖槍", "玄鐵斧", "流雲扇"};
const char* const HORSES[] = {"黃鬃馬", "青驄馬", "白龍駒", "烏雲駒", "赤炭馬", "紫騮馬", "雪蹄馬", "追風駒"};
const char* const THINGS[] = {"護心鏡", "虎符", "錦囊", "鐵甲衣", "金絲甲", "兵法殘卷",
                              "山川圖", "百草囊", "銅鏡", "玉佩", "令旗", "藤牌"};
const char* const MISC[] = {"酒罈", "竹簡", "鐵礦", "絲綢", "米糧", "夜明珠"};

// Lines in the game's layout: Big5 text, CR LF after every line.
class CCatalogText
{
public:
    // The line is taken as it is; only Entry converts to Big5, so other lines must be plain ASCII.
    void Line(const std::string& strLine) { m_str += strLine + "\r\n"; }
    // Opens a section with the lines common to each kind of entry. The caller adds the kind's own
    // lines and the empty line that closes it.
    void Entry(const char* pszSection, int nSequence, const char* pszName)
    {
        Line(std::string("[") + pszSection + "]");
        Line("SEQUENCE=" + std::to_string(nSequence));
        Line("NAME=" + ToBig5(pszName));
    }
    bool Save(const std::string& strPath, std::string& strError) const
    {
        return WriteFileBytes(strPath, m_str.data(), m_str.size(), strError);
    }

private:
    std::string m_str;
};
} // namespace

// The spans refer to static tables and stay valid as long as the program runs.
std::span<const char* const> SampleWeapons() { return WEAPONS; }
std::span<const char* const> SampleHorses() { return HORSES; }
std::span<const char* const> SampleThings() { return THINGS; }

// The skills are saved before the items are put together. When the first save fails the second
// file is not tried; when the second fails the first stays on the disk.
bool WriteCatalogs(const std::string& strDir, std::string& strError)
{
    CCatalogText magic;
    int nSequence = 1;
    // The form is the outer loop, so numbers 1 to 11 are the elements with the first form, and 12
    // is the first element with the second form.
    for (const char* pszForm : MAGIC_FORMS)
        for (const char* pszElement : MAGIC_ELEMENTS)
        {
            magic.Entry("MAGIC", nSequence++, (std::string(pszElement) + pszForm).c_str());
            magic.Line("");
        }
    nSequence = 1;
    // Strategist skills count from 1 again. The levels of one name are neighbours: the second name
    // has numbers 4, 5 and 6.
    for (const char* pszName : WISE_NAMES)
        for (int nLevel = 1; nLevel <= 3; ++nLevel)
        {
            magic.Entry("WISE", nSequence++, pszName);
            magic.Line("WiseLevel=" + std::to_string(nLevel));
            magic.Line("");
        }
    magic.Entry("WISE", nSequence, WISE_UNLEVELLED);
    magic.Line("WiseLevel=0");
    magic.Line("");
    if (!magic.Save(strDir + "/Magic.ini", strError))
        return false;

    struct CKind
    {
        const char* pszType;
        std::span<const char* const> names;
    };
    // The numbers run on through the kinds: weapons 1 to 15, horses 16 to 23, things 24 to 35 and
    // the rest 36 to 41.
    const CKind KINDS[] = {{"JEWEL_WEAPON", WEAPONS}, {"JEWEL_HORSE", HORSES}, {"JEWEL_THING", THINGS}, {"JEWEL_MISC", MISC}};
    CCatalogText hanlu;
    nSequence = 1;
    for (const CKind& kind : KINDS)
        for (const char* pszName : kind.names)
        {
            hanlu.Entry("ITEM", nSequence++, pszName);
            hanlu.Line(std::string("TYPE=") + kind.pszType);
            hanlu.Line("");
        }
    return hanlu.Save(strDir + "/Hanlu.ini", strError);
}
