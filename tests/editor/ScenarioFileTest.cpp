// The editor never loses what the user has: a scenario it could not read is not
// replaced, a read-only one neither, someone else's changes are not overwritten
// unasked, and a close that could not keep the edits in "Temp.ini" asks first.
#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DataFolder.h"
#include "EditorCommands.h"
#include "Global.h"
#include "ImageUtil.h"
#include "MainFrm.h"
#include "MessageCatcher.h"
#include "Resource.h"
#include "RutmarkView.h"

namespace fs = std::filesystem;

namespace
{
const QString CHANGED_QUESTION = QStringLiteral("Times1.ini 已被其他程序修改，仍要保存吗？");
const QString CLOSE_QUESTION = QStringLiteral("是否保存对 Times1.ini 的更改？");
// The name line of the first new city, "新城池1" in Big5.
const std::string NEW_CITY_LINE = "NAME=\xB7\x73\xAB\xB0\xA6\xC0" "1\r\n";

std::string ReadFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

QString Reason(int nError)
{
    return QString::fromLocal8Bit(std::strerror(nError));
}

class ScenarioFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.WriteFixture();
        LoadCityIcons();
    }

    // Starts the editor on the data folder as it is now.
    void Start()
    {
        m_frame.GetCommands()->Load();
        m_frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        QApplication::processEvents();
    }

    void Save() { m_frame.FindAction(ID_FILE_SAVE)->trigger(); }
    void NewCity() { m_frame.FindAction(ID_NEW_CITY)->trigger(); }

    CDataFolder m_folder;
    CMessageCatcher m_messages;
    CMainFrame m_frame;
};
} // namespace

// A "Times1.ini" that is there but cannot be read is reported with its reason,
// and Save leaves it alone. Both failures are real ones whoever runs the test: a
// folder of that name, and a link to a file whose reading fails with an I/O error
// (the process's own memory at address 0).
TEST(ScenarioFile, UnreadableScenarioIsReportedAndNeverReplaced)
{
    const struct
    {
        const char* pszWhat;
        int nError;
    } CASES[] = {
        {"folder", EISDIR},
#ifndef _WIN32 // no /proc there
        {"I/O error", EIO},
#endif
    };
    for (const auto& c : CASES)
    {
        CDataFolder folder;
        folder.WriteFixture();
        LoadCityIcons();
        fs::remove("Times1.ini");
        if (c.nError == EISDIR)
            fs::create_directory("Times1.ini");
        else
            fs::create_symlink("/proc/self/mem", "Times1.ini");
        CMessageCatcher messages;
        CMainFrame frame;
        frame.GetCommands()->Load();
        EXPECT_EQ(frame.GetDocument()->m_nScenarioReadError, c.nError) << c.pszWhat;
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QApplication::processEvents();
        ASSERT_EQ(messages.m_texts.size(), 1) << c.pszWhat;
        EXPECT_EQ(messages.m_captions[0], QStringLiteral("错误"));
        EXPECT_TRUE(messages.m_texts[0].startsWith(QStringLiteral("无法读取 Times1.ini。\n") + Reason(c.nError)))
            << messages.m_texts[0].toStdString();
        EXPECT_TRUE(g_Cities.empty());

        frame.FindAction(ID_NEW_CITY)->trigger();
        frame.FindAction(ID_FILE_SAVE)->trigger();
        ASSERT_EQ(messages.m_texts.size(), 2) << c.pszWhat;
        EXPECT_EQ(messages.m_texts[1], QStringLiteral("Times1.ini 未能读取，保存会用空剧本覆盖它，因此没有保存。"));
        if (c.nError == EISDIR)
            EXPECT_TRUE(fs::is_directory(fs::symlink_status("Times1.ini")));
#ifndef _WIN32
        else
            EXPECT_EQ(fs::read_symlink("Times1.ini"), "/proc/self/mem");
#endif
        for (const auto& entry : fs::directory_iterator("."))
            EXPECT_NE(entry.path().filename().string().rfind(".rutmark-save", 0), 0u) << entry.path();

        // Once the unreadable file is gone, Save writes a new one.
        fs::remove("Times1.ini");
        frame.FindAction(ID_FILE_SAVE)->trigger();
        EXPECT_EQ(messages.m_texts.size(), 2);
        EXPECT_NE(ReadFile("Times1.ini").find(NEW_CITY_LINE), std::string::npos);
    }
}

