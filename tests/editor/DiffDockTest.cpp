// The compare dock: 比较 lists what differs from another scenario file, its rows
// follow the edits, lead to their records, and take the other file's values as
// one undo step.
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "DataFolder.h"
#include "DiffDock.h"
#include "DiffModel.h"
#include "Global.h"
#include "Text.h"
#include "ImageUtil.h"
#include "MainFrm.h"
#include "MessageCatcher.h"
#include "Resource.h"
#include "RutmarkDoc.h"
#include "RutmarkView.h"
#include "Translations.h"
#include "UndoHistory.h"

#ifdef SAMPLE_DIR

namespace
{
class DiffDockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(SAMPLE_DIR, m_folder.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        // The other file: three generals changed, one field each.
        ASSERT_TRUE(LoadScenario("Times1.ini"));
        g_Generals[2]->m_nStr += 1;
        g_Generals[10]->m_nInt += 1;
        g_Generals[20]->m_strWeapon.clear();
        m_arrNames = {g_Generals[2]->m_szName, g_Generals[10]->m_szName, g_Generals[20]->m_szName};
        ASSERT_TRUE(SaveScenario("Other.ini"));
        DeleteAllRecords();

        m_pFrame = std::make_unique<CMainFrame>();
        LoadCityIcons();
        m_pFrame->GetView()->OnInitialUpdate();
        m_pFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
        QString strError;
        ASSERT_TRUE(Dock().Compare(QString::fromStdString(m_folder.Path() + "/Other.ini"), strError))
            << strError.toStdString();
    }
    void TearDown() override { m_pFrame.reset(); }

    CDiffDock& Dock() { return *m_pFrame->GetDiffDock(); }
    CDiffModel& Model() { return *Dock().Model(); }
    QString Cell(int nRow, int nColumn) { return Model().index(nRow, nColumn).data().toString(); }
    void Select(int nRow)
    {
        Dock().List()->selectionModel()->select(Model().index(nRow, 0), QItemSelectionModel::ClearAndSelect |
                                                                            QItemSelectionModel::Rows);
    }

    CDataFolder m_folder;
    std::unique_ptr<CMainFrame> m_pFrame;
    std::vector<std::string> m_arrNames;
};

TEST_F(DiffDockTest, ListsTheChangedGenerals)
{
    EXPECT_TRUE(Dock().isVisible());
    ASSERT_EQ(Model().rowCount(), 3);
    EXPECT_EQ(Dock().windowTitle(), "差异 (3)");
    EXPECT_TRUE(Cell(0, CDiffModel::COL_RECORD).startsWith("武将 "));
    const int nStr = g_Generals[2]->m_nStr;
    EXPECT_EQ(Cell(0, CDiffModel::COL_THIS), QString::number(nStr));
    EXPECT_EQ(Cell(0, CDiffModel::COL_OTHER), QString::number(nStr + 1));
    EXPECT_EQ(Cell(2, CDiffModel::COL_OTHER), "");

    // The filter lets the rows of one field through.
    Dock().FilterEdit()->setText(Cell(1, CDiffModel::COL_FIELD));
    EXPECT_EQ(Model().rowCount(), 1);
    Dock().FilterEdit()->clear();
    EXPECT_EQ(Model().rowCount(), 3);

    // Enter on a row asks for its general (which the window opens in his dialog).
    QObject::disconnect(&Dock(), &CDiffDock::RecordChosen, m_pFrame.get(), nullptr);
    Dock().List()->setCurrentIndex(Model().index(1, 0));
    CRecordRef chosen;
    QObject::connect(&Dock(), &CDiffDock::RecordChosen, [&](CRecordRef record) { chosen = record; });
    QTest::keyClick(Dock().List(), Qt::Key_Return);
    EXPECT_EQ(chosen, CRecordRef(g_Generals[10].get()));
}

TEST_F(DiffDockTest, TakesTheOtherValueAsOneStepAndFollowsEdits)
{
    const int nStr = g_Generals[2]->m_nStr;
    Select(0);
    Dock().TakeOtherValues();
    EXPECT_EQ(g_Generals[2]->m_nStr, nStr + 1);
    Dock().RefreshNow();
    ASSERT_EQ(Model().rowCount(), 2);
    EXPECT_EQ(Dock().windowTitle(), "差异 (2)");

    m_pFrame->GetDocument()->Undo();
    EXPECT_EQ(g_Generals[2]->m_nStr, nStr);
    Dock().RefreshNow();
    EXPECT_EQ(Model().rowCount(), 3);

    // Several rows at once are one step too; an edit elsewhere that makes the values
    // agree takes a row away as well.
    Dock().List()->selectAll();
    Dock().TakeOtherValues();
    Dock().RefreshNow();
    EXPECT_EQ(Model().rowCount(), 0);
    m_pFrame->GetDocument()->Undo();
    Dock().RefreshNow();
    EXPECT_EQ(Model().rowCount(), 3);
    {
        const CRutmarkDoc::CEdit edit(*m_pFrame->GetDocument(), "test");
        g_UndoHistory.WillChange(g_Generals[10].get());
        g_Generals[10]->m_nInt += 1;
    }
    EXPECT_TRUE(Dock().IsRefreshing());
    Dock().RefreshNow();
    EXPECT_EQ(Model().rowCount(), 2);

    // A hidden list compares again once it shows.
    Dock().hide();
    m_pFrame->GetDocument()->Undo();
    EXPECT_FALSE(Dock().IsRefreshing());
    EXPECT_EQ(Model().rowCount(), 2);
    Dock().show();
    EXPECT_EQ(Model().rowCount(), 3);
}

