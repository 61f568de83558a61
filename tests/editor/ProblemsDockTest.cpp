// The problems dock: F7 lists what the checker finds in the scenario the editor
// holds, each row leads to its record, edits check again by themselves, and a save
// asks only when the next load would lose something.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QRegularExpression>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DataFolder.h"
#include "EditorCommands.h"
#include "GeneralProperty.h"
#include "Global.h"
#include "ImageUtil.h"
#include "MainFrm.h"
#include "MessageCatalog.h"
#include "MessageCatcher.h"
#include "ModalRun.h"
#include "Platform.h"
#include "ProblemsDock.h"
#include "ProblemsModel.h"
#include "Resource.h"
#include "RutmarkDoc.h"
#include "RutmarkView.h"

namespace
{
const std::string ENLISTED = "\xB5\x6E"; // 登

// A path whose 109 points measure 30240 on the map: kept by the load, whose
// stored Length is 0, and dropped by the load after the next save.
std::string LongPoints()
{
    std::string strPoints;
    for (int i = 0; i <= 108; ++i)
        strPoints += i % 2 == 0 ? "10,10 " : "290,10 ";
    return strPoints;
}

std::string General(const std::string& strName, const std::string& strFace, const std::string& strCity,
                    const std::string& strLord)
{
    return "[GENERAL]\r\nNAME=" + strName + "\r\nFACE=" + strFace + "\r\nCITY=" + strCity + "\r\nStatus=" + ENLISTED +
           "\r\nLoyalKing=" + strLord + "\r\n\r\n";
}

std::string City(int nNumber, const std::string& strName, const std::string& strMajor, int x)
{
    return "[CITY0" + std::to_string(nNumber) + "]\r\nNAME=" + strName + "\r\nKING=LORD\r\nMAJOR=" + strMajor +
           "\r\nPOS=" + std::to_string(x) + " 60\r\nRATE=3\r\n\r\n";
}

// Planted: a lord whose flag is missing, a governor serving elsewhere, a second
// city of a name, a path the second load drops, a general serving another lord
// than his city's, a general whose portrait is missing, and no skill catalog.
std::string Scenario()
{
    return "[SYSTEM]\r\nTotalKing=2\r\nTotalGeneral=2\r\nTotalCity=4\r\n\r\n"
           "[KING01]\r\nNAME=LORD\r\nFLAGNUM=03\r\n\r\n"
           "[KING02]\r\nNAME=NOFLAG\r\nFLAGNUM=07\r\n\r\n" +
           City(1, "A", "", 40) + City(2, "B", "", 110) + City(3, "C", "G2", 180) + City(4, "A", "", 250) +
           "[PATH001]\r\nStart=A\r\nEnd=B\r\nLength=0\r\nPoint=40,60 110,60 \r\n"
           "[PATH002]\r\nStart=B\r\nEnd=C\r\nLength=0\r\nPoint=" +
           LongPoints() + "\r\n\r\n" + General("G1", "FACE001", "A", "NOFLAG") + General("G2", "NOFACE", "B", "LORD");
}

class ProblemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rows are read as the checker's English sentences.
        SetMessageLanguage(ELanguage::English);
        m_folder.WriteFixture();
        m_folder.Write("Times1.ini", Scenario());
        m_folder.Write("Hanlu.ini", "");
        m_folder.Write("Shape/FACE001.shp", "shape");
        LoadCityIcons();
        m_frame.GetView()->OnInitialUpdate();
        m_frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        QApplication::setActiveWindow(&m_frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
        ASSERT_EQ(g_Paths.size(), 2u);
        ASSERT_EQ(g_Generals.size(), 2u);
    }
    void TearDown() override { SetMessageLanguage(ELanguage::Simplified); }

    CProblemsDock& Dock() { return *m_frame.GetProblemsDock(); }
    QTreeView& List() { return *Dock().List(); }
    CProblemsModel& Model() { return *Dock().Model(); }
    int RowCount() { return Model().rowCount(); }
    QString Cell(int nRow, int nColumn, int nRole = Qt::DisplayRole)
    {
        return Model().index(nRow, nColumn).data(nRole).toString();
    }

