#include <gtest/gtest.h>

#include "Traditional.h"

TEST(TraditionalTest, SimplifiedTextGivesItsTraditionalForms)
{
    const struct
    {
        const char* pszText;
        QStringList forms;
    } CASES[] = {
        {"刘备", {QStringLiteral("劉備")}},
        {"赵云", {QStringLiteral("趙雲")}},
        {"们", {QStringLiteral("們")}},
        // Taiwan's forms differ from the general traditional ones in places.
        {"着", {QStringLiteral("着"), QStringLiteral("著")}},
        // Traditional text, Latin letters and nothing at all stay as they are.
        {"趙雲", {}},
        {"Cao Cao", {}},
        {"", {}},
    };
    for (const auto& test : CASES)
    {
        QStringList forms = TraditionalForms(QString::fromUtf8(test.pszText));
        forms.removeAll(QString::fromUtf8(test.pszText));
        QStringList expected = test.forms;
        expected.removeAll(QString::fromUtf8(test.pszText));
        EXPECT_EQ(forms, expected) << test.pszText;
    }
}
