// Every door of an edit keeps the same rules: a value the game cannot read back is
// refused by each, in its own words, and a good one gives the same bytes from each.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CityPropertyDlg.h"
#include "CsvExporter.h"
#include "CsvImporter.h"
#include "CsvReader.h"
#include "DataFolder.h"
#include "GbkText.h"
#include "GeneralsModel.h"
#include "Global.h"
#include "MessageCatalog.h"
#include "MessageCatcher.h"
#include "NewGeneralDlg.h"
#include "RutmarkDoc.h"
#include "UndoHistory.h"

namespace
{
// Lords DONG (his own general DONG) and ZHANG (none of his name); LU serves DONG.
const char SCENARIO[] = "[SYSTEM]\r\nTotalKing=2\r\nTotalGeneral=4\r\nTotalCity=2\r\n\r\n"
                        "[KING01]\r\nNAME=DONG\r\nFLAGNUM=01\r\n"
                        "[KING02]\r\nNAME=ZHANG\r\nFLAGNUM=02\r\n\r\n"
                        "[CITY01]\r\nNAME=CA\r\nKING=DONG\r\nMAJOR=LU\r\nPOS=100 100\r\nRATE=3\r\n\r\n"
                        "[CITY02]\r\nNAME=HZ\r\nKING=ZHANG\r\nMAJOR=YANG\r\nPOS=200 200\r\nRATE=3\r\n\r\n"
                        "[GENERAL]\r\nNAME=DONG\r\nCITY=CA\r\nStatus=\xB5\x6E\r\n\r\n"
                        "[GENERAL]\r\nNAME=LU\r\nCITY=CA\r\nStatus=\xB5\x6E\r\nLoyalKing=DONG\r\n\r\n"
                        "[GENERAL]\r\nNAME=LIU\r\n\r\n"
                        "[GENERAL]\r\nNAME=YANG\r\nCITY=HZ\r\nStatus=\xB5\x6E\r\nLoyalKing=ZHANG\r\n\r\n";

// Fixture with one helper per way of editing. Each helper returns the refusal's text, or an empty
// string when the value was taken, so a test can compare the wording first and then the scenario
// bytes through Text().
class DoorsTest : public ::testing::Test
{
protected:
    // The order matters: the file must exist before the document loads it, and the baseline is
    // taken only after a good load. If loading fails, the ASSERT ends SetUp and the test body does
    // not run.
    void SetUp() override
    {
        // The CSV door's problems are read as the tools' English sentences.
        SetMessageLanguage(ELanguage::English);
        m_folder.Write("Times1.ini", SCENARIO);
        ASSERT_TRUE(m_doc.LoadScenarioFile());
        m_strLoaded = Text();
    }
    // The language is set by a free function and not held by the fixture, so it is put back for
    // the tests that follow. TearDown runs even when an ASSERT ended the test early.
    void TearDown() override { SetMessageLanguage(ELanguage::Simplified); }

    // Writes the records as they stand now to a string, without touching a file. Two equal results
    // mean that the scenario is the same byte for byte.
    static std::string Text()
    {
        std::string strText;
        ScenarioText(strText);
        return strText;
    }

    // The CSV door: the row of pszName renamed (new_name) or, for none, a new row
    // of that name. The first problem, or none.
    static std::string Csv(ECsvKind kind, const char* pszName, const std::string& strValue)
    {
        const std::string strExported = ExportCsv(kind);
        CCsvReader reader(strExported);
        std::vector<std::string> arrFields;
        std::string strTable;
        // Appends one record to strTable: commas between the fields only, CR LF at the end, and
        // AppendCsvField to write each field.
        const auto line = [&strTable](const std::vector<std::string>& arrLine) {
            for (std::size_t i = 0; i < arrLine.size(); ++i)
            {
                if (i > 0)
                    strTable += ',';
                AppendCsvField(strTable, arrLine[i]);
            }
            strTable += "\r\n";
        };
        std::vector<std::string> arrLast;
        // bHeader is true for the first record alone, which gets the title of the added column;
        // arrLast ends up holding the last data row.
        for (bool bHeader = true; reader.NextRecord(arrFields); bHeader = false)
        {
            // The added field is the column title in the header, the new name in the row asked
            // for, and empty in the others, which keep their names. With a null pszName the &&
            // stops before the comparison, so no row is renamed.
            arrFields.push_back(bHeader ? CSV_NEW_NAME : pszName && arrFields[0] == pszName ? strValue : "");
            line(arrFields);
            arrLast = arrFields;
        }
        // A new record like the last one.
        if (!pszName)
        {
            // arrLast already carries its empty new_name field, so replacing the first field is
            // enough. For generals the new row is YANG's with another name.
            arrLast[0] = strValue;
            line(arrLast);
        }
        CCsvImporter importer(kind, "t.csv");
        // front() needs a list that is not empty, so it is read only once Check has said no. A
        // refused table returns here, before an undo step is opened or anything is applied.
        if (!importer.Check(strTable))
            return importer.Problems().front();
        // Named so that it lives until the function returns: all that Apply changes falls into one
        // step, which a single Undo takes back.
        const CUndoScope step("import");
        importer.Apply();
        return {};
    }