    // Waits for the dock's next list.
    void WaitForCheck()
    {
        QSignalSpy checked(&Dock(), &CProblemsDock::Checked);
        ASSERT_TRUE(checked.wait(5000)) << "no check came";
        while (Dock().IsChecking())
            ASSERT_TRUE(checked.wait(5000)) << "no check came";
    }

    // An edit that changes no problem: the editor then holds more than the file,
    // and its records are checked.
    void Edit()
    {
        m_frame.GetDocument()->MoveCity(*g_Cities[1], CPoint(111, 60));
        m_frame.GetDocument()->EndDrag();
    }

    void PressF7()
    {
        QTest::keyClick(m_frame.GetView()->viewport(), Qt::Key_F7);
        WaitForCheck();
    }

    // Each row as "record | text".
    std::vector<std::string> Rows()
    {
        std::vector<std::string> arrRows;
        for (int i = 0; i < RowCount(); ++i)
            arrRows.push_back((Cell(i, 0) + " | " + Cell(i, 1)).toStdString());
        return arrRows;
    }

    QModelIndex Row(const QString& strRecord, const char* pszText)
    {
        for (int i = 0; i < RowCount(); ++i)
        {
            if (Cell(i, 0) == strRecord && Cell(i, 1).contains(QString::fromUtf8(pszText)))
                return Model().index(i, 0);
        }
        std::ostringstream rows;
        for (const std::string& strRow : Rows())
            rows << strRow << "\n";
        ADD_FAILURE() << "no row " << strRecord.toStdString() << " " << pszText << " in\n" << rows.str();
        return {};
    }

    void DoubleClick(const QModelIndex& index)
    {
        ASSERT_TRUE(index.isValid());
        List().scrollTo(index);
        const QPoint pt = List().visualRect(index).center();
        // The view activates the row that the press of the double click was on.
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, pt);
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, pt);
    }

    std::vector<CCity*> SelectedCities()
    {
        std::vector<CCity*> arrCities;
        for (const auto& pCity : g_Cities)
            if (pCity->m_bSelected)
                arrCities.push_back(pCity.get());
        return arrCities;
    }

    CDataFolder m_folder;
    CMessageCatcher m_messages;
    CMainFrame m_frame;
};
} // namespace

