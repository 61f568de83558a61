// The recovery file: the changes not saved are kept in the data folder while the
// editor runs, so that an editor killed in the middle of its work leaves them, and
// the next start in that folder offers them back.
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DataFolder.h"
#include "EditorCommands.h"
#include "GeneralsDock.h"
#include "GeneralsModel.h"
#include "GeneralsTable.h"
#include "Global.h"
#include "ImageUtil.h"
#include "MainFrm.h"
#include "MessageCatcher.h"
#include "Platform.h"
#include "RecoveryFile.h"
#include "RutmarkDoc.h"
#include "UndoHistory.h"

namespace
{
constexpr int GENERALS = 200;
const char* const CHILD_FOLDER = "RUTMARK_RECOVERY_CHILD";

std::string Scenario()
{
    std::string strText = "[SYSTEM]\r\nTotalKing=1\r\nTotalGeneral=" + std::to_string(GENERALS) +
                          "\r\nTotalCity=1\r\n\r\n[KING01]\r\nNAME=LORD\r\nFLAGNUM=01\r\n\r\n"
                          "[CITY01]\r\nNAME=A\r\nKING=LORD\r\nPOS=40 60\r\nRATE=3\r\n\r\n";
    for (int i = 0; i < GENERALS; ++i)
        strText += "[GENERAL]\r\nNAME=G" + std::to_string(i) + "\r\nCITY=A\r\nSTR=50\r\n\r\n";
    return strText;
}

std::string ReadFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Exists(const char* pszName)
{
    return std::filesystem::exists(pszName);
}

// What Save would write now.
std::string SavedText()
{
    std::string strText;
    ScenarioText(strText);
    return strText;
}

// Every general's 武力 pasted as nStr, as a column copied from a spreadsheet.
void PasteStrength(CMainFrame& frame, int nStr)
{
    CGeneralsTable& table = *frame.GetGeneralsDock()->Table();
    table.setCurrentIndex(table.model()->index(0, CGeneralsModel::COL_STR));
    QString strColumn;
    for (int i = 0; i < GENERALS; ++i)
        strColumn += QString::number(nStr) + u'\n';
    table.Paste(strColumn);
}

void ShowFolder(CMainFrame& frame)
{
    LoadCityIcons();
    frame.LoadFolder();
    frame.show();
    // The offer comes once the window is up.
    QApplication::processEvents();
}

class RecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.WriteFixture();
        m_folder.Write("Times1.ini", Scenario());
    }

    std::vector<std::string> AsideFiles() const
    {
        std::vector<std::string> arrNames;
        for (const auto& entry : std::filesystem::directory_iterator("."))
        {
            const std::string strName = entry.path().filename().string();
            if (strName.starts_with("Rutmark-recovery-"))
                arrNames.push_back(strName);
        }
        return arrNames;
    }

    CDataFolder m_folder;
    CMessageCatcher m_messages;
};
} // namespace

// Run by the test below in a process of its own, which it kills once the paste
// is kept.
TEST(RecoveryChild, PastesAndIsKilled)
{
    if (!qEnvironmentVariableIsSet(CHILD_FOLDER))
        GTEST_SKIP() << "run by RecoveryTest.AKilledEditorsChangesAreOfferedAtTheNextStart";
    std::filesystem::current_path(qEnvironmentVariable(CHILD_FOLDER).toStdString());
    CMessageCatcher messages;
    CMainFrame frame;
    ShowFolder(frame);
    PasteStrength(frame, 77);
    // A big edit is kept at once, not after the interval.
    for (int i = 0; i < 500 && !Exists(CRecoveryFile::FILE_NAME); ++i)
        QTest::qWait(10);
#ifdef _WIN32
    // Ended at once with the status of a crash (a fast fail), as Windows ends a killed program.
    EndProgram(static_cast<int>(0xC0000409u));
#else
    ::kill(::getpid(), SIGKILL);
#endif
}

