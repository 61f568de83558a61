#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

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

using Change = CRutmarkDoc::Change;

class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.Write("Times1.ini", SCENARIO);
        ASSERT_TRUE(m_doc.LoadScenarioFile(nullptr));
        ASSERT_EQ(g_Cities.size(), 2u);
    }

    CDataFolder m_folder;
    CMessageCatcher m_messages;
    CRutmarkDoc m_doc;
};
} // namespace

TEST_F(DocumentTest, EveryEditUndoRedoAndLoadSaysWhatChanged)
{
    CCity& a = *g_Cities[0];
    CPath& path = *g_Paths[0];
    struct CCase
    {
        const char* pszWhat;
        std::function<void()> fnEdit;
        Change what;
        std::function<void*()> fnRecord; // null: several records
    };
    const CCase CASES[] = {
        {"drag a city", [&] { m_doc.MoveCity(a, CPoint(110, 105)); }, Change::City, [&] { return &a; }},
        {"drag a point",
         [&] {
             path.m_nSelPoint = 1;
             m_doc.MovePathPoint(path, CPoint(210, 150));
         },
         Change::Path, [&] { return &path; }},
        {"add a point", [&] { m_doc.AddPathPoint(path, CPoint(250, 160)); }, Change::Path, [&] { return &path; }},
        {"new path", [&] { m_doc.NewPath(a, CPoint(100, 100)); }, Change::Path, nullptr},
        {"delete a point", [&] { m_doc.DeletePathPoint(path, 1); }, Change::Path, [&] { return &path; }},
        {"delete a path", [&] { m_doc.DeletePath(*g_Paths.back()); }, Change::Path, nullptr},
        {"new city", [&] { m_doc.NewCity(); }, Change::City, nullptr},
        {"new general", [&] { m_doc.AddGeneral(std::make_unique<CGeneral>()); }, Change::General, nullptr},
        {"delete a city", [&] { m_doc.DeleteCity(*g_Cities.back()); }, Change::All, nullptr},
        {"undo", [&] { m_doc.Undo(); }, Change::All, nullptr},
        {"redo", [&] { m_doc.Redo(); }, Change::All, nullptr},
        {"load", [&] { m_doc.LoadScenarioFile(nullptr); }, Change::All, nullptr},
    };
    for (const CCase& c : CASES)
    {
        QSignalSpy spy(&m_doc, &CRutmarkDoc::Changed);
        c.fnEdit();
        ASSERT_EQ(spy.count(), 1) << c.pszWhat;
        EXPECT_EQ(spy[0][0].value<Change>(), c.what) << c.pszWhat;
        EXPECT_EQ(spy[0][1].value<void*>(), c.fnRecord ? c.fnRecord() : nullptr) << c.pszWhat;
    }

    // An edit that changes nothing (a dialog cancelled) says nothing.
    QSignalSpy spy(&m_doc, &CRutmarkDoc::Changed);
    {
        const CRutmarkDoc::CEdit edit(m_doc, "城池属性设置", Change::All, nullptr);
    }
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(DocumentTest, ModifiedIsWhereverTheRecordsDifferFromTheStepLastSaved)
{
    QSignalSpy spy(&m_doc, &CRutmarkDoc::ModifiedChanged);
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
    m_doc.MoveCity(a, CPoint(110, 105));
    m_doc.MoveCity(a, CPoint(120, 105));
    m_doc.EndDrag();
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(modifiedSignals(), QList<bool>{true});
    m_doc.Undo();
    EXPECT_FALSE(m_doc.IsModified());
    m_doc.Redo();
    EXPECT_EQ(modifiedSignals(), (QList<bool>{false, true}));

    ASSERT_TRUE(m_doc.SaveScenarioFile(nullptr));
    EXPECT_FALSE(m_doc.IsModified());
    m_doc.Undo();
    EXPECT_TRUE(m_doc.IsModified());
    m_doc.Redo();
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(modifiedSignals(), (QList<bool>{false, true, false}));

    // Past the saved step and back by another way: still modified.
    m_doc.Undo();
    m_doc.NewCity();
    m_doc.Undo();
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_messages.m_texts.isEmpty());

    // A load starts over unmodified.
    m_doc.LoadScenarioFile(nullptr);
    EXPECT_FALSE(m_doc.IsModified());
}

// A save that cannot write says why to its caller and shows nothing itself; a save
// the user says no to has nothing to say.
TEST_F(DocumentTest, SaveReturnsWhyItDidNotSave)
{
    namespace fs = std::filesystem;
    const struct
    {
        const char* pszWhat;
        std::function<void(CRutmarkDoc&)> prepare;
        QString strError;
        int nQuestions;
    } CASES[] = {
        {"read-only", [](CRutmarkDoc&) { fs::permissions("Times1.ini", fs::perms::owner_read); },
         QStringLiteral("无法保存 Times1.ini。\n") + QString::fromLocal8Bit(std::strerror(EACCES)), 0},
        {"unreadable",
         [](CRutmarkDoc& doc) {
             fs::remove("Times1.ini");
             fs::create_directory("Times1.ini");
             doc.LoadScenarioFile(nullptr);
             QApplication::processEvents();
         },
         QStringLiteral("Times1.ini 未能读取，保存会用空剧本覆盖它，因此没有保存。"), 0},
        {"changed, the user says no", [](CRutmarkDoc&) { std::ofstream("Times1.ini", std::ios::app) << "\r\n"; }, {},
         1},
    };
    for (const auto& c : CASES)
    {
        DeleteAllRecords();
        m_folder.Write("Times1.ini", SCENARIO);
        ASSERT_TRUE(m_doc.LoadScenarioFile(nullptr));
        c.prepare(m_doc);
        m_doc.NewCity();
        ASSERT_TRUE(m_doc.IsModified()) << c.pszWhat;
        m_messages.m_texts.clear();
        m_messages.m_nAnswer = IDNO;
        const CRutmarkDoc::CSaveResult result = m_doc.SaveScenarioFile(nullptr);
        EXPECT_FALSE(result.bSaved) << c.pszWhat;
        EXPECT_EQ(result.strError, c.strError) << c.pszWhat;
        EXPECT_EQ(m_messages.m_texts.size(), c.nQuestions) << c.pszWhat;
        EXPECT_TRUE(m_doc.IsModified()) << c.pszWhat;
        fs::permissions("Times1.ini", fs::perms::owner_all);
        fs::remove_all("Times1.ini");
    }
}
