// The index of names the load and the CSV tables find records by: letters fold,
// every other byte counts, and names of any length and number are told apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NameIndex.h"

TEST(NameIndex, NumbersNamesInTheOrderFirstAdded)
{
    CNameIndex names;
    // Short and long names, names that share their first eight bytes, a Big5 name
    // whose second byte is a letter, and the empty name.
    const std::vector<std::string> arrNames = {"Lu Bu", "lu bu2", "Zhuge Liang", "Zhuge Liangs", "Zhuge Jin",
                                               "\xAF\xFB\xA4\x61", "", std::string(70000, 'x')};
    for (std::size_t i = 0; i < arrNames.size(); ++i)
        EXPECT_EQ(names.Add(arrNames[i]), i) << arrNames[i];
    EXPECT_EQ(names.Size(), arrNames.size());
    for (std::size_t i = 0; i < arrNames.size(); ++i)
        EXPECT_EQ(names.Find(arrNames[i]), i) << arrNames[i];

    const struct
    {
        std::string strName;
        std::uint32_t nNumber;
    } CASES[] = {
        {"LU BU", 0},
        {"ZHUGE LIANG", 2},
        {"zhuge liangS", 3},
        {"\xAF\xFB\xA4\x41", 5},     // the letter byte folds, as the loader compares it
        {"Lu Bu ", CNameIndex::NONE},
        {"Zhuge Lian", CNameIndex::NONE},
        {"Zhuge Liangz", CNameIndex::NONE},
        {std::string(69999, 'x'), CNameIndex::NONE},
        {std::string(69999, 'x') + "y", CNameIndex::NONE},
        {std::string(70000, 'X'), 7},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(names.Find(c.strName), c.nNumber) << c.strName.substr(0, 20);
    // A name added again keeps its number.
    EXPECT_EQ(names.Add("zhuge jin"), 4u);
    EXPECT_EQ(names.Size(), arrNames.size());
}

TEST(NameIndex, KeepsEveryNameAsItGrows)
{
    // Far more names than the room asked for, all the same length and of few
    // bytes apart: every one keeps its number through each growth, and holds a
    // copy of its name, so that the text added may change.
    CNameIndex names(4);
    std::string strName;
    for (std::uint32_t i = 0; i < 50000; ++i)
    {
        strName = "General " + std::to_string(100000 + i);
        ASSERT_EQ(names.Add(strName), i);
    }
    for (std::uint32_t i = 0; i < 50000; i += 7)
        EXPECT_EQ(names.Find("GENERAL " + std::to_string(100000 + i)), i);
    EXPECT_EQ(names.Find("General 150000"), CNameIndex::NONE);
}

namespace
{
struct CNamed
{
    char m_szName[20];
};
} // namespace

TEST(NameIndex, RecordsByNameFindTheFirstOfEachNameAndNoneForAnEmptyOne)
{
    std::vector<std::unique_ptr<CNamed>> registry;
    for (const char* pszName : {"Cao Cao", "", "CAO CAO", "Xun Yu"})
    {
        registry.push_back(std::make_unique<CNamed>());
        std::snprintf(registry.back()->m_szName, sizeof registry.back()->m_szName, "%s", pszName);
    }
    const CRecordsByName<CNamed> byName(registry);
    EXPECT_EQ(byName.Find("cao cao"), registry[0].get());
    EXPECT_EQ(byName.Find("Xun Yu"), registry[3].get());
    EXPECT_EQ(byName.Find(""), nullptr);
    EXPECT_EQ(byName.Find("Lu Bu"), nullptr);

    // Only the names asked for, the first record offered of each.
    CRecordsByName<CNamed> asked(std::vector<std::string_view>{"Xun Yu", "cao cao", ""});
    for (const auto& pRecord : registry)
        asked.Offer(pRecord.get());
    EXPECT_EQ(asked.Find("Cao Cao"), registry[0].get());
    EXPECT_EQ(asked.Find("XUN YU"), registry[3].get());
    EXPECT_EQ(asked.Find(""), nullptr);
}