// A general only the other file has is added, a path only this scenario has is
// deleted, both in the one step.
TEST_F(DiffDockTest, TakesWholeRecords)
{
    // The registries are the thread's own: the other file is made beside the editor's.
    std::thread([] {
        ASSERT_TRUE(LoadScenario("Times1.ini"));
        auto pGeneral = std::make_unique<CGeneral>(*g_Generals[5]);
        StoreName(pGeneral->m_szName, "Newcomer");
        AppendGeneral(std::move(pGeneral));
        g_Paths.erase(g_Paths.begin() + 1);
        ASSERT_TRUE(SaveScenario("Other2.ini"));
        DeleteAllRecords();
    }).join();
    QString strError;
    ASSERT_TRUE(Dock().Compare(QString::fromStdString(m_folder.Path() + "/Other2.ini"), strError));
    ASSERT_EQ(Model().rowCount(), 2);
    const std::size_t nGenerals = g_Generals.size(), nPaths = g_Paths.size();
    CPath* pPath = g_Paths[1].get();
    Dock().List()->selectAll();
    Dock().TakeOtherValues();
    ASSERT_EQ(g_Generals.size(), nGenerals + 1);
    EXPECT_STREQ(g_Generals.back()->m_szName, "Newcomer");
    EXPECT_EQ(g_Generals.back()->m_pCity, g_Generals[5]->m_pCity);
    EXPECT_EQ(g_Paths.size(), nPaths - 1);
    Dock().RefreshNow();
    EXPECT_EQ(Model().rowCount(), 0);

    m_pFrame->GetDocument()->Undo();
    EXPECT_EQ(g_Generals.size(), nGenerals);
    ASSERT_EQ(g_Paths.size(), nPaths);
    EXPECT_EQ(g_Paths[1].get(), pPath);
    Dock().RefreshNow();
    EXPECT_EQ(Model().rowCount(), 2);
}

// A value the other file holds that this scenario cannot take is said in the
// editor's language, the model's reason too.
TEST_F(DiffDockTest, SaysWhyAValueIsNotTakenInTheEditorsLanguage)
{
    std::thread([] {
        ASSERT_TRUE(LoadScenario("Times1.ini"));
        g_Generals[5]->m_pLoyalKing = nullptr;
        g_Generals[5]->m_unresolved.Set(CGeneral::REF_LOYAL_KING, "Nobody");
        ASSERT_TRUE(SaveScenario("Other3.ini"));
        DeleteAllRecords();
    }).join();
    QString strError;
    ASSERT_TRUE(Dock().Compare(QString::fromStdString(m_folder.Path() + "/Other3.ini"), strError));
    ASSERT_EQ(Model().rowCount(), 1);
    QString strMessage;
    QObject::connect(&Dock(), &CDiffDock::Message, [&](const QString& strText) { strMessage = strText; });
    const std::pair<ELanguage, const char*> cases[] = {
        {ELanguage::Simplified, "有的值未能采用：loyal_king: “Nobody”不是任何君主的名字"},
        {ELanguage::English, "Some values could not be taken: loyal_king: \"Nobody\" names no lord"},
    };
    for (const auto& [language, pszMessage] : cases)
    {
        LoadTranslations(language);
        Select(0);
        Dock().TakeOtherValues();
        EXPECT_EQ(strMessage, QString::fromUtf8(pszMessage));
    }
    LoadTranslations(ELanguage::Simplified);
}

TEST_F(DiffDockTest, MenuCommandAndUnreadableFile)
{
    QAction* pCompare = m_pFrame->FindAction(ID_FILE_COMPARE);
    ASSERT_NE(pCompare, nullptr);
    EXPECT_EQ(pCompare->text(), "比较(&D)...");
    QString strError;
    EXPECT_FALSE(Dock().Compare(QString::fromStdString(m_folder.Path() + "/Missing.ini"), strError));
    EXPECT_FALSE(strError.isEmpty());
    EXPECT_EQ(Model().rowCount(), 3);
}
} // namespace

#endif