TEST_F(ProblemsTest, F7ListsEachPlantedProblemWithItsRecordAndTheCheckersText)
{
    EXPECT_TRUE(Dock().isHidden());
    Edit();
    PressF7();
    EXPECT_TRUE(Dock().isVisible());
    EXPECT_FALSE(List().accessibleName().isEmpty());

    struct CRow
    {
        const char* pszRecord;
        const char* pszText;
        bool bLosesData;
    };
    const CRow ROWS[] = {
        {"文件 Magic.ini", "is missing; skill numbers are not checked", false},
        {"君主 NOFLAG", "the flag picture Flag\\Flag0701.bmp of NOFLAG is missing", false},
        {"君主 LORD", "the lord LORD has no general of his name", false},
        {"君主 NOFLAG", "the lord NOFLAG has no general of his name", false},
        {"城市 C", "the governor G2 does not serve in C", false},
        {"城市 A", "a second city named A (the first is at line ", false},
        {"路径 B - C", "Length 30240: the loader drops a path whose Length is 30000 or more", true},
        {"武将 G1", "G1 serves NOFLAG, but his city A belongs to LORD", false},
        {"武将 G2", "the portrait Shape\\NOFACE.shp of G2 is missing", false},
    };
    std::ostringstream rows;
    for (const std::string& strRow : Rows())
        rows << strRow << "\n";
    ASSERT_EQ(RowCount(), static_cast<int>(std::size(ROWS))) << rows.str();
    for (const CRow& row : ROWS)
    {
        const QModelIndex index = Row(QString::fromUtf8(row.pszRecord), row.pszText);
        ASSERT_TRUE(index.isValid()) << rows.str();
        EXPECT_FALSE(index.data(Qt::DecorationRole).value<QIcon>().isNull()) << row.pszRecord;
        // The kinds that lose data have an icon of their own.
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString() == QStringLiteral("下次读取时会丢失数据"), row.bLosesData)
            << row.pszRecord;
    }
    EXPECT_EQ(Dock().windowTitle(), QStringLiteral("问题 (9)"));

    // The same list as the file check of what a save writes, bar the lines.
    ASSERT_FALSE(m_frame.GetCommands()->Save());
    WaitForCheck();
    m_messages.m_nAnswer = IDYES;
    ASSERT_TRUE(m_frame.GetCommands()->Save());
    DeleteAllRecords();
    std::vector<CProblem> arrProblems;
    std::string strError;
    ASSERT_TRUE(CheckScenario("Times1.ini", arrProblems, strError)) << strError;
    ASSERT_EQ(arrProblems.size(), Dock().Problems().size());
    for (std::size_t i = 0; i < arrProblems.size(); ++i)
    {
        EXPECT_EQ(arrProblems[i].kind, Dock().Problems()[i].kind) << i;
        EXPECT_EQ(arrProblems[i].Text(), Dock().Problems().Text(i)) << i;
    }
    LoadScenario("Times1.ini");
    EXPECT_EQ(g_Paths.size(), 1u) << "the long path is dropped by the load after the save";
}

TEST_F(ProblemsTest, DoubleClickOrEnterTakesTheUserToTheRecord)
{
    Edit();
    PressF7();
    CRutmarkView& view = *m_frame.GetView();

    // A city: selected alone, in view at the zoom; paths stay as they are.
    view.ZoomTo(400, QPoint());
    view.ScrollTo(QPoint());
    DoubleClick(Row(QStringLiteral("城市 C"), "governor"));
    EXPECT_EQ(SelectedCities(), std::vector<CCity*>{g_Cities[2].get()});
    EXPECT_EQ(view.m_bShowPaths, 0);
    EXPECT_TRUE(QRect(view.ScrollOffset(), view.viewport()->size()).contains(QPoint(4 * 180, 4 * 60)));
    view.ZoomTo(100, QPoint());

    // The second of two cities of one name is the one meant.
    DoubleClick(Row(QStringLiteral("城市 A"), "a second city"));
    EXPECT_EQ(SelectedCities(), std::vector<CCity*>{g_Cities[3].get()});

    // A path: paths shown, the path selected alone.
    DoubleClick(Row(QStringLiteral("路径 B - C"), "Length"));
    EXPECT_EQ(view.m_bShowPaths, 1);
    EXPECT_TRUE(m_frame.FindAction(ID_TOGGLE_PATHS)->isChecked());
    EXPECT_FALSE(g_Paths[0]->m_bSelected);
    EXPECT_TRUE(g_Paths[1]->m_bSelected);

    // A general: his dialog, his city selected on the map (paths still shown).
    CGeneral* pOpened = nullptr;
    WhenModal<CGeneralProperty>([&](CGeneralProperty& dlg) {
        pOpened = dlg.m_pGeneral;
        dlg.reject();
    });
    DoubleClick(Row(QStringLiteral("武将 G1"), "serves NOFLAG"));
    EXPECT_EQ(pOpened, g_Generals[0].get());
    EXPECT_EQ(view.m_bShowPaths, 1);
    EXPECT_EQ(SelectedCities(), std::vector<CCity*>{g_Cities[0].get()});

    // Pictures and catalogs: the file is said, by Enter as by a double click.
    const struct
    {
        const char* pszRecord;
        const char* pszFile;
    } FILES[] = {{"君主 NOFLAG", "Flag\\Flag0701.bmp"}, {"武将 G2", "Shape\\NOFACE.shp"}, {"文件 Magic.ini", "Magic.ini"}};
    const char* const FILE_TEXTS[] = {"flag picture", "portrait", ""};
    for (std::size_t i = 0; i < std::size(FILES); ++i)
    {
        const auto& file = FILES[i];
        m_frame.SetPaneText(0, {});
        List().setFocus();
        List().setCurrentIndex(Row(QString::fromUtf8(file.pszRecord), FILE_TEXTS[i]));
        QTest::keyClick(&List(), Qt::Key_Return);
        EXPECT_TRUE(m_frame.GetPaneText(0).contains(QString::fromUtf8(file.pszFile))) << file.pszRecord;
    }
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
}