// Without "Times1.ini" the scenario is empty and the message line says so.
TEST_F(ScenarioFileTest, MissingScenarioIsNotedInTheMessageLine)
{
    fs::remove("Times1.ini");
    Start();
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("数据文件夹中没有找到 Times1.ini，剧本是空的"));
    EXPECT_TRUE(g_Cities.empty());
    NewCity();
    Save();
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
    EXPECT_NE(ReadFile("Times1.ini").find(NEW_CITY_LINE), std::string::npos);
}

// What saves killed before they ended left in the folder goes at the start, and the
// message line says so; a file of another name stays.
TEST_F(ScenarioFileTest, StartRemovesWhatKilledSavesLeft)
{
    const std::string strScenario = ReadFile("Times1.ini");
    for (const char* pszName : {".rutmark-save-a1B2c3", ".rutmark-save-zz9999", ".rutmark-save-notmine"})
        std::ofstream(pszName, std::ios::binary) << strScenario.substr(0, 100);
    Start();
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
    EXPECT_EQ(m_frame.GetPaneText(0), QStringLiteral("已删除 2 个中断的保存留下的临时文件"));
    EXPECT_FALSE(fs::exists(".rutmark-save-a1B2c3"));
    EXPECT_FALSE(fs::exists(".rutmark-save-zz9999"));
    EXPECT_TRUE(fs::exists(".rutmark-save-notmine"));
    EXPECT_FALSE(g_Cities.empty());
}

// A catalog that is there but cannot be read is reported too; the scenario,
// read well, is saved as usual. A missing catalog is simply empty.
TEST_F(ScenarioFileTest, UnreadableCatalogIsReported)
{
    fs::create_directory("Hanlu.ini");
    Start();
    ASSERT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_EQ(m_messages.m_texts[0], QStringLiteral("无法读取 Hanlu.ini。\n") + Reason(EISDIR) +
                                         QStringLiteral("\n编辑器中它的列表是空的。"));
    EXPECT_TRUE(g_Items.empty());
    EXPECT_EQ(g_Cities.size(), 5u);
    NewCity();
    Save();
    EXPECT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_NE(ReadFile("Times1.ini").find(NEW_CITY_LINE), std::string::npos);
}

