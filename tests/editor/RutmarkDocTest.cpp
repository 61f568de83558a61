/*
 * Drives the scenario document through edits, undo and redo, loads and saves, and checks what it
 * signals, what it returns and what ends up in the file. The fixture gives every test a fresh data
 * folder holding a two-city scenario, already loaded into the document. Records are reached
 * through the global lists and changed through the document, whose signals and save results are
 * then compared with tables of cases. Files are opened by relative name, so the data folder has to
 * be the current directory while a test runs.
 */
#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <stdlib.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DataFolder.h"
#include "General.h"
#include "Global.h"
#include "MessageCatcher.h"
#include "RutmarkDoc.h"

namespace
{
// Two cities A (100, 100) and B (200, 150), a path from A to B of two points.
const char SCENARIO[] = "[SYSTEM]\r\nTotalKing=0\r\nTotalGeneral=0\r\nTotalCity=2\r\n\r\n"
                        "[CITY01]\r\nNAME=A\r\nPOS=100 100\r\nRATE=3\r\n\r\n"
                        "[CITY02]\r\nNAME=B\r\nPOS=200 150\r\nRATE=3\r\n\r\n"
                        "[PATH001]\r\nStart=A\r\nEnd=B\r\nLength=0\r\nPoint=100,100 200,150 \r\n";

// Opened as binary so that the \r\n line ends are compared as they are on disk. A file that cannot
// be opened reads as an empty string.
std::string ReadFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file must be in place before the load. The size check below lets the tests index
        // g_Cities[0] and [1] without checking again.
        m_folder.Write("Times1.ini", SCENARIO);
        ASSERT_TRUE(m_doc.LoadScenarioFile());
        ASSERT_EQ(g_Cities.size(), 2u);
    }

    // Members are destroyed in reverse order, so the folder outlives the document that works in
    // it.
    CDataFolder m_folder;
    CMessageCatcher m_messages;
    CRutmarkDoc m_doc;
};
} // namespace

namespace
{
// The records a change names, each once, whatever it did to them; none for everything.
std::set<std::pair<ERecordKind, void*>> Named(const CScenarioChange& change)
{
    // A set makes the comparison independent of the order in which records are named, and folds a
    // record named twice into one entry.
    std::set<std::pair<ERecordKind, void*>> setNamed;
    for (const CScenarioChange::CRecord& changed : change.Records())
        setNamed.emplace(changed.record.Kind(), changed.record.Address());
    return setNamed;
}

// The expected side of the comparison, in the same type as the announced side so that the two
// compare with ==.
std::set<std::pair<ERecordKind, void*>> Named(std::initializer_list<CRecordRef> arrRecords)
{
    std::set<std::pair<ERecordKind, void*>> setNamed;
    for (const CRecordRef& record : arrRecords)
        setNamed.emplace(record.Kind(), record.Address());
    return setNamed;
}
} // namespace