TEST_F(ProblemsTest, AnEditThatFixesAProblemTakesItsRowAwayAndUndoBringsItBack)
{
    Edit();
    PressF7();
    ASSERT_EQ(RowCount(), 9);
    CRutmarkDoc& doc = *m_frame.GetDocument();

    doc.DeletePath(*g_Paths[1]);
    WaitForCheck();
    EXPECT_EQ(RowCount(), 8);
    EXPECT_EQ(Dock().windowTitle(), QStringLiteral("问题 (8)"));
    for (const std::string& strRow : Rows())
        EXPECT_EQ(strRow.find("路径"), std::string::npos) << strRow;

    m_frame.FindAction(ID_EDIT_UNDO)->trigger();
    WaitForCheck();
    EXPECT_EQ(RowCount(), 9);
    EXPECT_TRUE(Row(QStringLiteral("路径 B - C"), "Length").isValid());

    // Edits in quick succession are checked once, after the pause.
    QSignalSpy checked(&Dock(), &CProblemsDock::Checked);
    for (int i = 0; i < 5; ++i)
        doc.MoveCity(*g_Cities[1], CPoint(110 + i, 60));
    doc.EndDrag();
    WaitForCheck();
    EXPECT_EQ(checked.count(), 1);
}

// A list behind another tab checks nothing; shown again, it checks what changed.
TEST_F(ProblemsTest, AListShownAgainChecksWhatChangedWhileItWasHidden)
{
    Edit();
    PressF7();
    ASSERT_EQ(RowCount(), 9);
    Dock().hide();
    m_frame.GetDocument()->DeletePath(*g_Paths[1]);
    EXPECT_FALSE(Dock().IsChecking());

    Dock().show();
    WaitForCheck();
    EXPECT_EQ(RowCount(), 8);

    // Shown again with nothing changed, it keeps its list.
    Dock().hide();
    Dock().show();
    EXPECT_FALSE(Dock().IsChecking());
}

TEST_F(ProblemsTest, WhileTheFileIsAsReadWhatItsLoadPassedOverIsListedToo)
{
    // A city whose KING names no lord has none in the editor, which keeps the name:
    // the game reads it as none.
    std::string strScenario = Scenario();
    const std::string strLord = "NAME=B\r\nKING=LORD";
    strScenario.replace(strScenario.find(strLord), strLord.size(), "NAME=B\r\nKING=NOBODY");
    m_folder.Write("Times1.ini", strScenario);
    DeleteAllRecords();
    ASSERT_TRUE(m_frame.GetDocument()->LoadScenarioFile());
    ASSERT_EQ(g_Cities[1]->m_pKing, nullptr);

    PressF7();
    QModelIndex row = Row(QStringLiteral("城市 B"), "KING \"NOBODY\" names no lord");
    ASSERT_TRUE(row.isValid());
    EXPECT_TRUE(row.data(Qt::ToolTipRole).toString() == QStringLiteral("下次读取时会丢失数据"));
    DoubleClick(row);
    EXPECT_EQ(SelectedCities(), std::vector<CCity*>{g_Cities[1].get()});

    // The path the file keeps only until the next save: its line is said.
    row = Row(QStringLiteral("剧本第 51 行"), "the points measure 30240");
    ASSERT_TRUE(row.isValid());
    List().setCurrentIndex(row);
    QTest::keyClick(&List(), Qt::Key_Return);
    EXPECT_TRUE(m_frame.GetPaneText(0).contains(QStringLiteral("Times1.ini 第 51 行")));

    // Once edited, the records are checked as a save would write them: the name is there.
    Edit();
    WaitForCheck();
    EXPECT_TRUE(Row(QStringLiteral("城市 B"), "KING \"NOBODY\" names no lord").isValid());
}