    // The table's door: the cell of the general's row.
    QString Table(const char* pszName, int nColumn, const QString& strValue)
    {
        // pszName must be a general of the scenario, since the search for his row has no end test
        // of its own.
        CGeneralsModel model(&m_doc);
        int nRow = 0;
        while (std::string(model.GeneralAt(nRow)->m_szName) != pszName)
            ++nRow;
        // Stays empty when the cell takes the value; that is how a caller tells success from
        // refusal.
        QString strReason;
        model.SetCells({{nRow, nColumn, strValue}}, strReason);
        return strReason;
    }

    // The new general dialog's door: what it says at OK (answering no to a question).
    static QString NewGeneral(const QString& strValue)
    {
        CNewGeneralDlg dlg;
        dlg.show();
        dlg.Item<QLineEdit>(CNewGeneralDlg::IDC_NAME)->setText(strValue);
        // Must exist before the click, as it collects the messages the click brings up. value(0)
        // gives an empty string when there was none.
        CMessageCatcher messages;
        QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
        return messages.m_texts.value(0);
    }

    // The city dialog's door: what it says at 保存.
    static QString CityDialog(const char* pszCity, const QString& strValue)
    {
        CCityPropertyDlg dlg;
        dlg.m_pCity = FindCity(pszCity);
        dlg.show();
        dlg.Item<QLineEdit>(CCityPropertyDlg::IDC_NAME)->setText(strValue);
        CMessageCatcher messages;
        // The dialog is run here without the main window, so the helper opens the step itself. A
        // refused name changes nothing and leaves no step behind.
        const CUndoScope step("city");
        QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
        return messages.m_texts.value(0);
    }

    // Declared before m_doc, so it is built first and destroyed last: the folder outlives the
    // document.
    CDataFolder m_folder;
    CRutmarkDoc m_doc;
    std::string m_strLoaded;
};

using M = CGeneralsModel;
} // namespace