TEST_F(DocumentTest, EveryEditUndoRedoAndLoadSaysWhatChanged)
{
    // These references stay in use after their records are deleted further down, but then only for
    // their addresses. The undo and redo cases expect the same addresses again, so a record must
    // keep its address through both.
    CCity& a = *g_Cities[0];
    CCity& b = *g_Cities[1];
    CPath& path = *g_Paths[0];
    std::vector<std::pair<bool, std::set<std::pair<ERecordKind, void*>>>> arrAnnounced;
    // Connected without a context object, the lambda runs inside the emit itself, so arrAnnounced
    // can be checked right after an edit with no event loop.
    QObject::connect(&m_doc, &CRutmarkDoc::Changed, [&](const CScenarioChange& change) {
        arrAnnounced.emplace_back(change.IsEverything(), Named(change));
    });
    // Filled in by the "new path" and "new city" cases and read by later ones. That is why the
    // expected records are functions, called after the edit: a set built with the table would hold
    // null here.
    CPath* pNewPath = nullptr;
    CCity* pNewCity = nullptr;
    struct CCase
    {
        const char* pszWhat;
        std::function<void()> fnEdit;
        // The records named; none with bEverything.
        std::function<std::set<std::pair<ERecordKind, void*>>()> fnNamed;
        bool bEverything = false;
    };
    // The cases run in order on one document, each starting from what the one before left, so
    // moving or removing one changes what the later ones should name.
    const CCase CASES[] = {
        // The ends of its paths go along with a city.
        {"drag a city", [&] { m_doc.MoveCity(a, CPoint(110, 105)); }, [&] { return Named({&a, &path}); }},
        {"drag a point",
         [&] {
             // Closes the step of the city drag before the point drag begins. The case still
             // allows one announcement in all, so ending the drag must not add its own.
             m_doc.EndDrag();
             path.m_nSelPoint = 1;
             m_doc.MovePathPoint(path, CPoint(210, 150));
         },
         [&] { return Named({&path}); }},
        {"add a point", [&] { m_doc.AddPathPoint(path, CPoint(250, 160)); }, [&] { return Named({&path}); }},
        // Selected alone.
        {"new path", [&] { pNewPath = m_doc.NewPath(a, CPoint(100, 100)); }, [&] { return Named({pNewPath}); }},
        {"delete a point", [&] { m_doc.DeletePathPoint(path, 1); }, [&] { return Named({&path, pNewPath}); }},
        {"delete a path", [&] { m_doc.DeletePath(*pNewPath); }, [&] { return Named({pNewPath}); }},
        {"new city", [&] { pNewCity = m_doc.NewCity(); }, [&] { return Named({pNewCity}); }},
        {"new general", [&] { m_doc.AddGeneral(std::make_unique<CGeneral>()); },
         [&] { return Named({g_Generals.back().get(), pNewCity}); }},
        // Its paths go with it.
        {"delete a city", [&] { m_doc.DeleteCity(b); }, [&] { return Named({&b, &path, pNewCity}); }},
        // The same records as the step.
        {"undo", [&] { m_doc.Undo(); }, [&] { return Named({&b, &path, pNewCity}); }},
        {"redo", [&] { m_doc.Redo(); }, [&] { return Named({&b, &path, pNewCity}); }},
        {"load", [&] { m_doc.LoadScenarioFile(); }, nullptr, true},
    };
    for (const CCase& c : CASES)
    {
        arrAnnounced.clear();
        c.fnEdit();
        // Fatal, because the next lines read arrAnnounced[0].
        ASSERT_EQ(arrAnnounced.size(), 1u) << c.pszWhat;
        EXPECT_EQ(arrAnnounced[0].first, c.bEverything) << c.pszWhat;
        // The load has no function here, and calling an empty std::function throws.
        if (c.fnNamed)
            EXPECT_EQ(arrAnnounced[0].second, c.fnNamed()) << c.pszWhat;
    }

    // An edit that changes nothing (a dialog cancelled) says nothing.
    arrAnnounced.clear();
    {
        // The edit ends with this block, so the check has to stand after the closing brace to
        // cover its end too.
        const CRutmarkDoc::CEdit edit(m_doc, "城池属性设置");
    }
    EXPECT_TRUE(arrAnnounced.empty());
}

TEST_F(DocumentTest, ModifiedIsWhereverTheRecordsDifferFromTheStepLastSaved)
{
    QSignalSpy spy(&m_doc, &CRutmarkDoc::ModifiedChanged);
    // Hands over the values signalled since the last call and clears the spy, so each expectation
    // covers just the stretch before it.
    auto modifiedSignals = [&spy] {
        QList<bool> arrValues;
        for (const QList<QVariant>& args : spy)
            arrValues.push_back(args[0].toBool());
        spy.clear();
        return arrValues;
    };
    EXPECT_FALSE(m_doc.IsModified());

    // A drag is modified once its step ends.
    CCity& a = *g_Cities[0];
    // Two moves and one EndDrag make a single step: one true is signalled, and one undo is enough
    // to be unmodified again.
    m_doc.MoveCity(a, CPoint(110, 105));
    m_doc.MoveCity(a, CPoint(120, 105));
    m_doc.EndDrag();
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(modifiedSignals(), QList<bool>{true});
    m_doc.Undo();
    EXPECT_FALSE(m_doc.IsModified());
    m_doc.Redo();
    EXPECT_EQ(modifiedSignals(), (QList<bool>{false, true}));

    // Saving moves the unmodified point to the current step, so from here undo leads away from it
    // and redo back to it. The three signals below are the save's false, the undo's true and the
    // redo's false.
    ASSERT_TRUE(m_doc.SaveScenarioFile());
    EXPECT_FALSE(m_doc.IsModified());
    m_doc.Undo();
    EXPECT_TRUE(m_doc.IsModified());
    m_doc.Redo();
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(modifiedSignals(), (QList<bool>{false, true, false}));

    // Past the saved step and back by another way: still modified.
    m_doc.Undo();
    // A new edit after an undo drops the step that could be redone, and with it the way back to
    // the saved state. The next undo returns to A at (100, 100), while the file holds (120, 105).
    m_doc.NewCity();
    m_doc.Undo();
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_messages.m_texts.isEmpty());

    // A load starts over unmodified.
    m_doc.LoadScenarioFile();
    EXPECT_FALSE(m_doc.IsModified());
}