TEST_F(RecoveryTest, AKilledEditorsChangesAreOfferedAtTheNextStart)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(CHILD_FOLDER), QString::fromStdString(m_folder.Path()));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RecoveryChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();
    ASSERT_TRUE(Exists(CRecoveryFile::FILE_NAME));
    EXPECT_EQ(ReadFile("Times1.ini"), Scenario());

    m_messages.m_nAnswer = IDYES;
    CMainFrame frame;
    ShowFolder(frame);
    ASSERT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_EQ(m_messages.m_texts[0], QStringLiteral("上次未保存的修改可以恢复，是否恢复？"));
    // The pasted strengths, as changes not saved.
    ASSERT_EQ(g_Generals.size(), static_cast<std::size_t>(GENERALS));
    for (const auto& pGeneral : g_Generals)
        EXPECT_EQ(pGeneral->m_nStr, 77);
    EXPECT_TRUE(frame.GetDocument()->IsModified());
    EXPECT_TRUE(frame.isWindowModified());

    // Save writes them to "Times1.ini", without a question, and the recovery file goes.
    m_messages.m_texts.clear();
    ASSERT_TRUE(frame.GetCommands()->Save());
    EXPECT_TRUE(m_messages.m_texts.isEmpty()) << m_messages.m_texts.join('\n').toStdString();
    EXPECT_EQ(ReadFile("Times1.ini"), SavedText());
    EXPECT_NE(ReadFile("Times1.ini").find("STR=77"), std::string::npos);
    EXPECT_FALSE(Exists(CRecoveryFile::FILE_NAME));
    EXPECT_FALSE(frame.isWindowModified());
}

TEST_F(RecoveryTest, NoKeepsTheFileAsideUnderADatedNameAndSaysWhere)
{
    std::string strChanged = Scenario();
    strChanged.replace(strChanged.find("STR=50"), 6, "STR=99");
    m_folder.Write(CRecoveryFile::FILE_NAME, strChanged);
    m_messages.m_nAnswer = IDNO;
    CMainFrame frame;
    ShowFolder(frame);
    ASSERT_EQ(m_messages.m_texts.size(), 2);
    EXPECT_FALSE(Exists(CRecoveryFile::FILE_NAME));
    const std::vector<std::string> arrAside = AsideFiles();
    ASSERT_EQ(arrAside.size(), 1u);
    EXPECT_EQ(ReadFile(arrAside[0]), strChanged);
    EXPECT_TRUE(m_messages.m_texts[1].contains(QString::fromStdString(arrAside[0]))) << m_messages.m_texts[1].toStdString();
    // The editor holds "Times1.ini" as it is.
    EXPECT_EQ(g_Generals.front()->m_nStr, 50);
    EXPECT_FALSE(frame.GetDocument()->IsModified());

    // A second start asks nothing, and a later aside file does not take its name.
    m_messages.m_texts.clear();
    frame.LoadFolder();
    QApplication::processEvents();
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
    m_folder.Write(CRecoveryFile::FILE_NAME, strChanged);
    frame.LoadFolder();
    QApplication::processEvents();
    EXPECT_EQ(AsideFiles().size(), 2u);
}