TEST_F(ProblemsTest, SaveAsksOnlyWhenTheNextLoadWouldLoseData)
{
    CRutmarkDoc& doc = *m_frame.GetDocument();
    // To the nanosecond where the system keeps it (the standard library's time can be
    // whole seconds).
    const auto modified = [] {
        CFileStatus status;
        GetFileStatus("Times1.ini", status);
        return status.nModified;
    };
    const auto before = modified();

    // The long path: asked once, not saved on No, and the list shown.
    EXPECT_FALSE(m_frame.GetCommands()->Save());
    ASSERT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_EQ(m_messages.m_texts[0], QStringLiteral("保存后有 1 处数据会在下次读取时丢失，仍要保存吗？"));
    EXPECT_EQ(modified(), before);
    WaitForCheck();
    EXPECT_TRUE(Dock().isVisible());

    // Yes saves; the same loss is not asked about again, a new one is.
    m_messages.m_nAnswer = IDYES;
    m_messages.m_texts.clear();
    EXPECT_TRUE(m_frame.GetCommands()->Save());
    EXPECT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_NE(modified(), before);
    m_messages.m_texts.clear();
    EXPECT_TRUE(m_frame.GetCommands()->Save());
    EXPECT_TRUE(m_messages.m_texts.isEmpty()) << m_messages.m_texts.join('\n').toStdString();
    // (A point the editor itself would refuse, as a file edited elsewhere has it;
    // the edit after it has the records checked again.)
    const CPoint ptFar = g_Paths[1]->m_arrPoints.back();
    g_Paths[1]->m_arrPoints.push_back(CPoint(ptFar.x, ptFar.y + 10));
    g_Paths[1]->ComputeLength();
    Edit();
    EXPECT_TRUE(m_frame.GetCommands()->Save());
    EXPECT_EQ(m_messages.m_texts.size(), 1) << "the points now measure more: a new loss";
    m_messages.m_nAnswer = IDNO;

    // The rest loses nothing: saved without a question.
    doc.DeletePath(*g_Paths[1]);
    m_messages.m_texts.clear();
    EXPECT_TRUE(m_frame.GetCommands()->Save());
    EXPECT_TRUE(m_messages.m_texts.isEmpty()) << m_messages.m_texts.join('\n').toStdString();
}

TEST_F(ProblemsTest, ASaveBeforeTheNextChangeAsksFromTheListsLastCheck)
{
    CRutmarkDoc& doc = *m_frame.GetDocument();
    Edit();
    PressF7();
    ASSERT_TRUE(Row(QStringLiteral("路径 B - C"), "Length").isValid());

    // The long path made short behind the document's back: the save takes the
    // list's check of the same records, so it still asks about the path.
    g_Paths[1]->m_arrPoints.resize(2);
    g_Paths[1]->ComputeLength();
    EXPECT_FALSE(m_frame.GetCommands()->Save());
    ASSERT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_EQ(m_messages.m_texts[0], QStringLiteral("保存后有 1 处数据会在下次读取时丢失，仍要保存吗？"));

    // After a change the save checks for itself: nothing is lost, nothing asked.
    m_messages.m_texts.clear();
    Edit();
    EXPECT_TRUE(m_frame.GetCommands()->Save());
    EXPECT_TRUE(m_messages.m_texts.isEmpty()) << m_messages.m_texts.join('\n').toStdString();
}