// A save that cannot write says why to its caller and shows nothing itself.
TEST_F(DocumentTest, SaveReturnsWhyItDidNotSave)
{
    namespace fs = std::filesystem;
    const struct
    {
        const char* pszWhat;
        std::function<void(CRutmarkDoc&)> prepare;
        QString strError;
    } CASES[] = {
        {"read-only", [](CRutmarkDoc&) { fs::permissions("Times1.ini", fs::perms::owner_read); },
         QStringLiteral("无法保存 Times1.ini。\n") + QString::fromLocal8Bit(std::strerror(EACCES))},
        {"unreadable",
         [](CRutmarkDoc& doc) {
             // A directory under the file's name exists but cannot be read as a scenario, whatever
             // the user's rights.
             fs::remove("Times1.ini");
             fs::create_directory("Times1.ini");
             doc.LoadScenarioFile();
             // Delivers whatever the load left in the event queue now, so that it falls before the
             // message list is cleared and is not counted against the save.
             QApplication::processEvents();
         },
         QStringLiteral("Times1.ini 未能读取，保存会用空剧本覆盖它，因此没有保存。")},
    };
    for (const auto& c : CASES)
    {
        // The records are global and still there from SetUp or the previous case; the file was
        // removed at the end of that case and is written anew.
        DeleteAllRecords();
        m_folder.Write("Times1.ini", SCENARIO);
        ASSERT_TRUE(m_doc.LoadScenarioFile());
        c.prepare(m_doc);
        // Comes after prepare, which may load again, so that there is an unsaved change a failed
        // save must keep as modified.
        m_doc.NewCity();
        ASSERT_TRUE(m_doc.IsModified()) << c.pszWhat;
        m_messages.m_texts.clear();
        const CRutmarkDoc::CSaveResult result = m_doc.SaveScenarioFile();
        EXPECT_FALSE(result.bSaved) << c.pszWhat;
        EXPECT_EQ(result.strError, c.strError) << c.pszWhat;
        EXPECT_EQ(result.question, CRutmarkDoc::ESaveQuestion::None) << c.pszWhat;
        EXPECT_TRUE(m_messages.m_texts.isEmpty()) << c.pszWhat;
        EXPECT_TRUE(m_doc.IsModified()) << c.pszWhat;
        // Write permission comes back first, since some platforms refuse to delete a read-only
        // file. remove_all serves both the file and the directory.
        fs::permissions("Times1.ini", fs::perms::owner_all);
        fs::remove_all("Times1.ini");
    }
}