// Permission bits: a scenario without write permission for its owner is not
// replaced, although the folder would allow it, and keeps its mode.
TEST_F(ScenarioFileTest, ReadOnlyScenarioIsRefused)
{
    const std::string strOld = ReadFile("Times1.ini");
    ASSERT_EQ(::chmod("Times1.ini", 0444), 0);
    Start();
    NewCity();
    Save();
    ASSERT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_EQ(m_messages.m_texts[0], QStringLiteral("无法保存 Times1.ini。\n") + Reason(EACCES));
    EXPECT_EQ(ReadFile("Times1.ini"), strOld);
    struct stat st;
    ASSERT_EQ(::stat("Times1.ini", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);

    // Made writable again, it is saved.
    ASSERT_EQ(::chmod("Times1.ini", 0644), 0);
    Save();
    EXPECT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_NE(ReadFile("Times1.ini").find(NEW_CITY_LINE), std::string::npos);
}

// A file changed on disk since the editor loaded or saved it makes Save ask: 否
// writes nothing, 是 saves. The editor's own save counts as its last reading.
TEST_F(ScenarioFileTest, SaveAsksBeforeOverwritingSomeoneElsesChanges)
{
    const struct
    {
        const char* pszChange;
        void (*pfnChange)();
    } CASES[] = {
        {"appended", [] { std::ofstream("Times1.ini", std::ios::app) << "\r\n"; }},
        {"replaced, same size",
         [] {
             const std::string strText = ReadFile("Times1.ini");
             std::ofstream("Other.ini", std::ios::binary) << strText;
             fs::rename("Other.ini", "Times1.ini");
         }},
        {"touched", [] { fs::last_write_time("Times1.ini", fs::last_write_time("Times1.ini") - std::chrono::hours(1)); }},
        {"made when there was none", [] { std::ofstream("Times1.ini", std::ios::binary) << "[SYSTEM]\r\n"; }},
    };
    Start();
    for (const auto& c : CASES)
    {
        if (std::string(c.pszChange) == "made when there was none")
        {
            fs::remove("Times1.ini");
            Save(); // nothing there: no question, the file is made
            EXPECT_TRUE(m_messages.m_texts.isEmpty());
            fs::remove("Times1.ini");
        }
        NewCity();
        c.pfnChange();
        const std::string strTheirs = ReadFile("Times1.ini");

        m_messages.m_nAnswer = IDNO;
        Save();
        ASSERT_EQ(m_messages.m_texts.size(), 1) << c.pszChange;
        EXPECT_EQ(m_messages.m_texts[0], CHANGED_QUESTION);
        EXPECT_EQ(m_messages.m_types[0], MB_YESNO);
        EXPECT_EQ(ReadFile("Times1.ini"), strTheirs) << c.pszChange;

        m_messages.m_nAnswer = IDYES;
        Save();
        ASSERT_EQ(m_messages.m_texts.size(), 2) << c.pszChange;
        const std::string strOurs = ReadFile("Times1.ini");
        EXPECT_NE(strOurs, strTheirs) << c.pszChange;
        EXPECT_NE(strOurs.find("TotalCity=" + std::to_string(g_Cities.size()) + "\r\n"), std::string::npos);

        Save(); // unchanged since the editor wrote it: no question
        EXPECT_EQ(m_messages.m_texts.size(), 2) << c.pszChange;
        m_messages.m_texts.clear();
        m_messages.m_types.clear();
    }
}

// When "Temp.ini" cannot be written at close, the editor says so and asks: 否
// keeps it open with every record, 是 closes. A close that works asks nothing.
TEST_F(ScenarioFileTest, CloseAsksWhenTempIniCannotBeWritten)
{
    // Permission bits make "Temp.ini" read-only, whoever runs the test.
    std::ofstream("Temp.ini") << "old";
    ASSERT_EQ(::chmod("Temp.ini", 0444), 0);
    Start();
    NewCity();
    m_messages.m_nAnswer = IDNO; // not saved, and not closed
    EXPECT_FALSE(m_frame.close());
    ASSERT_EQ(m_messages.m_texts.size(), 2);
    EXPECT_EQ(m_messages.m_texts[0], CLOSE_QUESTION);
    EXPECT_EQ(m_messages.m_types[1], MB_YESNO);
    EXPECT_EQ(m_messages.m_texts[1], QStringLiteral("无法写入 Temp.ini。\n") + Reason(EACCES) +
                                         QStringLiteral("\n关闭后，未保存的修改将会丢失。仍要关闭吗？"));
    EXPECT_TRUE(m_frame.isVisible());
    EXPECT_EQ(g_Cities.size(), 6u);
    EXPECT_EQ(ReadFile("Temp.ini"), "old");

    // The user makes it writable and closes again, still without saving:
    // "Temp.ini" asks nothing.
    ASSERT_EQ(::chmod("Temp.ini", 0644), 0);
    EXPECT_TRUE(m_frame.close());
    ASSERT_EQ(m_messages.m_texts.size(), 3);
    EXPECT_EQ(m_messages.m_texts[2], CLOSE_QUESTION);
    EXPECT_TRUE(g_Cities.empty());
    EXPECT_NE(ReadFile("Temp.ini").find(NEW_CITY_LINE), std::string::npos);
}

TEST_F(ScenarioFileTest, CloseAnywayAfterAFailedTempIni)
{
    fs::create_directory("Temp.ini"); // a real failure: a folder of that name
    Start();
    m_messages.m_nAnswer = IDYES;
    EXPECT_TRUE(m_frame.close());
    ASSERT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_TRUE(m_messages.m_texts[0].startsWith(QStringLiteral("无法写入 Temp.ini。\n") + Reason(EISDIR)));
    EXPECT_TRUE(g_Cities.empty());
    EXPECT_TRUE(fs::is_directory("Temp.ini"));
}

// Symbolic links are made by POSIX systems (Windows asks for privileges).
#ifndef _WIN32
// "Temp.ini" is the editor's own file in the data folder: a link of that name is
// replaced by the file, and what it led to is left alone.
TEST_F(ScenarioFileTest, TempIniReplacesALinkInsteadOfFollowingIt)
{
    char szOutside[] = "/tmp/rutmark-outside-XXXXXX";
    const int fd = ::mkstemp(szOutside);
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::ofstream(szOutside, std::ios::binary) << "theirs";
    fs::create_symlink(szOutside, "Temp.ini");
    Start();
    EXPECT_TRUE(m_frame.close());
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
    EXPECT_EQ(ReadFile(szOutside), "theirs");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("Temp.ini")));
    EXPECT_EQ(ReadFile("Temp.ini").rfind("[SYSTEM]\r\n", 0), 0u);
    fs::remove(szOutside);
}