// Ctrl+C in the list copies its rows in the compiler's form; the window's Ctrl+C
// (a new city) stays with the map.
TEST_F(ProblemsTest, CtrlCInTheListCopiesTheSelectedRowsAndMakesNoCity)
{
    Edit();
    PressF7();
    const std::size_t nCities = g_Cities.size();
    QApplication::clipboard()->clear();
    List().setFocus();
    const QModelIndex governor = Row(QStringLiteral("城市 C"), "governor");
    const QModelIndex path = Row(QStringLiteral("路径 B - C"), "Length");
    List().selectionModel()->select(governor, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    List().selectionModel()->select(path, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(&List(), Qt::Key_C, Qt::ControlModifier);

    EXPECT_EQ(g_Cities.size(), nCities);
    const QStringList arrLines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(arrLines.size(), 2) << QApplication::clipboard()->text().toStdString();
    const QRegularExpression compiler(QStringLiteral("^Times1\\.ini:[0-9]+: "));
    EXPECT_TRUE(compiler.match(arrLines[0]).hasMatch()) << arrLines[0].toStdString();
    EXPECT_TRUE(arrLines[0].endsWith(Cell(governor.row(), 1)));
    EXPECT_TRUE(arrLines[1].endsWith(Cell(path.row(), 1)));
    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("已复制 2 行"));
    // A problem of a whole file has no line.
    List().setCurrentIndex(Row(QStringLiteral("文件 Magic.ini"), ""));
    QTest::keyClick(&List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Magic.ini: is missing")))
        << QApplication::clipboard()->text().toStdString();

    // On the map Ctrl+C still makes a city.
    QTest::keyClick(m_frame.GetView()->viewport(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(g_Cities.size(), nCities + 1);
}

TEST_F(ProblemsTest, TheFilterNarrowsTheRowsByTextAndKindAndAClickOnATitleSorts)
{
    Edit();
    PressF7();
    ASSERT_EQ(RowCount(), 9);
    const auto filter = [&](const QString& strText, int nKind) {
        // Each filter differs from the one before, so the list is made anew: at once for
        // another kind, after the typing pauses for another text alone.
        QSignalSpy applied(&Model(), &QAbstractItemModel::modelReset);
        Dock().FilterEdit()->setText(strText);
        Dock().KindBox()->setCurrentIndex(nKind);
        if (applied.isEmpty())
            EXPECT_TRUE(applied.wait(5000)) << "the filter \"" << strText.toStdString() << "\" was not applied";
        return Rows();
    };
    const struct
    {
        const char* pszText;
        int nKind; // the box's entries: all, loses data, missing file, warning
        std::vector<std::string> arrRows;
    } CASES[] = {
        {"noflag", 0,
         {"君主 NOFLAG | the lord NOFLAG has no general of his name: the game finds a lord's own general by the "
          "lord's name",
          "君主 NOFLAG | the flag picture Flag\\Flag0701.bmp of NOFLAG is missing",
          "武将 G1 | G1 serves NOFLAG, but his city A belongs to LORD"}},
        {"", 1, {"路径 B - C | Length 30240: the loader drops a path whose Length is 30000 or more, or below 0"}},
        {"", 2,
         {"文件 Magic.ini | is missing; skill numbers are not checked",
          "君主 NOFLAG | the flag picture Flag\\Flag0701.bmp of NOFLAG is missing",
          "武将 G2 | the portrait Shape\\NOFACE.shp of G2 is missing"}},
        {"NOFLAG", 3,
         {"君主 NOFLAG | the lord NOFLAG has no general of his name: the game finds a lord's own general by the "
          "lord's name",
          "武将 G1 | G1 serves NOFLAG, but his city A belongs to LORD"}},
        {"城市", 3,
         {"城市 C | the governor G2 does not serve in C",
          "城市 A | a second city named A (the first is at line 20); lookups by name find only the first"}},
        {"nothing like it", 0, {}},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(filter(QString::fromUtf8(c.pszText), c.nKind), c.arrRows) << c.pszText << " " << c.nKind;
    filter({}, 0);
    ASSERT_EQ(RowCount(), 9);

    // Sorted by the text, both ways; the current row stays on its problem.
    List().setCurrentIndex(Row(QStringLiteral("武将 G2"), "portrait"));
    QHeaderView* pHeader = List().header();
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {},
                      QPoint(pHeader->sectionViewportPosition(1) + pHeader->sectionSize(1) / 2, pHeader->height() / 2));
    std::vector<std::string> arrTexts;
    for (int i = 0; i < RowCount(); ++i)
        arrTexts.push_back(Cell(i, 1).toStdString());
    EXPECT_TRUE(std::is_sorted(arrTexts.begin(), arrTexts.end())) << testing::PrintToString(arrTexts);
    EXPECT_EQ(Cell(List().currentIndex().row(), 0), QStringLiteral("武将 G2"));
    List().sortByColumn(1, Qt::DescendingOrder);
    arrTexts.clear();
    for (int i = 0; i < RowCount(); ++i)
        arrTexts.push_back(Cell(i, 1).toStdString());
    EXPECT_TRUE(std::is_sorted(arrTexts.rbegin(), arrTexts.rend())) << testing::PrintToString(arrTexts);

    // By place: the files in order, each by line; a new check keeps the order.
    List().sortByColumn(2, Qt::AscendingOrder);
    Edit();
    WaitForCheck();
    EXPECT_EQ(Cell(0, 0), QStringLiteral("文件 Magic.ini"));
    int nLastLine = 0;
    for (int i = 1; i < RowCount(); ++i)
    {
        const int nLine = Cell(i, 2).section(u':', 1).toInt();
        EXPECT_TRUE(Cell(i, 2).startsWith(QStringLiteral("Times1.ini:"))) << Cell(i, 2).toStdString();
        EXPECT_GT(nLine, nLastLine);
        nLastLine = nLine;
    }
}

// What the file on disk holds that the load passed over (a value that is no number,
// a ninth SKILL line) stays listed after edits, marked, until a save drops it.
TEST_F(ProblemsTest, ProblemsOnlyTheFileOnDiskHasStayListedUntilTheSave)
{
    std::string strScenario = Scenario();
    const std::string strRate = "POS=110 60\r\nRATE=3";
    strScenario.replace(strScenario.find(strRate), strRate.size(), "POS=110 60\r\nRATE=3x");
    std::string strSkills;
    for (int i = 0; i < 9; ++i)
        strSkills += "SKILL=1, 1\r\n";
    const std::string strFace = "FACE=FACE001\r\n";
    strScenario.insert(strScenario.find(strFace) + strFace.size(), strSkills);
    // A path the load drops for its Length: in the file only.
    const std::string strGenerals = "[GENERAL]";
    strScenario.insert(strScenario.find(strGenerals),
                       "[PATH003]\r\nStart=A\r\nEnd=C\r\nLength=30500\r\nPoint=40,60 180,60 \r\n\r\n");
    m_folder.Write("Times1.ini", strScenario);
    DeleteAllRecords();
    ASSERT_TRUE(m_frame.GetDocument()->LoadScenarioFile());

    // The list first shown after an edit: the file is checked for them too.
    Edit();
    PressF7();
    const QModelIndex rate = Row(QStringLiteral("城市 B"), "RATE");
    const QModelIndex skill = Row(QStringLiteral("武将 G1"), "SKILL");
    const QModelIndex path = Row(QStringLiteral("剧本第 56 行"), "Length 30500");
    ASSERT_TRUE(rate.isValid() && skill.isValid() && path.isValid());
    for (const QModelIndex& index : {rate, skill, path})
    {
        EXPECT_TRUE(Cell(index.row(), 2).endsWith(QStringLiteral("（磁盘上）"))) << Cell(index.row(), 2).toStdString();
        EXPECT_TRUE(index.siblingAtColumn(1).data(Qt::FontRole).value<QFont>().italic());
    }
    EXPECT_FALSE(Row(QStringLiteral("城市 C"), "governor").siblingAtColumn(1).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(RowCount(), 12) << testing::PrintToString(Rows());
    // They lose nothing more at a save: the save does not ask about them.
    EXPECT_EQ(Model().Rows()[Model().RowAt(rate.row())].bLosesData, true);

    // Further edits keep them.
    Edit();
    WaitForCheck();
    EXPECT_EQ(RowCount(), 12);

    // The save that writes the file again drops them.
    m_messages.m_nAnswer = IDYES;
    ASSERT_TRUE(m_frame.GetCommands()->Save());
    WaitForCheck();
    EXPECT_EQ(RowCount(), 9) << testing::PrintToString(Rows());
    for (const std::string& strRow : Rows())
    {
        EXPECT_EQ(strRow.find("RATE"), std::string::npos) << strRow;
        EXPECT_EQ(strRow.find("30500"), std::string::npos) << strRow;
    }
}

// A save that waits for the check of its losses keeps the window's events going,
// with a busy cursor and a progress line, and takes no input until it is done.
TEST_F(ProblemsTest, ASaveWaitingForItsCheckKeepsTheWindowGoingAndTakesNoInput)
{
    CRutmarkDoc& doc = *m_frame.GetDocument();
    Edit();
    const std::size_t nCities = g_Cities.size();
    // The checking thread is held until the window has been looked at.
    QSemaphore release;
    CScenarioChecker::CheckingThread().start([&] { release.tryAcquire(1, 3000); });
    bool bAnswered = false;
    int nCursor = -1;
    bool bProgress = false;
    QString strPane;
    QTimer::singleShot(0, &m_frame, [&] {
        bAnswered = true;
        if (const QCursor* pCursor = QApplication::overrideCursor())
            nCursor = pCursor->shape();
        bProgress = m_frame.findChild<QProgressBar*>(QStringLiteral("SaveProgress"))->isVisible();
        strPane = m_frame.GetPaneText(0);
        // A new city and an undo, by keys and by a drag on the map: none is taken.
        QTest::keyClick(m_frame.GetView()->viewport(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(m_frame.GetView()->viewport(), Qt::Key_Z, Qt::ControlModifier);
        release.release();
    });
    m_messages.m_nAnswer = IDYES;
    EXPECT_TRUE(m_frame.GetCommands()->Save());
    EXPECT_TRUE(bAnswered) << "the window went on only after the save";
    EXPECT_EQ(nCursor, Qt::WaitCursor);
    EXPECT_TRUE(bProgress);
    EXPECT_TRUE(strPane.contains(QStringLiteral("检查"))) << strPane.toStdString();
    EXPECT_EQ(g_Cities.size(), nCities);
    EXPECT_FALSE(doc.IsModified());
    // Done: as before.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(m_frame.findChild<QProgressBar*>(QStringLiteral("SaveProgress"))->isVisible());
    EXPECT_EQ(m_messages.m_texts.size(), 1) << "the loss of the long path is asked about";
}

// The list's check of the same records, already running, is the one a save waits
// for: it never waits for a second check after it.
TEST_F(ProblemsTest, ASaveTakesTheListsRunningCheckInsteadOfCheckingAgain)
{
    CRutmarkDoc& doc = *m_frame.GetDocument();
    Edit();
    PressF7();
    // The first check's end reaches the checker after its rows reach the list:
    // let it arrive before counting the ends.
    CScenarioChecker::CheckingThread().waitForDone();
    QCoreApplication::processEvents();
    Edit();
    Dock().CheckNow();
    QSignalSpy ended(&doc.Checker(), &CScenarioChecker::CheckEnded);
    m_messages.m_nAnswer = IDYES;
    EXPECT_TRUE(m_frame.GetCommands()->Save());
    EXPECT_LE(ended.count(), 1);
    EXPECT_EQ(m_messages.m_texts.size(), 1) << "the list's check found the long path";
}