// What a save needs the user's word on comes back as its question, in order, with no
// box shown and nothing written; called again with what he agreed to, it saves.
TEST_F(DocumentTest, EachQuestionComesBackAndTheAgreedSaveWrites)
{
    namespace fs = std::filesystem;
    using Q = CRutmarkDoc::ESaveQuestion;
    // Adds a blank line, which alters the file but none of its records. The temporary stream is
    // closed at the end of the statement, so the change is on disk when the lambda returns.
    const auto changeOnDisk = [] { std::ofstream("Times1.ini", std::ios::app) << "\r\n"; };
    // A lord the file does not hold: the game reads no lord, the editor writes the name back.
    const auto loseData = [this] {
        // The first "POS=100 100" is in CITY01, so city A alone gets the unknown lord: the one
        // loss counted in the expected text.
        std::string strScenario = SCENARIO;
        strScenario.insert(strScenario.find("POS=100 100"), "KING=NOBODY\r\n");
        m_folder.Write("Times1.ini", strScenario);
        DeleteAllRecords();
        ASSERT_TRUE(m_doc.LoadScenarioFile());
    };
    // Set by the link case alone; left empty, it tells the cleanup at the end that there is
    // nothing to remove.
    std::string strOutside;
    const struct
    {
        const char* pszWhat;
        std::function<void()> prepare;
        // Runs parallel to arrTexts: entry i of both describes the answer to save number i + 1.
        std::vector<Q> arrQuestions;
        std::vector<const char*> arrTexts; // how each question begins
    } CASES[] = {
        {"changed on disk", changeOnDisk, {Q::ChangedOnDisk}, {"Times1.ini 已被其他程序修改，仍要保存吗？"}},
        {"loses data", loseData, {Q::Losses}, {"保存后有 1 处数据会在下次读取时丢失，仍要保存吗？"}},
        {"both",
         [&] {
             // The order matters: loseData loads the file, and a change made before that load
             // would already be known to the document.
             loseData();
             changeOnDisk();
         },
         {Q::ChangedOnDisk, Q::Losses},
         {"Times1.ini 已被其他程序修改", "保存后有 1 处数据"}},
#ifndef _WIN32
        {"link out of the folder",
         [&] {
             // An array and not a pointer to a literal, because mkdtemp writes the name it chose
             // over the X's.
             char szOutside[] = "/tmp/rutmark-outside-XXXXXX";
             ASSERT_NE(::mkdtemp(szOutside), nullptr);
             strOutside = std::string(szOutside) + "/Times1.ini";
             fs::rename("Times1.ini", strOutside);
             fs::create_symlink(strOutside, "Times1.ini");
             DeleteAllRecords();
             ASSERT_TRUE(m_doc.LoadScenarioFile());
         },
         {Q::LinkOutOfFolder},
         {"Times1.ini 是一个链接，指向数据文件夹之外的文件：\n/tmp/rutmark-outside-"}},
#endif
    };
    for (const auto& c : CASES)
    {
        DeleteAllRecords();
        m_folder.Write("Times1.ini", SCENARIO);
        ASSERT_TRUE(m_doc.LoadScenarioFile());
        c.prepare();
        m_doc.NewCity();
        // Read after prepare, so it includes the changes made there and any difference later comes
        // from a save.
        const std::string strBefore = ReadFile("Times1.ini");
        m_messages.m_texts.clear();
        CRutmarkDoc::CSaveResult result = m_doc.SaveScenarioFile();
        // Each round checks one question, then saves again with the agreement that came with it.
        // For "both", the first save asks about the change on disk, the second about the losses,
        // and the third writes; the last agreement must therefore still cover the first question.
        for (std::size_t i = 0; i < c.arrQuestions.size(); ++i)
        {
            EXPECT_FALSE(result) << c.pszWhat;
            EXPECT_TRUE(result.strError.isEmpty()) << c.pszWhat;
            EXPECT_EQ(result.question, c.arrQuestions[i]) << c.pszWhat;
            EXPECT_TRUE(result.strQuestion.startsWith(QString::fromUtf8(c.arrTexts[i])))
                << result.strQuestion.toStdString();
            EXPECT_EQ(ReadFile("Times1.ini"), strBefore) << c.pszWhat;
            EXPECT_TRUE(m_doc.IsModified()) << c.pszWhat;
            result = m_doc.SaveScenarioFile(result.agreement);
        }
        EXPECT_TRUE(result) << c.pszWhat;
        EXPECT_TRUE(m_messages.m_texts.isEmpty()) << c.pszWhat;
        // The two cities of the scenario and the one from NewCity, which proves that the new
        // records were written.
        EXPECT_NE(ReadFile("Times1.ini").find("TotalCity=3\r\n"), std::string::npos) << c.pszWhat;
        EXPECT_FALSE(m_doc.IsModified()) << c.pszWhat;
        // Agreed once, not asked again: the file is the editor's own now, the link's
        // target and the losses were agreed to.
        m_doc.NewCity();
        // Called without an agreement, so a question asked again would make this fail.
        EXPECT_TRUE(m_doc.SaveScenarioFile()) << c.pszWhat;
        // Removes a link itself and not its target, which is why the outside folder is deleted
        // separately after the loop.
        fs::remove("Times1.ini");
    }
    if (!strOutside.empty())
        fs::remove_all(fs::path(strOutside).parent_path());
}
