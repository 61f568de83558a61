/*
 * Fills the game's global lists with a fixed starting scenario built from the tables below.
 * BuildSampleScenario empties the old records and adds the kings, then runs BuildCities,
 * BuildGenerals and BuildRoads in that order, since cities point to kings, generals to cities and
 * kings, and roads to cities. The lists own the records, and the links between records are plain
 * pointers into them. Table names are UTF-8 and are turned into Big5 on their way into a record or
 * a lookup. Each stage seeds the shared generator with its own number, so a change to the draws of
 * one stage leaves the others as they were. A stage that fails returns false and puts the reason
 * in strError.
 */
#include "SampleScenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>
#include <span>

#include "Big5Text.h"
#include "Catalog.h"
#include "ChinaMap.h"
#include "Global.h"
#include "SampleRand.h"
#include "Text.h"

namespace
{
// Marks a city without an owner in CITIES, and in MakeGeneral and FaceFor a general who is not
// himself a lord. It must stay outside the range of indices into LORDS.
constexpr int NO_LORD = -1;

// One lord. His place in LORDS is his number throughout: CITIES refers to it, SERVING follows it,
// and g_Kings is filled in the same order.
struct CLordEntry
{
    const char* pszName;
    int nFlagNum;
};

// Every lord flies his own flag; the flag pictures are numbered the same way.
const CLordEntry LORDS[] = {
    {"董卓", 1}, {"袁紹", 2}, {"曹操", 3}, {"孫堅", 4}, {"劉備", 5},
    {"劉表", 6}, {"劉璋", 7}, {"馬騰", 8}, {"公孫瓚", 9}, {"張魯", 10},
};

// One place on the map. Position is given in degrees and becomes map coordinates only in
// BuildCities, which refuses a place that lands off the land or too near an earlier one.
struct CCityEntry
{
    const char* pszName;
    double dLon;
    double dLat;
    // For an ordinary city this also sets defence and money; for a pass those two come from fixed
    // ranges instead.
    int nPopulation;
    // A pass gets rate 0, a stronger defence and little money.
    bool bPass;
    int nLord; // index into LORDS; the first city of a lord is his seat
};

// Order matters twice: the first city of a lord becomes his seat, and BuildCities uses the index
// here to name an earlier city in an error. Every lord needs at least one city, because
// BuildGenerals divides by the number he holds.
const CCityEntry CITIES[] = {
    {"長安", 108.94, 34.27, 580000, false, 0},
    {"洛陽", 112.45, 34.62, 610000, false, 0},
    {"虎牢關", 113.3, 34.88, 12000, true, 0},
    {"函谷關", 111.55, 34.75, 10000, true, 0},
    {"潼關", 110.3, 34.5, 11000, true, 0},
    {"鄴", 114.3, 36.3, 560000, false, 1},
    {"南皮", 116.75, 38.1, 300000, false, 1},
    {"平原", 116.35, 37.2, 160000, false, 1},
    {"晉陽", 112.5, 37.85, 280000, false, 1},
    {"上黨", 112.95, 36.2, 120000, false, 1},
    {"許昌", 113.8, 34.0, 540000, false, 2},
    {"陳留", 114.55, 34.75, 330000, false, 2},
    {"濮陽", 115.3, 35.55, 290000, false, 2},
    {"譙", 115.8, 33.85, 140000, false, 2},
    {"汝南", 114.6, 32.85, 310000, false, 2},
    {"建業", 118.8, 32.06, 530000, false, 3},
    {"吳", 120.55, 31.35, 330000, false, 3},
    {"會稽", 120.55, 29.95, 300000, false, 3},
    {"廬江", 117.2, 31.0, 200000, false, 3},
    {"柴桑", 116.0, 29.75, 180000, false, 3},
    {"豫章", 115.9, 28.6, 260000, false, 3},
    {"下邳", 117.95, 34.3, 320000, false, 4},
    {"小沛", 116.9, 34.75, 25000, false, 4},
    {"襄陽", 112.14, 31.85, 525000, false, 5},
    {"新野", 112.4, 32.75, 22000, false, 5},
    {"江陵", 112.2, 30.35, 360000, false, 5},
    {"江夏", 114.3, 30.6, 270000, false, 5},
    {"長沙", 112.98, 28.2, 300000, false, 5},
    {"武陵", 111.7, 29.05, 150000, false, 5},
    {"零陵", 111.6, 26.2, 130000, false, 5},
    {"桂陽", 113.0, 25.8, 110000, false, 5},
    {"成都", 104.07, 30.67, 620000, false, 6},
    {"巴西", 105.97, 31.58, 140000, false, 6},
    {"江州", 106.55, 29.56, 280000, false, 6},
    {"永安", 109.5, 31.0, 120000, false, 6},
    {"建寧", 103.8, 25.5, 150000, false, 6},
    {"劍閣", 105.5, 32.25, 9000, true, 6},
    {"葭萌關", 106.5, 32.2, 9000, true, 6},
    {"武威", 102.6, 37.9, 260000, false, 7},
    {"西平", 101.8, 36.6, 90000, false, 7},
    {"天水", 105.7, 34.58, 250000, false, 7},
    {"北平", 116.4, 39.9, 330000, false, 8},
    {"漁陽", 117.25, 40.45, 150000, false, 8},
    {"代", 114.5, 39.8, 110000, false, 8},
    {"襄平", 123.1, 41.3, 170000, false, 8},
    {"漢中", 107.03, 33.07, 300000, false, 9},
    {"陽平關", 106.1, 33.1, 12000, true, 9},
    {"宛", 112.75, 33.6, 330000, false, NO_LORD},
    {"上庸", 110.3, 32.3, 26000, false, NO_LORD},
    {"壽春", 116.78, 32.57, 350000, false, NO_LORD},
    {"北海", 119.1, 36.7, 230000, false, NO_LORD},
    {"廣陵", 119.9, 33.2, 210000, false, NO_LORD},
    {"雁門", 112.9, 39.1, 80000, false, NO_LORD},
    {"雲南", 100.9, 25.6, 70000, false, NO_LORD},
    {"南海", 113.26, 23.13, 150000, false, NO_LORD},
    {"建安", 118.3, 27.0, 60000, false, NO_LORD},
    {"散關", 106.9, 34.1, 8000, true, NO_LORD},
    {"武關", 110.6, 33.55, 9000, true, NO_LORD},
};

// The roads: pairs of neighbouring places.
const char* const ROADS[][2] = {
    {"長安", "潼關"}, {"潼關", "函谷關"}, {"函谷關", "洛陽"}, {"洛陽", "虎牢關"}, {"虎牢關", "陳留"},
    {"長安", "散關"}, {"散關", "天水"}, {"散關", "漢中"}, {"長安", "武關"}, {"武關", "宛"},
    {"天水", "西平"}, {"天水", "武威"}, {"西平", "武威"}, {"漢中", "陽平關"}, {"陽平關", "葭萌關"},
    {"葭萌關", "劍閣"}, {"劍閣", "成都"}, {"葭萌關", "巴西"}, {"巴西", "成都"}, {"巴西", "江州"},
    {"成都", "江州"}, {"成都", "建寧"}, {"建寧", "雲南"}, {"江州", "永安"}, {"永安", "江陵"},
    {"上庸", "漢中"}, {"上庸", "襄陽"}, {"宛", "新野"}, {"新野", "襄陽"}, {"襄陽", "江陵"},
    {"江陵", "武陵"}, {"江陵", "江夏"}, {"襄陽", "江夏"}, {"武陵", "長沙"}, {"長沙", "江夏"},
    {"長沙", "零陵"}, {"長沙", "桂陽"}, {"零陵", "桂陽"}, {"桂陽", "南海"}, {"江夏", "柴桑"},
    {"柴桑", "豫章"}, {"柴桑", "廬江"}, {"廬江", "壽春"}, {"廬江", "建業"}, {"建業", "吳"},
    {"吳", "會稽"}, {"會稽", "建安"}, {"豫章", "建安"}, {"建業", "廣陵"}, {"廣陵", "下邳"},
    {"壽春", "譙"}, {"壽春", "汝南"}, {"汝南", "許昌"}, {"汝南", "宛"}, {"許昌", "宛"},
    {"許昌", "陳留"}, {"許昌", "洛陽"}, {"許昌", "譙"}, {"陳留", "濮陽"}, {"譙", "小沛"},
    {"小沛", "下邳"}, {"小沛", "濮陽"}, {"下邳", "北海"}, {"北海", "平原"}, {"平原", "南皮"},
    {"平原", "濮陽"}, {"濮陽", "鄴"}, {"鄴", "上黨"}, {"上黨", "晉陽"}, {"晉陽", "雁門"},
    {"雁門", "代"}, {"代", "北平"}, {"北平", "漁陽"}, {"漁陽", "襄平"}, {"南皮", "北平"},
    {"鄴", "南皮"}, {"洛陽", "上黨"}, {"豫章", "長沙"}, {"江夏", "廬江"}, {"廣陵", "壽春"},
};

// One general with the two abilities from which MakeGeneral derives nearly everything else about
// him.
struct COfficer
{
    const char* pszName;
    int nStr;
    int nInt;
    // Set only in SEARCHABLE, and it must then name a place in CITIES; the generals in SERVING get
    // their cities by turn.
    const char* pszCity = nullptr; // where a searchable general is found
};

// Serving generals, one list per lord in the order of LORDS; each list starts with
// the lord himself.
const COfficer DONG_ZHUO[] = {
    {"董卓", 88, 62}, {"呂布", 100, 30}, {"李傕", 78, 40}, {"郭汜", 76, 35}, {"張濟", 72, 50}, {"樊稠", 74, 30},
    {"華雄", 90, 38}, {"李儒", 30, 88}, {"徐榮", 80, 65}, {"牛輔", 62, 30}, {"胡軫", 68, 32}, {"張繡", 84, 60},
    {"賈詡", 45, 97}, {"段煨", 60, 62}, {"董旻", 50, 40}, {"李肅", 60, 55}, {"高順", 86, 62},
};
// The order within a list decides who is posted where. With five cities, entries 0, 5, 10 and 15
// go to the first of them, so 田豐, 郭圖 and 蔣奇 join 袁紹 in 鄴.
const COfficer YUAN_SHAO[] = {
    {"袁紹", 70, 74}, {"顏良", 94, 40}, {"文醜", 93, 30}, {"張郃", 88, 68}, {"高覽", 82, 44}, {"田豐", 35, 94},
    {"沮授", 38, 92}, {"審配", 52, 80}, {"逢紀", 35, 78}, {"許攸", 30, 84}, {"郭圖", 32, 75}, {"淳于瓊", 70, 45},
    {"袁譚", 65, 50}, {"袁尚", 68, 52}, {"袁熙", 55, 50}, {"蔣奇", 66, 40}, {"辛評", 30, 74}, {"鞠義", 86, 58},
};
const COfficer CAO_CAO[] = {
    {"曹操", 72, 91}, {"夏侯惇", 90, 58}, {"夏侯淵", 91, 54}, {"曹仁", 86, 64}, {"曹洪", 80, 45},
    {"典韋", 97, 30}, {"許褚", 96, 36}, {"荀彧", 30, 95}, {"荀攸", 40, 93}, {"郭嘉", 30, 97},
    {"程昱", 45, 90}, {"于禁", 78, 70}, {"樂進", 84, 52}, {"李典", 77, 78}, {"滿寵", 56, 85},
    {"劉曄", 32, 88}, {"曹純", 74, 60}, {"史渙", 62, 40}, {"韓浩", 60, 58}, {"毛玠", 30, 77},
};
const COfficer SUN_JIAN[] = {
    {"孫堅", 90, 72}, {"孫策", 94, 70}, {"孫權", 65, 80}, {"黃蓋", 83, 64}, {"程普", 80, 70}, {"韓當", 80, 50},
    {"祖茂", 72, 40}, {"朱治", 64, 66}, {"孫賁", 66, 52}, {"吳景", 60, 55}, {"周瑜", 75, 96}, {"張昭", 25, 90},
    {"張紘", 28, 86}, {"呂範", 60, 70}, {"周泰", 90, 40}, {"蔣欽", 84, 48}, {"魯肅", 56, 90}, {"呂蒙", 80, 84},
    {"陳武", 82, 40}, {"董襲", 82, 36}, {"凌操", 80, 40}, {"虞翻", 40, 82},
};
const COfficer LIU_BEI[] = {
    {"劉備", 75, 76}, {"關羽", 97, 75}, {"張飛", 98, 30}, {"趙雲", 96, 74}, {"簡雍", 30, 70}, {"糜竺", 30, 66},
    {"糜芳", 56, 40}, {"孫乾", 30, 72}, {"陳到", 82, 60}, {"陳登", 60, 85}, {"陳珪", 30, 80}, {"曹豹", 58, 36},
};
const COfficer LIU_BIAO[] = {
    {"劉表", 50, 72}, {"蔡瑁", 68, 70}, {"張允", 58, 52}, {"蒯越", 40, 86}, {"蒯良", 36, 86}, {"黃祖", 68, 48},
    {"文聘", 86, 62}, {"黃忠", 95, 60}, {"劉磐", 78, 50}, {"王威", 68, 55}, {"韓嵩", 30, 75}, {"伊籍", 30, 72},
    {"甘寧", 94, 70}, {"蘇飛", 72, 55}, {"劉琦", 35, 60}, {"劉琮", 30, 55},
};
const COfficer LIU_ZHANG[] = {
    {"劉璋", 30, 58}, {"張任", 86, 74}, {"嚴顏", 84, 68}, {"黃權", 62, 86}, {"法正", 45, 94}, {"張松", 30, 88},
    {"孟達", 76, 70}, {"李嚴", 80, 80}, {"吳懿", 74, 64}, {"冷苞", 74, 40}, {"劉巴", 30, 82}, {"鄧賢", 70, 40},
    {"費觀", 60, 70}, {"王累", 30, 72}, {"楊懷", 68, 40}, {"高沛", 70, 36},
};
const COfficer MA_TENG[] = {
    {"馬騰", 85, 50}, {"韓遂", 74, 72}, {"馬超", 97, 44}, {"馬岱", 84, 54}, {"龐德", 94, 60}, {"馬休", 70, 42},
    {"馬鐵", 68, 38}, {"成宜", 66, 30}, {"閻行", 86, 50}, {"程銀", 64, 30}, {"侯選", 66, 32}, {"梁興", 70, 30},
};
const COfficer GONGSUN_ZAN[] = {
    {"公孫瓚", 84, 64}, {"公孫越", 68, 50}, {"公孫範", 66, 48}, {"公孫續", 64, 50}, {"嚴綱", 70, 40},
    {"田楷", 66, 52}, {"單經", 64, 40}, {"關靖", 40, 66}, {"鄒丹", 62, 36}, {"田豫", 74, 80},
};
const COfficer ZHANG_LU[] = {
    {"張魯", 40, 76}, {"張衛", 74, 50}, {"楊昂", 70, 40}, {"楊任", 72, 46}, {"閻圃", 30, 82}, {"楊松", 20, 60},
    {"楊柏", 68, 36},
};

// Entry n holds the officers of LORDS[n]. The check below compares only the lengths, so two lists
// in the wrong order would still compile and put officers under the wrong lord.
const std::span<const COfficer> SERVING[] = {
    DONG_ZHUO, YUAN_SHAO, CAO_CAO, SUN_JIAN, LIU_BEI, LIU_BIAO, LIU_ZHANG, MA_TENG, GONGSUN_ZAN, ZHANG_LU,
};
static_assert(std::size(SERVING) == std::size(LORDS));

// Generals who serve no one yet and can be searched for where they live.
const COfficer SEARCHABLE[] = {
    {"諸葛亮", 38, 100, "襄陽"}, {"龐統", 36, 97, "江陵"}, {"徐庶", 66, 90, "新野"}, {"司馬懿", 63, 98, "洛陽"},
    {"陳宮", 50, 86, "濮陽"}, {"太史慈", 93, 66, "北海"}, {"臧霸", 80, 52, "下邳"}, {"陸遜", 66, 95, "吳"},
    {"諸葛瑾", 40, 86, "廣陵"}, {"步騭", 40, 80, "廣陵"}, {"顧雍", 25, 82, "吳"}, {"馬良", 30, 86, "襄陽"},
    {"馬謖", 58, 84, "江陵"}, {"魏延", 90, 66, "長沙"}, {"姜維", 88, 92, "天水"}, {"鄧艾", 84, 92, "宛"},
    {"王平", 78, 66, "巴西"}, {"廖化", 76, 62, "江夏"}, {"關平", 80, 60, "新野"}, {"徐盛", 82, 70, "廬江"},
    {"丁奉", 84, 66, "廬江"}, {"蔣琬", 30, 86, "零陵"}, {"費禕", 30, 88, "江夏"}, {"孔融", 30, 76, "北海"},
    {"張邈", 58, 60, "陳留"}, {"司馬徽", 20, 94, "宛"}, {"崔琰", 40, 80, "平原"}, {"陳群", 30, 84, "許昌"},
    {"華歆", 30, 78, "豫章"}, {"王朗", 40, 72, "會稽"}, {"許靖", 28, 76, "南海"}, {"張燕", 78, 56, "雁門"},
    {"孟獲", 86, 40, "雲南"}, {"賀齊", 80, 70, "建安"}, {"紀靈", 82, 45, "壽春"},
};

// Generals not placed in the scenario yet.
const COfficer UNPLACED[] = {
    {"袁術", 60, 65}, {"張勳", 66, 40}, {"橋蕤", 62, 36}, {"雷薄", 60, 30}, {"陳蘭", 62, 34},
    {"劉繇", 40, 62}, {"笮融", 50, 40}, {"嚴白虎", 64, 30}, {"陶謙", 40, 62}, {"張超", 50, 58},
    {"劉岱", 50, 56}, {"鮑信", 72, 66}, {"韓馥", 36, 54}, {"張楊", 64, 45}, {"王允", 30, 84},
    {"皇甫嵩", 78, 80}, {"董承", 62, 58}, {"盧植", 60, 86}, {"蔡邕", 20, 88}, {"華佗", 20, 88},
};

// Stores a UTF-8 name as Big5 into a name field, refusing names the game would cut.
template <std::size_t N>
bool StoreBig5(char (&szField)[N], const char* pszUtf8, std::size_t nMax, std::string& strError)
{
    // The limit is measured after conversion because it counts bytes: a Chinese character takes
    // two in Big5, so a limit of 19 leaves room for nine of them.
    const std::string strBig5 = ToBig5(pszUtf8);
    if (strBig5.size() > nMax)
    {
        strError = std::string("name too long for the game: ") + pszUtf8;
        return false;
    }
    StoreName(szField, strBig5);
    return true;
}

// "code code code" from a set of table indices, in table order.
std::string CodeList(const char* const* apszCodes, const std::vector<int>& arrIndices)
{
    std::string str;
    for (int i : arrIndices)
    {
        // The space goes before each code but the first, so the string neither starts nor ends
        // with one, and an empty list gives an empty string.
        if (!str.empty())
            str += ' ';
        str += apszCodes[i];
    }
    return str;
}

// nCount distinct indices among arrChoices, in ascending order.
std::vector<int> Pick(std::vector<int> arrChoices, int nCount)
{
    // arrChoices is a copy, so drawn entries can be erased from it without touching the caller's
    // list. That is what keeps the results distinct. Asking for more than there are returns them
    // all.
    std::vector<int> arrOut;
    while (static_cast<int>(arrOut.size()) < nCount && !arrChoices.empty())
    {
        // The loop condition guarantees at least one choice here; RandomBelow(0) would divide by
        // zero.
        const int k = RandomBelow(static_cast<int>(arrChoices.size()));
        arrOut.push_back(arrChoices[k]);
        arrChoices.erase(arrChoices.begin() + k);
    }
    std::sort(arrOut.begin(), arrOut.end());
    return arrOut;
}

// Skills learned at rising levels, as the game hands them out: a few more for a
// stronger (or cleverer) general, never more than the eight the game reads.
std::vector<CPoint> LearnSkills(int nAbility, int nCatalogSize)
{
    // One skill, and one more for each full 8 points above 35. Ability 62 gives 27 / 8 + 1 = 4,
    // ability 91 reaches the limit of 8, and ability 20 works out at 0 and is raised to 1.
    const int nCount = std::clamp((nAbility - 35) / 8 + 1, 1, 8);
    std::vector<int> arrAll(nCatalogSize);
    // Skill numbers count from 1, not 0.
    for (int i = 0; i < nCatalogSize; ++i)
        arrAll[i] = i + 1;
    std::vector<int> arrNumbers = Pick(arrAll, nCount);
    // Pick sorts; the learning order should not follow the catalog order.
    for (std::size_t i = arrNumbers.size(); i > 1; --i)
        std::swap(arrNumbers[i - 1], arrNumbers[RandomBelow(static_cast<int>(i))]);
    // Each entry holds the level first and the skill number second.
    std::vector<CPoint> arrSkills;
    // The first skill comes at level 2 and each later one 6 or 7 levels on, so the levels strictly
    // rise and an eighth skill falls between 44 and 51.
    int nLevel = 2;
    for (int nNumber : arrNumbers)
    {
        arrSkills.emplace_back(nLevel, nNumber);
        nLevel += 6 + RandomBelow(2);
    }
    return arrSkills;
}

// Lords wear crowns, one lord after the other; the others take the faces of
// their kind in turn.
int FaceFor(const COfficer& officer, int nLord, int nIndex)
{
    // Face numbers run from 1 through the warriors, then the scholars, then the lords, so each
    // group starts after the sizes of those before it. The remainder makes faces repeat once a
    // group is used up.
    if (nLord != NO_LORD)
        return SAMPLE_WARRIOR_FACES + SAMPLE_SCHOLAR_FACES + 1 + nLord % SAMPLE_LORD_FACES;
    // A tie counts as a warrior, as with 李嚴 at 80 and 80. MakeGeneral chooses m_nType by the same
    // test, so face and type agree.
    if (officer.nStr >= officer.nInt)
        return 1 + nIndex % SAMPLE_WARRIOR_FACES;
    // nIndex is the general's place in the whole roster, not among the scholars, so the turn also
    // moves on past warriors and lords.
    return SAMPLE_WARRIOR_FACES + 1 + nIndex % SAMPLE_SCHOLAR_FACES;
}

// Appends a general with numbers, skills and equipment fitting his strength and
// wit. nLord is the lord's index when the general is that lord himself.
bool MakeGeneral(const COfficer& officer, int nLord, std::string& strError)
{
    const bool bLord = nLord != NO_LORD;
    // Held here until the end of the function, so a name that is refused leaves g_Generals
    // unchanged.
    auto pGeneral = std::make_unique<CGeneral>();
    CGeneral& g = *pGeneral;
    if (!StoreBig5(g.m_szName, officer.pszName, 19, strError))
        return false;
    // The place he will take in the list, read before he is appended.
    const int nIndex = static_cast<int>(g_Generals.size());
    std::snprintf(g.m_szFace, sizeof(g.m_szFace), "FACE\\FACE%03d", FaceFor(officer, nLord, nIndex));
    g.m_nStr = officer.nStr;
    g.m_nInt = officer.nInt;
    // Multiplying before dividing keeps the integer result exact to the unit. Strength 100 gives
    // 50 + 80 plus 0 to 19, thus 130 to 149; for abilities up to 100 neither this cap nor the one
    // on the next line is reached.
    g.m_nBaseHP = std::min(150, 50 + officer.nStr * 4 / 5 + RandomBelow(20));
    g.m_nBaseMP = std::min(100, 30 + officer.nInt * 3 / 5 + RandomBelow(10));
    // From 70 to 100 for anyone but a lord. BuildGenerals replaces this for generals who serve no
    // one, but the number is still drawn. Adding, dropping or moving a draw changes the values of
    // the generals that follow.
    g.m_nLoyal = bLord ? 100 : 70 + RandomBelow(31);
    g.m_nSpirit = 80 + RandomBelow(21);
    // Strength 88 and wit 62 give 300, plus 0 to 99.
    g.m_nBaseExp = (officer.nStr + officer.nInt) * 2 + RandomBelow(100);
    g.m_nConstancy = 1 + RandomBelow(8);
    // Types 0 to 7 go to the stronger, 8 to 14 to the cleverer.
    g.m_nType = officer.nStr >= officer.nInt ? RandomBelow(8) : 8 + RandomBelow(7);
    g.m_nFlags = 0;

    // Skills from strength go to everyone, at least one each; those from wit only from 40 upwards,
    // and below that the list is left as it was created.
    g.m_arrSkills = LearnSkills(officer.nStr, SAMPLE_MAGIC_COUNT);
    if (officer.nInt >= 40)
        g.m_arrWiseSkills = LearnSkills(officer.nInt, SAMPLE_WISE_COUNT);

    // Troop types: fighters lead several kinds, scholars a few plain ones.
    const bool bFighter = officer.nStr >= 70;
    // The numbers are indices into ForceCodes and must exist there. A fighter gets three to five
    // of ten kinds, anyone else two of four.
    const std::vector<int> arrForces =
        bFighter ? Pick({0, 1, 2, 3, 4, 5, 6, 8, 9, 11}, 3 + RandomBelow(3)) : Pick({0, 1, 3, 11}, 2);
    g.m_strForce = CodeList(ForceCodes, arrForces);
    // Drawn from the kinds just picked, so the one in use is also in his list. The battle array
    // below follows the same rule.
    g.m_strUseForce = ForceCodes[arrForces[RandomBelow(static_cast<int>(arrForces.size()))]];
    // Two to five of the nine arrays.
    const std::vector<int> arrArrays = Pick({0, 1, 2, 3, 4, 5, 6, 7, 8}, 2 + RandomBelow(4));
    g.m_strBattleArray = CodeList(BattleArrayCodes, arrArrays);
    g.m_strUseBattleArray = BattleArrayCodes[arrArrays[RandomBelow(static_cast<int>(arrArrays.size()))]];

    // Entry 0 of the weapons and horses is the ordinary one, and the stronger generals draw from
    // the rest. Both lists therefore need at least two entries and the things at least one, or
    // RandomBelow would be called with 0.
    const auto weapons = SampleWeapons();
    const auto horses = SampleHorses();
    const auto things = SampleThings();
    // Strength 85 and up draws from the later weapons, 55 to 84 takes the first one, and a weaker
    // general has none.
    if (officer.nStr >= 85)
        g.m_strWeapon = ToBig5(weapons[1 + RandomBelow(static_cast<int>(weapons.size()) - 1)]);
    else if (officer.nStr >= 55)
        g.m_strWeapon = ToBig5(weapons[0]);
    // A lord rides one of the later horses however weak he is. Others below strength 75 have an
    // even chance of the first horse or none.
    if (officer.nStr >= 75 || bLord)
        g.m_strHorse = ToBig5(horses[1 + RandomBelow(static_cast<int>(horses.size()) - 1)]);
    else if (RandomBelow(2) == 0)
        g.m_strHorse = ToBig5(horses[0]);
    // Wit of 85 is enough by itself and draws no number for the chance; the others have one chance
    // in four.
    if (officer.nInt >= 85 || RandomBelow(4) == 0)
        g.m_strThing = ToBig5(things[RandomBelow(static_cast<int>(things.size()))]);

    // The generals also form a doubly linked list in the order of g_Generals, so the link to the
    // last one must be made before the new one is appended.
    if (!g_Generals.empty())
    {
        g.m_pPrev = g_Generals.back().get();
        g_Generals.back()->m_pNext = &g;
    }
    // Moving the pointer does not move the general, so the links set above stay valid.
    g_Generals.push_back(std::move(pGeneral));
    return true;
}

// True when two icons overlap or lie closer than MARGIN in both directions. If one ends at 100 and
// the next starts at 102 on the same row they collide; starting at 103 they do not.
bool IconsOverlap(const CRect& a, const CRect& b)
{
    const int MARGIN = 3;
    return a.left < b.right + MARGIN && b.left < a.right + MARGIN && a.top < b.bottom + MARGIN &&
           b.top < a.bottom + MARGIN;
}

// Appends the places in table order. g_Kings must already be filled in the order of LORDS, since
// nLord is used directly as an index into it.
bool BuildCities(const CChinaMap& map, std::string& strError)
{
    CrtSrand(2);
    for (const CCityEntry& entry : CITIES)
    {
        auto pCity = std::make_unique<CCity>();
        if (!StoreBig5(pCity->m_szName, entry.pszName, 16, strError))
            return false;
        const CPoint pt = ProjectToMap(entry.dLon, entry.dLat);
        pCity->m_nX = pt.x;
        pCity->m_nY = pt.y;
        pCity->m_nRate = entry.bPass ? 0 : 3;
        pCity->m_nPopulation = entry.nPopulation;
        // A pass gets 800 to 999. A city of 580000 people gets 200 + 386 plus 0 to 99, so 586 to
        // 685.
        pCity->m_nDefense = entry.bPass ? 800 + RandomBelow(200) : 200 + entry.nPopulation / 1500 + RandomBelow(100);
        // The same city has 14500 plus up to 1999, while a pass has 500 to 999.
        pCity->m_nMoney = entry.bPass ? 500 + RandomBelow(500) : entry.nPopulation / 40 + RandomBelow(2000);
        pCity->m_pKing = entry.nLord == NO_LORD ? nullptr : g_Kings[entry.nLord].get();
        // The map sets the flag position to the city's own at its first paint.
        pCity->m_nFlagX = pt.x;
        pCity->m_nFlagY = pt.y;
        // Must follow the position and come before the checks below, which read m_rcIcon.
        pCity->UpdateIconRect();
        const CRect& rc = pCity->m_rcIcon;
        // The whole icon has to fit on the map, while only its centre point has to be on land.
        if (rc.left < 0 || rc.top < 0 || rc.right > MAP_WIDTH || rc.bottom > MAP_HEIGHT || !map.IsLand(pt.x, pt.y))
        {
            strError = std::string("city off the land: ") + entry.pszName;
            return false;
        }
        // Compares with the places already accepted. One index serves both lists because g_Cities
        // holds exactly the earlier entries of CITIES, in the same order.
        for (std::size_t i = 0; i < g_Cities.size(); ++i)
            if (IconsOverlap(rc, g_Cities[i]->m_rcIcon))
            {
                strError = std::string("city icons overlap: ") + entry.pszName + " and " + CITIES[i].pszName;
                return false;
            }
        g_Cities.push_back(std::move(pCity));
    }
    return true;
}

// City names are stored in Big5, so a table name has to be converted before it can match. Both
// callers take null to mean that there is no such place.
CCity* CityByUtf8(const char* pszName)
{
    return FindCity(ToBig5(pszName).c_str());
}

// Adds the serving, searchable and unplaced generals in turn, then checks the names and fills the
// city offices. Needs the kings and cities in place. A general may already be in the list when a
// later step fails; BuildSampleScenario then clears everything.
bool BuildGenerals(std::string& strError)
{
    CrtSrand(3);
    for (std::size_t nLord = 0; nLord < std::size(LORDS); ++nLord)
    {
        // Collected in the order of g_Cities, so entry 0 is the lord's seat.
        std::vector<CCity*> arrCities;
        for (const auto& pCity : g_Cities)
            if (pCity->m_pKing == g_Kings[nLord].get())
                arrCities.push_back(pCity.get());
        const std::span<const COfficer> officers = SERVING[nLord];
        // Officers are dealt out by remainder: with two cities, 張魯 and entries 2, 4 and 6 stand in
        // 漢中, and entries 1, 3 and 5 in 陽平關. Only entry 0 is passed on as a lord.
        for (std::size_t i = 0; i < officers.size(); ++i)
        {
            if (!MakeGeneral(officers[i], i == 0 ? static_cast<int>(nLord) : NO_LORD, strError))
                return false;
            // The lord holds his seat; the others go round his cities.
            CCity* pCity = arrCities[i % arrCities.size()];
            // MakeGeneral appends at the end, so the last entry is the general just made.
            CGeneral& g = *g_Generals.back();
            g.m_nStatus = STATUS_ENLISTED;
            g.m_pCity = pCity;
            g.m_apPos[0] = pCity;
            g.m_pLoyalKing = g_Kings[nLord].get();
        }
    }
    for (const COfficer& officer : SEARCHABLE)
    {
        if (!MakeGeneral(officer, NO_LORD, strError))
            return false;
        // Looked up by name, so a misspelt city in SEARCHABLE stops the build instead of leaving a
        // general without a place.
        CCity* pCity = CityByUtf8(officer.pszCity);
        if (!pCity)
        {
            strError = std::string("no such city: ") + officer.pszCity;
            return false;
        }
        CGeneral& g = *g_Generals.back();
        g.m_nStatus = STATUS_WILD;
        g.m_pCity = pCity;
        g.m_apPos[0] = pCity;
        // Replaces the loyalty from MakeGeneral with 40 to 79; he is given no king.
        g.m_nLoyal = 40 + RandomBelow(40);
    }
    for (const COfficer& officer : UNPLACED)
    {
        if (!MakeGeneral(officer, NO_LORD, strError))
            return false;
        // These get neither a city nor a king, only a status and a loyalty.
        CGeneral& g = *g_Generals.back();
        g.m_nStatus = STATUS_UNSET;
        g.m_nLoyal = 40 + RandomBelow(40);
    }

    // Names must be unique over all three groups together, so the check waits until the roster is
    // complete.
    std::set<std::string> setNames;
    for (const auto& pGeneral : g_Generals)
    {
        // Works on a copy, so the stored name keeps its form. Folding goes byte by byte, and the
        // second byte of a Big5 character can lie in the ASCII range, so names that differ only
        // before folding count as the same.
        std::string strFolded = pGeneral->m_szName;
        for (char& c : strFolded)
            c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
        if (!setNames.insert(strFolded).second)
        {
            strError = "two generals of the same name";
            return false;
        }
    }

    // Governor: the lord in his seat, elsewhere the first general sent there;
    // strategist: the cleverest of the others, if he is clever enough.
    for (const auto& pCity : g_Cities)
    {
        // Builds the city's own list, which the lines below read, so every general must have his
        // city and status by now.
        pCity->CollectGenerals();
        // With nobody there, no governor or strategist is set.
        if (pCity->m_nGenerals == 0)
            continue;
        pCity->m_pMajor = pCity->m_apGenerals[0];
        CGeneral* pWise = nullptr;
        // Starts at 1 to leave out the governor, so nobody holds both offices.
        for (int i = 1; i < pCity->m_nGenerals; ++i)
        {
            CGeneral* p = pCity->m_apGenerals[i];
            // Wit must be at least 70, and on a tie the earlier general stays. In 漢中 the choice
            // falls on 閻圃 with 82; if nobody qualifies, the strategist is null.
            if (p->m_nInt >= 70 && (!pWise || p->m_nInt > pWise->m_nInt))
                pWise = p;
        }
        pCity->m_pWise = pWise;
    }
    return true;
}

// A road from the centre of one place to the centre of the other, bending a
// little on the way; every point stays on land.
bool BuildRoads(const CChinaMap& map, std::string& strError)
{
    CrtSrand(4);
    for (const auto& road : ROADS)
    {
        // Both ends are found by name, so the cities must have been built, and a name in ROADS
        // must be spelt as in CITIES.
        CCity* pStart = CityByUtf8(road[0]);
        CCity* pEnd = CityByUtf8(road[1]);
        if (!pStart || !pEnd)
        {
            strError = std::string("road to no city: ") + road[0] + " - " + road[1];
            return false;
        }
        const double dx = pEnd->m_nX - pStart->m_nX;
        const double dy = pEnd->m_nY - pStart->m_nY;
        // Divided by below, so the two ends must not lie on the same point.
        const double dLen = std::hypot(dx, dy);
        // About one inner point for every 45 units: a length of 200 gives 4, while 60 is raised to
        // 2 and 400 is cut to 6.
        const int nInner = std::clamp(static_cast<int>(dLen / 45), 2, 6);
        // The sign picks the side, and the size is 4 to just under 10 percent of the length.
        const double dBend = (RandomBelow(2) == 0 ? -1 : 1) * (0.04 + 0.06 * RandomBelow(100) / 100.0);

        auto pPath = std::make_unique<CPath>();
        // Up to three tries: the full bend, half of it, then a straight line. The steps 1, 0.5 and
        // 0 are exact in binary, so the last try really runs with 0. Each try draws fresh numbers,
        // so a road that needs a second one also changes the roads after it.
        for (double dScale = 1.0; dScale >= 0; dScale -= 0.5)
        {
            // Drops the points of the try before.
            pPath->m_arrPoints.clear();
            pPath->m_arrPoints.emplace_back(pStart->m_nX, pStart->m_nY);
            bool bOnLand = true;
            for (int k = 1; k <= nInner; ++k)
            {
                const double t = double(k) / (nInner + 1);
                // The sine is 0 at both ends and 1 halfway, so the road leaves and reaches the
                // centres without a jump. A length of 200 with a bend of 0.05 swings out 10 units
                // in the middle, give or take up to 3 of jitter.
                const double dSide = dLen * dBend * dScale * std::sin(3.14159265 * t) + dScale * (RandomBelow(7) - 3);
                // (-dy, dx) / dLen is the unit vector at right angles to the road. On a road
                // running straight along x, the whole offset therefore goes into y.
                const int x = static_cast<int>(std::lround(pStart->m_nX + dx * t - dy / dLen * dSide));
                const int y = static_cast<int>(std::lround(pStart->m_nY + dy * t + dx / dLen * dSide));
                bOnLand = bOnLand && map.IsLand(x, y);
                pPath->m_arrPoints.emplace_back(x, y);
            }
            pPath->m_arrPoints.emplace_back(pEnd->m_nX, pEnd->m_nY);
            if (bOnLand)
                break;
        }
        // The loop above may also end with its last try still touching water, so the points are
        // tested once more, this time with both ends included.
        for (const CPoint& pt : pPath->m_arrPoints)
            if (!map.IsLand(pt.x, pt.y))
            {
                strError = std::string("road crosses water: ") + road[0] + " - " + road[1];
                return false;
            }
        pPath->m_pStart = pStart;
        pPath->m_pEnd = pEnd;
        // Called only now that the points are final.
        pPath->ComputeLength();
        g_Paths.push_back(std::move(pPath));
    }
    return true;
}
} // namespace

// Replaces whatever scenario is loaded. Returns true once all four lists are filled; on false,
// strError tells which entry or rule stopped it.
bool BuildSampleScenario(const CChinaMap& map, std::string& strError)
{
    DeleteAllRecords();
    CrtSrand(1);
    for (const CLordEntry& entry : LORDS)
    {
        auto pKing = std::make_unique<CKing>();
        if (!StoreBig5(pKing->m_szName, entry.pszName, 19, strError))
            return false;
        pKing->m_nFlagNum = entry.nFlagNum;
        // A number from 1 to 10, and on the next line a type from 0 to 3.
        pKing->m_nSelect = 1 + RandomBelow(10);
        pKing->m_nType = RandomBelow(4);
        // Appended in the order of LORDS, which lets the later stages use a lord's number as an
        // index into g_Kings.
        g_Kings.push_back(std::move(pKing));
    }
    // Evaluated from left to right and stopped at the first failure, so no stage runs without the
    // records it points to.
    if (!BuildCities(map, strError) || !BuildGenerals(strError) || !BuildRoads(map, strError))
    {
        // Removes the records of the stages that did succeed, so no half-built scenario remains;
        // strError keeps the reason.
        DeleteAllRecords();
        return false;
    }
    return true;
}