// A "Times1.ini" that links out of the data folder is saved through only when the
// user agrees, once a run, told where it leads; a link within the folder asks nothing.
TEST_F(ScenarioFileTest, SaveThroughALinkOutOfTheFolderAsksOnce)
{
    fs::create_directory("mods");
    fs::rename("Times1.ini", "mods/Times1.ini");
    fs::create_symlink("mods/Times1.ini", "Times1.ini");
    char szOutside[] = "/tmp/rutmark-outside-XXXXXX";
    ASSERT_NE(::mkdtemp(szOutside), nullptr);
    const std::string strOutside = std::string(szOutside) + "/Times1.ini";
    fs::copy_file("mods/Times1.ini", strOutside);
    Start();
    NewCity();
    Save();
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
    EXPECT_NE(ReadFile("mods/Times1.ini").find(NEW_CITY_LINE), std::string::npos);

    // Now it leads elsewhere, from the start of a run.
    DeleteAllRecords();
    fs::remove("Times1.ini");
    fs::create_symlink(strOutside, "Times1.ini");
    m_frame.GetCommands()->Load();
    const std::string strTheirs = ReadFile(strOutside);
    NewCity();
    m_messages.m_nAnswer = IDNO;
    Save();
    ASSERT_EQ(m_messages.m_texts.size(), 1);
    EXPECT_EQ(m_messages.m_types[0], MB_YESNO);
    EXPECT_TRUE(m_messages.m_texts[0].contains(QString::fromLocal8Bit(strOutside.c_str())))
        << m_messages.m_texts[0].toStdString();
    EXPECT_EQ(ReadFile(strOutside), strTheirs);

    m_messages.m_nAnswer = IDYES;
    Save();
    EXPECT_EQ(m_messages.m_texts.size(), 2);
    EXPECT_NE(ReadFile(strOutside).find(NEW_CITY_LINE), std::string::npos);
    EXPECT_TRUE(fs::is_symlink("Times1.ini"));
    NewCity();
    Save(); // asked once a run
    EXPECT_EQ(m_messages.m_texts.size(), 2);
    EXPECT_NE(ReadFile(strOutside).find("TotalCity=7\r\n"), std::string::npos);
    fs::remove_all(szOutside);
}
#endif

// A data folder deleted and put back at its path (a restore from a backup) is
// where Save and close write. (Windows lets no one delete a current folder.)
#ifndef _WIN32
TEST_F(ScenarioFileTest, SaveAndCloseFindTheFolderByItsPath)
{
    Start();
    NewCity();
    const fs::path folder = fs::current_path();
    const fs::path backup = folder.string() + "-backup";
    fs::copy(folder, backup, fs::copy_options::recursive);
    fs::remove_all(folder);
    fs::rename(backup, folder);
    m_messages.m_nAnswer = IDYES; // the restored file is not the one loaded: saved anyway
    Save();
    EXPECT_EQ(m_messages.m_texts, QStringList{CHANGED_QUESTION});
    EXPECT_NE(ReadFile((folder / "Times1.ini").string()).find(NEW_CITY_LINE), std::string::npos);

    fs::remove_all(backup);
    fs::copy(folder, backup, fs::copy_options::recursive);
    fs::remove_all(folder);
    fs::rename(backup, folder);
    EXPECT_TRUE(m_frame.close());
    EXPECT_NE(ReadFile((folder / "Temp.ini").string()).find(NEW_CITY_LINE), std::string::npos);
}
#endif
