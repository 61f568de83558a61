#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DataFolder.h"
#include "GbkText.h"
#include "GeneralProperty.h"
#include "GeneralsDock.h"
#include "GeneralsModel.h"
#include "GeneralsTable.h"
#include "Global.h"
#include "MainFrm.h"
#include "MessageCatcher.h"
#include "ModalRun.h"
#include "Resource.h"
#include "RutmarkView.h"
#include "UndoHistory.h"

namespace
{
using M = CGeneralsModel;

// Two lords, two cities, four generals; the second is 張飛 in Big5.
const char SCENARIO[] = "[SYSTEM]\r\nTotalKing=2\r\nTotalGeneral=4\r\nTotalCity=2\r\n\r\n"
                        "[KING01]\r\nNAME=WEI\r\nFLAGNUM=01\r\n\r\n"
                        "[KING02]\r\nNAME=SHU\r\nFLAGNUM=02\r\n\r\n"
                        "[CITY01]\r\nNAME=A\r\nKING=SHU\r\nPOS=100 100\r\nRATE=3\r\n\r\n"
                        "[CITY02]\r\nNAME=B\r\nKING=WEI\r\nPOS=200 200\r\nRATE=3\r\n\r\n"
                        "[GENERAL]\r\nNAME=Cao Ren\r\nSTR=70\r\nINT=50\r\nCITY=B\r\nLoyalKing=WEI\r\n\r\n"
                        "[GENERAL]\r\nNAME=\xB1\x69\xAD\xB8\r\nSTR=90\r\nINT=30\r\nCITY=A\r\nLoyalKing=SHU\r\n\r\n"
                        "[GENERAL]\r\nNAME=zhao\r\nSTR=70\r\nINT=60\r\nCITY=B\r\nLoyalKing=SHU\r\n\r\n"
                        "[GENERAL]\r\nNAME=Xu\r\nSTR=80\r\nINT=70\r\nCITY=A\r\nLoyalKing=WEI\r\n\r\n";
// The same four bytes as in the second general's NAME line, two to a character. Names are compared
// as the stored bytes, not as Unicode text.
const char ZHANG_FEI[] = "\xB1\x69\xAD\xB8";

// Binary mode keeps the CR of a CRLF pair on platforms whose text mode would strip it. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Splits at LF only, so a CRLF line keeps its CR, and a final LF adds no empty line: "a\r\nb\r\n"
// gives "a\r" and "b\r".
std::vector<std::string> Lines(const std::string& strText)
{
    std::vector<std::string> arrLines;
    std::istringstream in(strText);
    for (std::string strLine; std::getline(in, strLine);)
        arrLines.push_back(strLine);
    return arrLines;
}

// A fatal assertion in SetUp makes GoogleTest skip the test body, so the tests use the dock, table
// and model pointers without checking them.
class GeneralsTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frame is a member and was constructed before these files exist, so they must be
        // written ahead of the initial update for the scenario to be found.
        m_folder.WriteBitmap("chinamap.bmp", SolidImage(400, 300, MAP_GREY));
        m_folder.Write("Times1.ini", SCENARIO);
        m_frame.GetView()->OnInitialUpdate();
        m_frame.resize(900, 700);
        m_frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        // Qt matches shortcuts against the active window, so the frame has to be active before
        // Ctrl+T is sent.
        QApplication::setActiveWindow(&m_frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
        // The table opens from the keyboard.
        QTest::keyClick(m_frame.GetView()->viewport(), Qt::Key_T, Qt::ControlModifier);
        m_pDock = m_frame.GetGeneralsDock();
        ASSERT_TRUE(m_pDock->isVisible());
        m_pTable = m_pDock->Table();
        m_pModel = m_pDock->Model();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pTable));
    }

    // The generals' names in the table's order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> arrNames;
        for (int i = 0; i < m_pModel->rowCount(); ++i)
            arrNames.emplace_back(m_pModel->GeneralAt(i)->m_szName);
        return arrNames;
    }
    void ClickHeader(int nColumn)
    {
        QHeaderView* pHeader = m_pTable->horizontalHeader();
        // Scrolling comes first because the section position below is relative to the scrolled
        // viewport. Row 0 serves as the scroll target, so call this with at least one row shown.
        m_pTable->scrollTo(m_pModel->index(0, nColumn));
        const QPoint pt(pHeader->sectionViewportPosition(nColumn) + pHeader->sectionSize(nColumn) / 2,
                        pHeader->height() / 2);
        QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, pt);
    }
    QPoint CellCentre(int nRow, int nColumn)
    {
        // The rectangle is in viewport coordinates and is taken after the scroll. The point is
        // good only until the table scrolls, sorts or filters again.
        const QModelIndex index = m_pModel->index(nRow, nColumn);
        m_pTable->scrollTo(index);
        return m_pTable->visualRect(index).center();
    }
    void ClickCell(int nRow, int nColumn, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(m_pTable->viewport(), Qt::LeftButton, modifiers, CellCentre(nRow, nColumn));
    }
    // Types into the cell as a user does: the first key opens the cell's editor.
    void TypeInCell(int nRow, int nColumn, const QString& strText)
    {
        // The click makes the cell current, which decides where the editor opens. The text must
        // not be empty, as its first character is read next.
        ClickCell(nRow, nColumn);
        // Chinese comes from an input method in one piece, into the editor F2 opens.
        const bool bLatin = strText.front().unicode() < 0x80;
        // With "9x", the table gets "9" and the editor it opens gets "x". Sending the whole text
        // to the table would bypass the editor.
        if (bLatin)
            QTest::keyClicks(m_pTable, strText.left(1));
        else
            QTest::keyClick(m_pTable, Qt::Key_F2);
        // Item views parent their cell editors to the viewport, so the open editor is found there.
        // If none opened, the assertion ends this helper only and the calling test runs on.
        auto* pEditor = m_pTable->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(pEditor);
        if (bLatin)
            QTest::keyClicks(pEditor, strText.mid(1));
        else
            pEditor->insert(strText);
        QTest::keyClick(pEditor, Qt::Key_Return);
        // The cell takes the text once the key is handled.
        QApplication::processEvents();
        // A closed editor is deleted through a deferred delete, which processEvents alone may
        // leave pending. Flushing it keeps the next findChild from returning the old editor.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void TableKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_pTable, key, modifiers);
    }
    // The name must be in the registry, since the result of the lookup is dereferenced. After a
    // rename, look the general up by the new name or by row.
    CGeneral& General(const char* pszName) { return *FindGeneral(pszName); }

    // Members are built in this order and destroyed in reverse, so the folder exists before the
    // frame and outlives it. The catcher comes after the frame and goes before it.
    CDataFolder m_folder;
    CMainFrame m_frame;
    CMessageCatcher m_messages;
    // Null until SetUp fetches them from the frame; the fixture never deletes them.
    CGeneralsDock* m_pDock = nullptr;
    CGeneralsTable* m_pTable = nullptr;
    CGeneralsModel* m_pModel = nullptr;
};
} // namespace

