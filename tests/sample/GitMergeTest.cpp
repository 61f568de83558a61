// The sample scenario under git, with rutmark-tool as its merge driver and its
// textconv filter, set up as the README shows.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Global.h"
#include "StringMap.h"
#include "../UniqueFolder.h"

namespace fs = std::filesystem;

namespace
{
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class GitRepository : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = MakeUniqueFolder("rutmark-git-");
        ASSERT_FALSE(m_path.empty());
        fs::copy_file(fs::path(SAMPLE_DIR) / "Times1.ini", m_path / "Times1.ini");
        std::ofstream(m_path / ".gitattributes") << "Times1.ini diff=rutmark merge=rutmark\n";
        ASSERT_EQ(Git("init -q -b main"), 0);
        ASSERT_EQ(Git("config user.name Tester"), 0);
        ASSERT_EQ(Git("config user.email tester@example.org"), 0);
        ASSERT_EQ(Git(std::string("config diff.rutmark.textconv '") + RUTMARK_TOOL + " text'"), 0);
        ASSERT_EQ(Git(std::string("config merge.rutmark.driver '") + RUTMARK_TOOL + " merge %O %A %B'"), 0);
        ASSERT_EQ(Git("add -A"), 0);
        ASSERT_EQ(Git("commit -q -m sample"), 0);
    }
    void TearDown() override
    {
        DeleteAllRecords();
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }

    // Runs git in the repository, what it prints going to out.txt beside it.
    int Git(const std::string& strArgs)
    {
        const std::string strCommand =
            "cd '" + m_path.string() + "' && LC_ALL=C git " + strArgs + " >'" + (m_path.parent_path() / Out()).string() + "' 2>&1";
        return WEXITSTATUS(std::system(strCommand.c_str()));
    }
    std::string Out() const { return m_path.filename().string() + "-out.txt"; }
    std::string Printed() const { return ReadText(m_path.parent_path() / Out()); }

    // The sample with the strength of the n-th general of each pair set, saved to path.
    static void Edit(const fs::path& path, std::initializer_list<std::pair<std::size_t, int>> edits)
    {
        ASSERT_TRUE(LoadScenario((fs::path(SAMPLE_DIR) / "Times1.ini").c_str()));
        for (const auto& [nGeneral, nStr] : edits)
            g_Generals.at(nGeneral)->m_nStr = nStr;
        ASSERT_TRUE(SaveScenario(path.c_str()));
        DeleteAllRecords();
    }

    fs::path m_path;
};

TEST_F(GitRepository, BranchesChangingDifferentGeneralsMergeCleanly)
{
    ASSERT_EQ(Git("checkout -q -b theirs"), 0);
    Edit(m_path / "Times1.ini", {{3, 11}});
    ASSERT_EQ(Git("commit -q -a -m theirs"), 0);
    // The diff shows the scenario's lines in UTF-8.
    ASSERT_EQ(Git("diff HEAD~1 -- Times1.ini"), 0);
    ASSERT_TRUE(LoadScenario((fs::path(SAMPLE_DIR) / "Times1.ini").c_str()));
    const std::string strName = Big5ToUtf8Exact(g_Generals[3]->m_szName);
    DeleteAllRecords();
    EXPECT_NE(Printed().find("+STR=11"), std::string::npos) << Printed();
    EXPECT_NE(Printed().find(" NAME=" + strName), std::string::npos) << Printed();

    ASSERT_EQ(Git("checkout -q main"), 0);
    Edit(m_path / "Times1.ini", {{7, 22}});
    ASSERT_EQ(Git("commit -q -a -m ours"), 0);
    ASSERT_EQ(Git("merge -q --no-edit theirs"), 0) << Printed();
    const fs::path expected = m_path.parent_path() / (m_path.filename().string() + "-expected.ini");
    Edit(expected, {{3, 11}, {7, 22}});
    EXPECT_EQ(ReadText(m_path / "Times1.ini"), ReadText(expected));
    fs::remove(expected);
    // The merge checks as clean as the sample, with the sample's catalogs and pictures.
    const std::string strCheck = "cd '" + std::string(SAMPLE_DIR) + "' && " + RUTMARK_TOOL + " check '" +
                                 (m_path / "Times1.ini").string() + "' >/dev/null 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(strCheck.c_str())), 0);

    // The same general changed on both branches is a conflict that git reports.
    ASSERT_EQ(Git("checkout -q -b theirs2"), 0);
    Edit(m_path / "Times1.ini", {{3, 11}, {7, 23}});
    ASSERT_EQ(Git("commit -q -a -m theirs2"), 0);
    ASSERT_EQ(Git("checkout -q main"), 0);
    Edit(m_path / "Times1.ini", {{3, 11}, {7, 24}});
    ASSERT_EQ(Git("commit -q -a -m ours2"), 0);
    EXPECT_NE(Git("merge -q --no-edit theirs2"), 0);
    EXPECT_NE(Printed().find("str: ours 24, theirs 23, base 22"), std::string::npos) << Printed();
    fs::remove(m_path.parent_path() / Out());
}
} // namespace