TEST_F(DoorsTest, EveryDoorRefusesWhatTheGameCannotReadBackInItsOwnWords)
{
    // The expected texts are fragments, found anywhere in the message. The two sides may quote
    // differently: for "hz" the CSV problem repeats the value given, while the dialog names the
    // existing city "HZ". Only the lambdas that call Table capture this, as the other helpers are
    // static.
    const struct
    {
        const char* pszRule;
        std::function<std::string()> fnCsv;
        const char* pszCsv;
        std::function<QString()> fnEditor;
        const char* pszEditor;
    } CASES[] = {
        {"a general's name that another general has",
         [] { return Csv(ECsvKind::Generals, "LU", "LIU"); }, "\"LIU\" is the name of another general",
         [this] { return Table("LU", M::COL_NAME, QStringLiteral("LIU")); },
         "已有名为“LIU”的武将：城池的太守、军师和君主以姓名找到武将，同名的只会找到第一个。"},
        {"a general's name that a new general takes",
         [] { return Csv(ECsvKind::Generals, nullptr, "LIU"); }, "\"LIU\" is already on line",
         [] { return NewGeneral(QStringLiteral("LIU")); }, "已有名为“LIU”的武将"},
        {"a general's name that a lord has", [] { return Csv(ECsvKind::Generals, "LU", "ZHANG"); },
         "\"ZHANG\" is the name of a lord he is not", [this] { return Table("LU", M::COL_NAME, QStringLiteral("ZHANG")); },
         "“ZHANG”是另一位君主的名字：游戏读回时，会把这个名字的武将当作那位君主自己的武将。"},
        {"a new general of a lord's name", [] { return Csv(ECsvKind::Generals, nullptr, "ZHANG"); },
         "\"ZHANG\" is the name of a lord he is not", [] { return NewGeneral(QStringLiteral("ZHANG")); },
         "“ZHANG”是另一位君主的名字：游戏读回时，会把这个名字的武将当作那位君主自己的武将。"},
        {"a general's name with white space at its end", [] { return Csv(ECsvKind::Generals, "LU", "Lu "); },
         "\"Lu \" ends in white space", [this] { return Table("LU", M::COL_NAME, QStringLiteral("Lu ")); },
         "“Lu ”以空白结尾：游戏读回时会去掉它。"},
        {"a new general's name with a line feed", [] { return Csv(ECsvKind::Generals, nullptr, "L\nU"); },
         "\"L\nU\" holds a line break or a NUL", [] { return NewGeneral(QStringLiteral("L\nU")); },
         "“L\nU”含有换行或空字符：游戏读到那里就结束这一行。"},
        {"a lord's own general renamed to another lord's name", [] { return Csv(ECsvKind::Generals, "DONG", "ZHANG"); },
         "\"ZHANG\" is the name of another lord", [this] { return Table("DONG", M::COL_NAME, QStringLiteral("ZHANG")); },
         "“ZHANG”是另一位君主的名字"},
        {"a city's name with a space", [] { return Csv(ECsvKind::Cities, "CA", "C A"); },
         "\"C A\" holds white space, which separates the cities of a general's POS",
         [] { return CityDialog("CA", QStringLiteral("C A")); }, "城池名称“C A”含有空格"},
        {"a city's name another city has", [] { return Csv(ECsvKind::Cities, "CA", "hz"); },
         "\"hz\" is the name of another city", [] { return CityDialog("CA", QStringLiteral("hz")); },
         "已有名为“HZ”的城池"},
        {"a city's name of 17 bytes", [] { return Csv(ECsvKind::Cities, "CA", std::string(17, 'c')); },
         "is longer than 16 bytes in Big5", [] { return CityDialog("CA", QString(17, u'c')); }, "在 Big5 中占 17 字节"},
        {"a number that is none", [] {
             std::string strTable = ExportCsv(ECsvKind::Generals);
             // Csv() can only change names, so this case edits the exported text. The pattern is 8
             // characters long, counting CR and LF, and turns the 0 in LU's third column into x.
             // If the row were exported differently, find would give npos and replace would throw.
             strTable.replace(strTable.find("\r\nLU,,0,"), 8, "\r\nLU,,x,");
             CCsvImporter importer(ECsvKind::Generals, "t.csv");
             importer.Check(strTable);
             return importer.Problems().front();
         },
         "column \"str\": \"x\" is not a number", [this] { return Table("LU", M::COL_STR, QStringLiteral("x")); },
         "请键入一个整数。"},
    };
    // The cases share one loaded scenario without reloading it. That works because each must leave
    // the bytes as they were, which is checked after both attempts.
    for (const auto& c : CASES)
    {
        const std::string strCsv = c.fnCsv();
        EXPECT_NE(strCsv.find(c.pszCsv), std::string::npos) << c.pszRule << ": " << strCsv;
        const QString strEditor = c.fnEditor();
        EXPECT_TRUE(strEditor.contains(QString::fromUtf8(c.pszEditor))) << c.pszRule << ": " << strEditor.toStdString();
        EXPECT_EQ(Text(), m_strLoaded) << c.pszRule;
    }
    // Equal bytes alone would not show a step that was opened and left empty, so the history is
    // checked too.
    EXPECT_FALSE(g_UndoHistory.CanUndo());
}

TEST_F(DoorsTest, AGoodValueGivesTheSameBytesFromEveryDoor)
{
    // A lord's own general renamed: by the table, and by a CSV table.
    EXPECT_TRUE(Table("DONG", M::COL_NAME, QStringLiteral("Dong Zhuo")).isEmpty());
    const std::string strByTable = Text();
    // Renaming a lord's own general must carry over to the lord's NAME as well.
    EXPECT_NE(strByTable.find("[KING01]\r\nNAME=Dong Zhuo\r\n"), std::string::npos);
    m_doc.Undo();
    // An ASSERT, because comparing the two results means nothing unless the second edit starts
    // from the same bytes as the first.
    ASSERT_EQ(Text(), m_strLoaded);
    EXPECT_EQ(Csv(ECsvKind::Generals, "DONG", "Dong Zhuo"), "");
    EXPECT_EQ(Text(), strByTable);
    g_UndoHistory.Undo();
    ASSERT_EQ(Text(), m_strLoaded);

    // A city renamed: by its dialog, and by a CSV table.
    EXPECT_EQ(CityDialog("CA", QStringLiteral("Chang'an")), QString());
    const std::string strByDialog = Text();
    EXPECT_NE(strByDialog.find("NAME=Chang'an\r\n"), std::string::npos);
    g_UndoHistory.Undo();
    ASSERT_EQ(Text(), m_strLoaded);
    EXPECT_EQ(Csv(ECsvKind::Cities, "CA", "Chang'an"), "");
    // The bytes written after the import must match those after the dialog, not just hold the new
    // name.
    EXPECT_EQ(Text(), strByDialog);
}