TEST_F(GeneralsTableTest, ShowsEveryGeneralInRegistryOrderWithTheDialogsColumns)
{
    EXPECT_TRUE(m_frame.FindAction(ID_VIEW_GENERALS)->isChecked());
    EXPECT_EQ(m_frame.FindAction(ID_VIEW_GENERALS)->text(), QStringLiteral("武将一览(&T)\tCtrl+T"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cao Ren", ZHANG_FEI, "zhao", "Xu"}));
    EXPECT_EQ(m_pDock->CountLabel()->text(), QStringLiteral("显示 4 / 4"));
    QStringList titles;
    for (int i = 0; i < m_pModel->columnCount(); ++i)
        titles.push_back(m_pModel->headerData(i, Qt::Horizontal).toString());
    // Joining the titles checks their number and order in one comparison. These 20 columns give
    // the one-based column numbers that the paste messages below use, such as 9 for 武力.
    EXPECT_EQ(titles.join(u' '), QStringLiteral("名称 君主 城池 状态 忠诚 HP MP 士气 武力 智力 节操 武将形象 经验 "
                                                "兵种 阵型 武器 马匹 物品 武将技 军师技"));
    EXPECT_EQ(m_pModel->CellText(0, M::COL_LORD), QStringLiteral("WEI"));
    EXPECT_EQ(m_pModel->CellText(0, M::COL_CITY), QStringLiteral("B"));
    EXPECT_EQ(m_pModel->CellText(3, M::COL_INT), QStringLiteral("70"));

    // Ctrl+T again hides it; its place is kept for the next start.
    TableKey(Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(m_pDock->isVisible());
    EXPECT_FALSE(m_frame.FindAction(ID_VIEW_GENERALS)->isChecked());
}

TEST_F(GeneralsTableTest, HeaderClicksSortStably)
{
    // By city the order is 張飛, Xu (A), then Cao Ren, zhao (B). Sorting that by lord puts SHU's 張飛,
    // zhao before WEI's Xu, Cao Ren.
    ClickHeader(M::COL_CITY);
    ClickHeader(M::COL_LORD);
    // Within each lord the generals stay in city order.
    EXPECT_EQ(Names(), (std::vector<std::string>{ZHANG_FEI, "zhao", "Xu", "Cao Ren"}));

    // zhao and Cao Ren both have 70, and zhao stays first because the lord sort left him there.
    ClickHeader(M::COL_STR);
    EXPECT_EQ(Names(), (std::vector<std::string>{"zhao", "Cao Ren", "Xu", ZHANG_FEI}));
    ClickHeader(M::COL_STR);
    // Descending is not the ascending list read backwards: the two with 70 still stand as zhao,
    // Cao Ren.
    EXPECT_EQ(Names(), (std::vector<std::string>{ZHANG_FEI, "Xu", "zhao", "Cao Ren"}));
    EXPECT_EQ(m_pTable->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(GeneralsTableTest, SortKeepsTheCurrentCellOnItsGeneral)
{
    // Row 1 is 張飛. With the highest strength, 90, he moves to row 3, and the current cell has to
    // go with him while staying in its column.
    ClickCell(1, M::COL_INT);
    ClickHeader(M::COL_STR);
    EXPECT_EQ(m_pModel->GeneralAt(m_pTable->currentIndex().row()), &General(ZHANG_FEI));
    EXPECT_EQ(m_pTable->currentIndex().column(), M::COL_INT);
}

TEST_F(GeneralsTableTest, FilterNarrowsRowsByNameLordOrCity)
{
    // Each case starts from a cleared filter, so the cases do not narrow one another. The expected
    // names are in registry order, as no sort has been made yet.
    const struct
    {
        QString strText;
        std::vector<std::string> names;
    } CASES[] = {
        {QStringLiteral("ZH"), {"zhao"}},                       // letters in either case
        {QStringLiteral("张"), {ZHANG_FEI}},                    // simplified finds traditional
        {QStringLiteral("張飛"), {ZHANG_FEI}},
        {QStringLiteral("wei"), {"Cao Ren", "Xu"}},             // the lord's name
        {QStringLiteral("o r"), {"Cao Ren"}},
        {QStringLiteral("€"), {}},                              // no Big5 form
    };
    QLineEdit* pFilter = m_pDock->FilterEdit();
    for (const auto& test : CASES)
    {
        pFilter->clear();
        pFilter->setFocus();
        // Chinese comes from an input method in one piece.
        if (test.strText.front().unicode() < 0x80)
            QTest::keyClicks(pFilter, test.strText);
        else
            pFilter->insert(test.strText);
        EXPECT_EQ(Names(), test.names) << test.strText.toStdString();
        // The first number follows the rows shown and the second stays at the 4 generals of the
        // scenario, even when nothing matches.
        EXPECT_EQ(m_pDock->CountLabel()->text(), QStringLiteral("显示 %1 / 4").arg(test.names.size()))
            << test.strText.toStdString();
    }

    // A sort applies to the rows shown, and the filter keeps the sort.
    pFilter->clear();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cao Ren", ZHANG_FEI, "zhao", "Xu"}));
    // Only Cao Ren and zhao contain an "o". Both have strength 70, so the sort leaves them in
    // place, and its effect on Xu (80) and 張飛 (90) shows once the filter is cleared.
    QTest::keyClicks(pFilter, QStringLiteral("o"));
    ClickHeader(M::COL_STR);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cao Ren", "zhao"}));
    pFilter->clear();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cao Ren", "zhao", "Xu", ZHANG_FEI}));
}

TEST_F(GeneralsTableTest, FilterReadsNamesAsEditsLeaveThem)
{
    QLineEdit* pFilter = m_pDock->FilterEdit();
    const auto filter = [&](const QString& strText) {
        pFilter->clear();
        QTest::keyClicks(pFilter, strText);
        return Names();
    };
    ASSERT_EQ(filter(QStringLiteral("zha")), (std::vector<std::string>{"zhao"}));
    // A rename in the table, then its undo: the next filter reads each.
    TypeInCell(0, M::COL_NAME, QStringLiteral("Zhu"));
    EXPECT_EQ(filter(QStringLiteral("zha")), std::vector<std::string>{});
    EXPECT_EQ(filter(QStringLiteral("zhu")), (std::vector<std::string>{"Zhu"}));
    TableKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(filter(QStringLiteral("zha")), (std::vector<std::string>{"zhao"}));
    // A city renamed elsewhere is read again too.
    EXPECT_EQ(filter(QStringLiteral("qqq")), std::vector<std::string>{});
    CCity& city = *General("Xu").m_pCity;
    {
        const CRutmarkDoc::CEdit edit(*m_frame.GetDocument(), "城池属性");
        g_UndoHistory.WillChange(&city);
        std::strcpy(city.m_szName, "Qqq");
    }
    const std::vector<std::string> arrNames = filter(QStringLiteral("qqq"));
    EXPECT_NE(std::ranges::find(arrNames, "Xu"), arrNames.end());
}

TEST_F(GeneralsTableTest, TypedNumberChangesOnlyThatKeyAsOneUndoStep)
{
    ASSERT_TRUE(m_frame.GetDocument()->SaveScenarioFile());
    const std::vector<std::string> before = Lines(ReadFile("Times1.ini"));

    TypeInCell(3, M::COL_STR, QStringLiteral("88"));
    EXPECT_EQ(General("Xu").m_nStr, 88);
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
    ASSERT_TRUE(m_frame.GetDocument()->SaveScenarioFile());
    const std::vector<std::string> after = Lines(ReadFile("Times1.ini"));
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        if (after[i] != before[i])
            changed.push_back(before[i] + " -> " + after[i]);
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"STR=80\r -> STR=88\r"}));

    // The name column stores as the dialogs do, offering the traditional form.
    m_messages.m_nAnswer = IDYES;
    TypeInCell(2, M::COL_NAME, QStringLiteral("赵云"));
    EXPECT_EQ(m_messages.m_texts,
              QStringList{QStringLiteral("“赵云”中的“赵”无法以游戏的 Big5 编码保存。\n改用繁体“趙雲”吗？")});
    EXPECT_EQ(std::string(m_pModel->GeneralAt(2)->m_szName), TextFromScreen(QStringLiteral("趙雲")));
    TableKey(Qt::Key_Z, Qt::ControlModifier);
    TypeInCell(2, M::COL_NAME, QStringLiteral("Zhao Yun"));
    EXPECT_STREQ(m_pModel->GeneralAt(2)->m_szName, "Zhao Yun");

    TableKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_STREQ(m_pModel->GeneralAt(2)->m_szName, "zhao");
    EXPECT_EQ(General("Xu").m_nStr, 88);
    TableKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(General("Xu").m_nStr, 80);
    EXPECT_EQ(m_pModel->CellText(3, M::COL_STR), QStringLiteral("80"));
}

TEST_F(GeneralsTableTest, BadInputIsRefusedAndStoresNothing)
{
    const std::uint64_t nState = g_UndoHistory.State();
    const struct
    {
        int nColumn;
        const char* pszText;
        const char* pszMessage;
    } CASES[] = {
        {M::COL_STR, "9x", "请键入一个整数。"},
        {M::COL_BASE_EXP, "99999999999", "请键入一个整数。"},
        {M::COL_NAME, "Xu", "已有名为“Xu”的武将：城池的太守、军师和君主以姓名找到武将，同名的只会找到第一个。\n"
                            "仍然使用这个姓名吗？"},
        {M::COL_CITY, "Nowhere", "没有名为“Nowhere”的城池。"},
        {M::COL_LORD, "Nobody", "没有名为“Nobody”的君主。"},
        {M::COL_STATUS, "x", "状态只能是 登、野 或 未。"},
    };
    for (const auto& test : CASES)
    {
        m_messages.m_texts.clear();
        TypeInCell(0, test.nColumn, QString::fromUtf8(test.pszText));
        EXPECT_EQ(m_messages.m_texts, QStringList{QString::fromUtf8(test.pszMessage)}) << test.pszText;
    }
    EXPECT_EQ(General("Cao Ren").m_nStr, 70);
    EXPECT_EQ(g_UndoHistory.State(), nState);
    EXPECT_FALSE(m_frame.GetDocument()->IsModified());
    // Counts of skills are not typed into.
    EXPECT_FALSE(m_pModel->flags(m_pModel->index(0, M::COL_SKILLS)) & Qt::ItemIsEditable);
}

TEST_F(GeneralsTableTest, PasteOfABlockIsOneStepAndUndoesWhole)
{
    // Three rows of 武力, 智力, 节操, 武将形象, as a spreadsheet copies them.
    QApplication::clipboard()->setText(QStringLiteral("11\t12\t13\t14\r\n21\t22\t23\t24\r\n31\t 32 \t-33\t34\r\n"));
    // The current cell is the block's top left corner: its rows land on 張飛, zhao and Xu, leaving
    // Cao Ren in row 0 untouched.
    ClickCell(1, M::COL_STR);
    TableKey(Qt::Key_V, Qt::ControlModifier);
    // Spaces around a number are dropped (" 32 " gives 32) and a negative number is accepted. The
    // final line break adds no fourth row, which would run past the table's end.
    const std::vector<int> expected[] = {{11, 12, 13, 14}, {21, 22, 23, 24}, {31, 32, -33, 34}};
    for (int r = 0; r < 3; ++r)
    {
        const CGeneral& general = *m_pModel->GeneralAt(1 + r);
        EXPECT_EQ((std::vector<int>{general.m_nStr, general.m_nInt, general.m_nConstancy, general.m_nType}),
                  expected[r]);
    }
    EXPECT_EQ(General("Cao Ren").m_nStr, 70);
    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("已粘贴 3 行"));
    EXPECT_TRUE(m_frame.GetDocument()->IsModified());

    // One undo has to restore all twelve cells and also bring the document back to its unmodified
    // state.
    TableKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(General(ZHANG_FEI).m_nStr, 90);
    EXPECT_EQ(General("zhao").m_nInt, 60);
    EXPECT_EQ(General("Xu").m_nStr, 80);
    EXPECT_FALSE(m_frame.GetDocument()->IsModified());
    TableKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(General("Xu").m_nType, 34);
}

TEST_F(GeneralsTableTest, BlockWithABadCellIsRefusedWhole)
{
    const std::uint64_t nState = g_UndoHistory.State();
    const struct
    {
        int nRow;
        int nColumn;
        const char* pszText;
        const char* pszPane;
    } CASES[] = {
        {0, M::COL_STR, "1\t2\n3\tx\n", "粘贴被拒绝：第 2 行第 10 列（智力）：请键入一个整数。"},
        {2, M::COL_STR, "1\n2\n3\n", "粘贴被拒绝：第 5 行第 9 列（武力）：超出了表格。"},
        {0, M::COL_STATUS, "5\t5\n", "粘贴被拒绝：第 1 行第 4 列（状态）：状态只能是 登、野 或 未。"},
        {0, M::COL_THING, "\t0\t0\t3\n", "粘贴被拒绝：第 1 行第 21 列：超出了表格。"},
        {0, M::COL_NAME, "A\nXu\n",
         "粘贴被拒绝：第 2 行第 1 列（名称）：已有名为“Xu”的武将：城池的太守、军师和君主以姓名找到武将，"
         "同名的只会找到第一个。"},
        {1, M::COL_NAME, "\tSHU\n", "粘贴被拒绝：第 2 行第 1 列（名称）：武将姓名不能为空：城池的太守、军师和君主都以姓名找到武将。"},
        {1, M::COL_NAME, "😀\n", "粘贴被拒绝：第 2 行第 1 列（名称）：“😀”中的“😀”无法以游戏的 Big5 编码保存，请改用别的字。"},
    };
    for (const auto& test : CASES)
    {
        QApplication::clipboard()->setText(QString::fromUtf8(test.pszText));
        ClickCell(test.nRow, test.nColumn);
        TableKey(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(m_frame.GetPaneText(0), QString::fromUtf8(test.pszPane));
    }
    EXPECT_EQ(General("Cao Ren").m_nStr, 70);
    EXPECT_EQ(General(ZHANG_FEI).m_nStr, 90);
    EXPECT_EQ(g_UndoHistory.State(), nState);
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
}

TEST_F(GeneralsTableTest, CopiedBlockHasAHeaderRowAndPastesBack)
{
    ClickCell(0, M::COL_NAME);
    // Shift extends the selection from the first cell clicked: two rows by the ten columns from 名称
    // to 智力.
    ClickCell(1, M::COL_INT, Qt::ShiftModifier);
    const std::size_t nCities = g_Cities.size();
    TableKey(Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C is also the frame's shortcut for a new city, so the table must take the key while it
    // has the focus.
    EXPECT_EQ(g_Cities.size(), nCities); // not the map's new city
    const QString strCopied = QApplication::clipboard()->text();
    const QStringList lines = strCopied.split(u'\n');
    // A header, two generals and the empty piece after the last line break.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("名称\t君主\t城池\t状态\t忠诚\tHP\tMP\t士气\t武力\t智力"));
    EXPECT_EQ(lines[1], QStringLiteral("Cao Ren\tWEI\tB\t未\t0\t0\t0\t0\t70\t50"));
    EXPECT_TRUE(lines[2].startsWith(m_pModel->CellText(1, M::COL_NAME) + u'\t'));

    // Edited in a spreadsheet, the block comes back with its header row.
    QString strEdited = strCopied;
    // Only Cao Ren's line holds 70 followed by 50, so the other general's values go back
    // unchanged.
    strEdited.replace(QStringLiteral("\t70\t50"), QStringLiteral("\t75\t55"));
    ClickCell(0, M::COL_NAME);
    // The header row must be recognised and skipped, or its titles would land in number cells. 状态
    // cannot be changed in the table, yet its column passes here because the text is what the cell
    // already shows.
    m_pTable->Paste(strEdited);
    EXPECT_EQ(General("Cao Ren").m_nStr, 75);
    EXPECT_EQ(General("Cao Ren").m_nInt, 55);
    EXPECT_EQ(General(ZHANG_FEI).m_nStr, 90);

    // A second general of the same name keeps his name through the round trip.
    strEdited.replace(m_pModel->CellText(1, M::COL_NAME) + u'\t', QStringLiteral("Cao Ren\t"));
    // Written straight into the record, with no undo step and no question about the duplicate. It
    // comes after the replacement above, which needs the old name to find the text to replace.
    std::strcpy(m_pModel->GeneralAt(1)->m_szName, "Cao Ren");
    strEdited.replace(QStringLiteral("\t75\t55"), QStringLiteral("\t76\t56"));
    m_pTable->Paste(strEdited);
    // Read by row, because two generals now share the name and a lookup by name could not tell
    // them apart.
    EXPECT_EQ(m_pModel->GeneralAt(0)->m_nStr, 76);
    EXPECT_STREQ(m_pModel->GeneralAt(1)->m_szName, "Cao Ren");
}

TEST_F(GeneralsTableTest, TableFollowsNewGeneralsUndoAndTheDialog)
{
    CRutmarkDoc& doc = *m_frame.GetDocument();
    ClickHeader(M::COL_STR);
    auto pNew = std::make_unique<CGeneral>();
    std::strcpy(pNew->m_szName, "Ma");
    // The lowest strength of all: if adding a general sorted the table, Ma would come first, not
    // last.
    pNew->m_nStr = 1;
    doc.AddGeneral(std::move(pNew));
    // A new general comes last until the next sort.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cao Ren", "zhao", "Xu", ZHANG_FEI, "Ma"}));
    EXPECT_EQ(m_pDock->CountLabel()->text(), QStringLiteral("显示 5 / 5"));
    TableKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cao Ren", "zhao", "Xu", ZHANG_FEI}));
    EXPECT_EQ(m_pDock->CountLabel()->text(), QStringLiteral("显示 4 / 4"));

    // A double click on a name opens the general dialog; what it saves shows at once.
    QSignalSpy changed(m_pModel, &QAbstractItemModel::dataChanged);
    // Set up ahead of the double click, which does not return until the dialog closes. Without the
    // handler the test would wait there.
    WhenModal<CGeneralProperty>([](CGeneralProperty& dlg) {
        dlg.Item<QLineEdit>(CGeneralProperty::IDC_STR)->setText(QStringLiteral("99"));
        QTest::mouseClick(dlg.Item<QPushButton>(CGeneralProperty::IDC_SAVE_GENERAL), Qt::LeftButton);
        dlg.close();
    });
    QTest::mouseDClick(m_pTable->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, M::COL_NAME));
    EXPECT_EQ(General("Xu").m_nStr, 99);
    EXPECT_EQ(changed.count(), 1);
    // 99 now exceeds 張飛's 90, but Xu is still in row 2: a changed value does not sort the table
    // again.
    EXPECT_EQ(m_pModel->CellText(2, M::COL_STR), QStringLiteral("99"));
    QApplication::setActiveWindow(&m_frame);
    changed.clear();
    TableKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_pModel->CellText(2, M::COL_STR), QStringLiteral("80"));

    // A city deleted on the map leaves its generals without a city.
    changed.clear();
    doc.DeleteCity(*FindCity("A"));
    // Both 張飛 and Xu were in A, yet the model reports a single change for the two rows.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_pModel->CellText(2, M::COL_CITY), QString());
}

// A spreadsheet takes neither a formula nor a tab of a name for what it is: the copy
// guards them, and the paste takes the guard off again.
TEST_F(GeneralsTableTest, CopiedFormulasAndTabsStayTextAndPasteBack)
{
    std::strcpy(m_pModel->GeneralAt(0)->m_szName, "=1+1");
    std::strcpy(m_pModel->GeneralAt(2)->m_szName, "\tzhao");
    ClickCell(0, M::COL_NAME);
    ClickCell(2, M::COL_NAME, Qt::ShiftModifier);
    TableKey(Qt::Key_C, Qt::ControlModifier);
    const QString strCopied = QApplication::clipboard()->text();
    EXPECT_EQ(strCopied, QStringLiteral("名称\n'=1+1\n") + m_pModel->CellText(1, M::COL_NAME) +
                             QStringLiteral("\n\"'\tzhao\"\n"));

    // Pasted back over other names, the block gives the names it was copied from.
    std::strcpy(m_pModel->GeneralAt(0)->m_szName, "a");
    std::strcpy(m_pModel->GeneralAt(2)->m_szName, "c");
    ClickCell(0, M::COL_NAME);
    m_pTable->Paste(strCopied);
    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("已粘贴 3 行"));
    EXPECT_STREQ(m_pModel->GeneralAt(0)->m_szName, "=1+1");
    EXPECT_STREQ(m_pModel->GeneralAt(1)->m_szName, ZHANG_FEI);
    EXPECT_STREQ(m_pModel->GeneralAt(2)->m_szName, "\tzhao");

    // A ' typed before a formula in the spreadsheet comes off too; a quote that
    // opens no quoted cell is the cell's own.
    QApplication::clipboard()->setText(QStringLiteral("'=A1&\"x\"\n\"Xu\n"));
    ClickCell(2, M::COL_NAME);
    TableKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("已粘贴 2 行"));
    EXPECT_STREQ(m_pModel->GeneralAt(2)->m_szName, "=A1&\"x\"");
    EXPECT_STREQ(m_pModel->GeneralAt(3)->m_szName, "\"Xu");
}