// Written every interval while there are changes not saved, as Save would write
// them; a save, undo back to the saved state, and 不保存 at the close remove it.
TEST_F(RecoveryTest, WrittenAfterTheIntervalAndRemovedBySaveUndoAndClose)
{
    CMainFrame frame;
    ShowFolder(frame);
    CRutmarkDoc& doc = *frame.GetDocument();
    CRecoveryFile& recovery = *frame.GetRecoveryFile();
    const auto edit = [&] {
        doc.MoveCity(*g_Cities[0], CPoint(g_Cities[0]->m_nX + 1, 60));
        doc.EndDrag();
    };
    const auto waitForInterval = [&] {
        EXPECT_TRUE(recovery.Timer().isActive());
        EXPECT_EQ(recovery.Timer().interval(), CRecoveryFile::RECOVERY_INTERVAL);
        // Waits for the timer itself: a busy machine may let more than a few
        // milliseconds go by before it fires.
        QSignalSpy fired(&recovery.Timer(), &QTimer::timeout);
        QSignalSpy written(&recovery, &CRecoveryFile::Written);
        recovery.Timer().setInterval(1);
        recovery.Timer().start();
        EXPECT_TRUE(fired.wait(5000));
        recovery.Timer().setInterval(CRecoveryFile::RECOVERY_INTERVAL);
        // Written between the window's other work.
        EXPECT_TRUE(written.count() > 0 || written.wait(5000));
    };

    // A small edit waits for the interval.
    edit();
    QApplication::processEvents();
    EXPECT_FALSE(Exists(CRecoveryFile::FILE_NAME));
    waitForInterval();
    ASSERT_TRUE(Exists(CRecoveryFile::FILE_NAME));
    EXPECT_EQ(ReadFile(CRecoveryFile::FILE_NAME), SavedText());
    EXPECT_EQ(ReadFile("Times1.ini"), Scenario());

    // Saved: gone.
    ASSERT_TRUE(frame.GetCommands()->Save());
    EXPECT_FALSE(Exists(CRecoveryFile::FILE_NAME));

    // Undone back to what is saved: gone.
    edit();
    waitForInterval();
    ASSERT_TRUE(Exists(CRecoveryFile::FILE_NAME));
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(Exists(CRecoveryFile::FILE_NAME));

    // 不保存 at the close: gone, and no temporary file of its writing is left.
    edit();
    waitForInterval();
    ASSERT_TRUE(Exists(CRecoveryFile::FILE_NAME));
    m_messages.m_nAnswer = IDNO;
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(Exists(CRecoveryFile::FILE_NAME));
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".rutmark-save-")) << entry.path();
}

// An edit made while the file is being written is in it: the file never holds a
// mix of the records before and after. Nothing is written while an edit is under
// way.
TEST_F(RecoveryTest, AnEditWhileTheFileIsWrittenIsInTheFile)
{
    CMainFrame frame;
    ShowFolder(frame);
    CRutmarkDoc& doc = *frame.GetDocument();
    CRecoveryFile& recovery = *frame.GetRecoveryFile();
    QSignalSpy written(&recovery, &CRecoveryFile::Written);
    doc.MoveCity(*g_Cities[0], CPoint(41, 60));
    doc.EndDrag();
    recovery.Write();
    // The cities go into the first piece.
    QApplication::processEvents();
    ASSERT_TRUE(recovery.IsWriting());
    doc.MoveCity(*g_Cities[0], CPoint(42, 60));
    doc.EndDrag();
    ASSERT_TRUE(written.wait(5000));
    EXPECT_TRUE(ReadFile(CRecoveryFile::FILE_NAME) == SavedText());
    EXPECT_NE(SavedText().find("POS=42 60"), std::string::npos);

    // A drag under way holds the write back until it ends.
    doc.MoveCity(*g_Cities[0], CPoint(43, 60));
    ASSERT_TRUE(g_UndoHistory.IsStepOpen());
    recovery.Write();
    QTest::qWait(50);
    EXPECT_TRUE(recovery.IsWriting());
    EXPECT_EQ(written.count(), 1);
    doc.EndDrag();
    ASSERT_TRUE(written.wait(5000));
    EXPECT_NE(ReadFile(CRecoveryFile::FILE_NAME).find("POS=43 60"), std::string::npos);
}

// A "Times1.ini" changed after the changes were kept (another tool, a copy from a
// backup) is not overwritten by them without a question.
TEST_F(RecoveryTest, ASaveOfTakenUpChangesAsksWhenTimes1IniIsNewer)
{
    std::string strChanged = Scenario();
    strChanged.replace(strChanged.find("STR=50"), 6, "STR=99");
    m_folder.Write(CRecoveryFile::FILE_NAME, strChanged);
    const auto past = std::filesystem::last_write_time("Times1.ini") - std::chrono::hours(1);
    std::filesystem::last_write_time(CRecoveryFile::FILE_NAME, past);
    m_messages.m_nAnswer = IDYES;
    CMainFrame frame;
    ShowFolder(frame);
    ASSERT_EQ(g_Generals.front()->m_nStr, 99);
    m_messages.m_texts.clear();
    m_messages.m_nAnswer = IDNO;
    EXPECT_FALSE(frame.GetCommands()->Save());
    ASSERT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_EQ(m_messages.m_texts[0], QStringLiteral("Times1.ini 已被其他程序修改，仍要保存吗？"));
    EXPECT_EQ(ReadFile("Times1.ini"), Scenario());
}