// The table renames through the same door as the dialogs and CSV: a lord's own
// general takes his lord's name with him, and a block gives a name to one general.
TEST_F(GeneralsTableTest, ARenameKeepsALordAndHisGeneralTogetherAndABlockGivesANameOnce)
{
    std::strcpy(General("Cao Ren").m_szName, "WEI"); // WEI's own general
    TypeInCell(0, M::COL_NAME, QStringLiteral("Cao Cao"));
    EXPECT_TRUE(m_messages.m_texts.isEmpty()) << m_messages.m_texts.join(u'\n').toStdString();
    ASSERT_TRUE(FindKing("Cao Cao"));
    EXPECT_FALSE(FindKing("WEI"));
    EXPECT_EQ(General("Xu").m_pLoyalKing, FindKing("Cao Cao"));
    EXPECT_EQ(m_pModel->CellText(3, M::COL_LORD), QStringLiteral("Cao Cao"));
    ASSERT_TRUE(m_frame.GetDocument()->SaveScenarioFile());
    const std::string strSaved = ReadFile("Times1.ini");
    EXPECT_EQ(strSaved.find("WEI"), std::string::npos);
    EXPECT_NE(strSaved.find("[KING01]\r\nNAME=Cao Cao\r\n"), std::string::npos);
    TableKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_STREQ(m_pModel->GeneralAt(0)->m_szName, "WEI");
    EXPECT_TRUE(FindKing("WEI"));

    // What the next load would read otherwise is refused, cell or block.
    const std::uint64_t nState = g_UndoHistory.State();
    TypeInCell(3, M::COL_NAME, QStringLiteral("SHU"));
    EXPECT_EQ(m_messages.m_texts,
              QStringList{QStringLiteral("“SHU”是另一位君主的名字：游戏读回时，会把这个名字的武将当作那位君主自己的武将。")});
    const struct
    {
        const char* pszText;
        const char* pszPane;
    } CASES[] = {
        {"Pang\nPang\n", "粘贴被拒绝：第 3 行第 1 列（名称）：已有名为“Pang”的武将：城池的太守、军师和君主以姓名找到武将，"
                         "同名的只会找到第一个。"},
        {"\"Pang\nDe\"\n", "粘贴被拒绝：第 2 行第 1 列（名称）：“Pang\nDe”含有换行或空字符：游戏读到那里就结束这一行。"},
        {"Pang \n", "粘贴被拒绝：第 2 行第 1 列（名称）：“Pang ”以空白结尾：游戏读回时会去掉它。"},
    };
    for (const auto& test : CASES)
    {
        QApplication::clipboard()->setText(QString::fromUtf8(test.pszText));
        ClickCell(1, M::COL_NAME);
        TableKey(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(m_frame.GetPaneText(0), QString::fromUtf8(test.pszPane));
    }
    EXPECT_EQ(g_UndoHistory.State(), nState);
    EXPECT_STREQ(m_pModel->GeneralAt(3)->m_szName, "Xu");
}

// 君主, 城池 and 状态 are typed and pasted as the general dialog sets them: a city
// changed takes its lord along, a lord must be the city's, a pasted row's cells agree.
TEST_F(GeneralsTableTest, LordCityAndStatusCellsMoveAGeneral)
{
    CGeneral& cao = General("Cao Ren");
    TypeInCell(0, M::COL_STATUS, QStringLiteral("登"));
    EXPECT_EQ(cao.m_nStatus, STATUS_ENLISTED);
    TypeInCell(0, M::COL_CITY, QStringLiteral("A"));
    EXPECT_STREQ(cao.m_pCity->m_szName, "A");
    EXPECT_STREQ(cao.m_pLoyalKing->m_szName, "SHU");
    EXPECT_TRUE(std::find(cao.m_pCity->m_apGenerals, cao.m_pCity->m_apGenerals + cao.m_pCity->m_nGenerals, &cao) !=
                cao.m_pCity->m_apGenerals + cao.m_pCity->m_nGenerals);
    EXPECT_EQ(m_pModel->CellText(0, M::COL_LORD), QStringLiteral("SHU"));
    // Another lord than the city's is refused.
    m_messages.m_texts.clear();
    TypeInCell(0, M::COL_LORD, QStringLiteral("WEI"));
    EXPECT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_STREQ(cao.m_pLoyalKing->m_szName, "SHU");
    TableKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_STREQ(cao.m_pCity->m_szName, "B");
    EXPECT_STREQ(cao.m_pLoyalKing->m_szName, "WEI");

    // A pasted row: the lord written before the city it agrees with.
    QApplication::clipboard()->setText(QStringLiteral("WEI\tB\t登\n"));
    ClickCell(1, M::COL_LORD);
    CGeneral& zhao = *m_pModel->GeneralAt(1);
    TableKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_STREQ(zhao.m_pLoyalKing->m_szName, "WEI");
    EXPECT_EQ(zhao.m_nStatus, STATUS_ENLISTED);
    QApplication::clipboard()->setText(QStringLiteral("野\n"));
    ClickCell(1, M::COL_STATUS);
    TableKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(zhao.m_nStatus, STATUS_WILD);
    EXPECT_EQ(zhao.m_pLoyalKing, nullptr);
    EXPECT_EQ(m_pModel->CellText(1, M::COL_LORD), QString());
}

// Enter, or a double click anywhere on a row, opens the general's dialog.
TEST_F(GeneralsTableTest, EnterOrADoubleClickOpensTheGeneralsDialog)
{
    const CGeneral* pShown = nullptr;
    const auto closeOn = [&pShown] {
        WhenModal<CGeneralProperty>([&pShown](CGeneralProperty& dlg) {
            pShown = dlg.m_pGeneral;
            QTest::keyClick(&dlg, Qt::Key_Escape);
        });
    };
    ClickCell(1, M::COL_STR);
    closeOn();
    TableKey(Qt::Key_Return);
    EXPECT_EQ(pShown, m_pModel->GeneralAt(1));
    QApplication::setActiveWindow(&m_frame);
    closeOn();
    QTest::mouseDClick(m_pTable->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(3, M::COL_INT));
    EXPECT_EQ(pShown, m_pModel->GeneralAt(3));
    EXPECT_EQ(m_pTable->findChild<QLineEdit*>(), nullptr); // no cell editor opened
}

// Delete in the table asks and deletes the current row's general; 复制武将 puts a
// copy at the end and opens his dialog; the context menu holds both; each undoes.
TEST_F(GeneralsTableTest, GeneralsAreDeletedAndCopiedFromTheTable)
{
    ClickCell(3, M::COL_STR);
    ASSERT_STREQ(m_pModel->GeneralAt(3)->m_szName, "Xu");
    m_messages.m_nAnswer = IDNO;
    TableKey(Qt::Key_Delete);
    EXPECT_NE(FindGeneral("Xu"), nullptr);
    m_messages.m_nAnswer = IDYES;
    TableKey(Qt::Key_Delete);
    EXPECT_EQ(FindGeneral("Xu"), nullptr);
    EXPECT_EQ(m_pModel->rowCount(), 3);
    EXPECT_EQ(m_messages.m_texts.value(0), QStringLiteral("删除武将“Xu”？他担任的太守、军师之职将空出。"));
    EXPECT_STREQ(g_UndoHistory.UndoName(), "删除武将");
    TableKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_pModel->rowCount(), 4);
    EXPECT_EQ(FindGeneral("Xu")->m_nStr, 80);

    // The copy, from the Edit menu, with his dialog open on him.
    ClickCell(0, M::COL_NAME);
    QString strShown;
    WhenModal<CGeneralProperty>([&strShown](CGeneralProperty& dlg) {
        strShown = dlg.Item<QLineEdit>(CGeneralProperty::IDC_NAME)->text();
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    m_frame.FindAction(ID_COPY_GENERAL)->trigger();
    EXPECT_EQ(strShown, QStringLiteral("Cao Ren2"));
    ASSERT_EQ(m_pModel->rowCount(), 5);
    EXPECT_STREQ(m_pModel->GeneralAt(m_pTable->currentIndex().row())->m_szName, "Cao Ren2");
    EXPECT_STREQ(g_UndoHistory.UndoName(), "复制武将");
    QApplication::setActiveWindow(&m_frame);
    TableKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_pModel->rowCount(), 4);

    // The context menu, from the keyboard, on the current row.
    ClickCell(1, M::COL_LORD);
    QStringList texts;
    QTimer::singleShot(50, [&texts] {
        if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        {
            for (const QAction* pAction : pMenu->actions())
                texts << pAction->text();
            pMenu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint());
    QApplication::sendEvent(m_pTable->viewport(), &event);
    EXPECT_EQ(texts, QStringList({"武将属性...", "复制武将", "删除武将", "", "君主属性..."}));
}

TEST_F(GeneralsTableTest, AChangeRefreshesOnlyTheRowsOfItsGenerals)
{
    // The rows each dataChanged covers, as [first, last] (every column each time).
    std::vector<std::pair<int, int>> arrRanges;
    int nResets = 0;
    QObject::connect(m_pModel, &QAbstractItemModel::dataChanged, [&](const QModelIndex& first, const QModelIndex& last) {
        EXPECT_EQ(first.column(), 0);
        EXPECT_EQ(last.column(), M::COLUMN_COUNT - 1);
        arrRanges.emplace_back(first.row(), last.row());
    });
    QObject::connect(m_pModel, &QAbstractItemModel::modelReset, [&] { ++nResets; });
    CRutmarkDoc& doc = *m_frame.GetDocument();

    // A city moved on the map: no general's row.
    doc.MoveCity(*FindCity("A"), CPoint(120, 110));
    doc.EndDrag();
    EXPECT_TRUE(arrRanges.empty());

    // Two generals edited in one step: their rows, each alone (rows 1 and 3).
    {
        const CRutmarkDoc::CEdit edit(doc, "编辑武将");
        EXPECT_EQ(SetNumber(General("Xu"), GeneralTableField(M::COL_STR), 81), EEditRefusal::None);
        EXPECT_EQ(SetNumber(General(ZHANG_FEI), GeneralTableField(M::COL_STR), 91), EEditRefusal::None);
    }
    EXPECT_EQ(arrRanges, (std::vector<std::pair<int, int>>{{1, 1}, {3, 3}}));

    // Its undo names the same generals.
    arrRanges.clear();
    doc.Undo();
    EXPECT_EQ(arrRanges, (std::vector<std::pair<int, int>>{{1, 1}, {3, 3}}));
    EXPECT_EQ(General("Xu").m_nStr, 80);

    // Neighbours come in one range: rows 2 and 3, typed in the table as a block.
    arrRanges.clear();
    QString strReason;
    EXPECT_EQ(m_pModel->SetCells({{2, M::COL_STR, QStringLiteral("71")}, {3, M::COL_STR, QStringLiteral("82")}},
                                 strReason),
              -1);
    EXPECT_EQ(arrRanges, (std::vector<std::pair<int, int>>{{2, 3}}));

    // A city renamed shows in the rows of its generals: every row.
    arrRanges.clear();
    {
        const CRutmarkDoc::CEdit edit(doc, "城池属性");
        EXPECT_EQ(RenameCity(*FindCity("B"), "Bb"), EEditRefusal::None);
    }
    EXPECT_EQ(arrRanges, (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(nResets, 0);
}
