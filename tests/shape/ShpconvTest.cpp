// The shpconv program, run as a user would run it, in a fresh folder.

#include <algorithm>
#include <filesystem>
#include <ostream>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "Shape.h"
#include "ShapeTestUtil.h"

#ifndef _WIN32
// POSIX leaves the declaration of environ to the program. Both spawns below pass it on, so the
// child runs with the test's own environment.
extern char** environ;
#endif

namespace
{

// The outcome of one run. A program that never started has strStart set and nStatus still at -1,
// so an expectation of 0, 1 or 2 fails.
struct RunResult
{
    // On POSIX this also stays -1 when the program ends by a signal, since only a normal exit
    // fills it in.
    int nStatus = -1;
    std::string strOut;
    std::string strErr;
    std::string strStart; // why the program could not be started, if it was not
};

// What a failed expectation on a run shows: how it ended and what it wrote to stderr.
std::ostream& operator<<(std::ostream& os, const RunResult& result)
{
    if (!result.strStart.empty())
        return os << "not started: " << result.strStart;
    return os << "exit status " << result.nStatus << ", stderr \"" << result.strErr << "\"";
}

std::string AsText(const Bytes& arr)
{
    return std::string(arr.begin(), arr.end());
}

// Runs shpconv in dir with the given arguments; argv0 is the name it is invoked by.
RunResult RunShpconv(const CTempDir& dir, const std::vector<std::string>& arrArgs, const std::string& strArgv0 = "shpconv")
{
    // The output files get a folder of their own, so that Listing(dir) shows only what the test
    // and the program put there. The folder goes away on return, after both files have been read.
    CTempDir capture;
    const std::string strOut = capture / "out";
    const std::string strErr = capture / "err";

    RunResult result;
#ifdef _WIN32
    // The program beside the test, given a command line of its own and files for
    // its output; arguments are quoted as the C runtime splits them.
    std::vector<std::string> arrWords{strArgv0};
    arrWords.insert(arrWords.end(), arrArgs.begin(), arrArgs.end());
    // Kept non-const because CreateProcessW may write into the command line it is given.
    std::wstring strCommand;
    for (const std::string& strArg : arrWords)
    {
        std::wstring strQuoted = L"\"";
        std::size_t nSlashes = 0;
        for (char ch : strArg)
        {
            if (ch == '\\')
                ++nSlashes;
            else
            {
                // Backslashes count as escapes only before a quote: there they are doubled and one
                // more escapes the quote, so a\"b passes as a\\\"b. Before any other character
                // they stay as they are.
                strQuoted.append(ch == '"' ? 2 * nSlashes + 1 : nSlashes, L'\\');
                nSlashes = 0;
            }
            if (ch != '\\')
                strQuoted += static_cast<wchar_t>(static_cast<unsigned char>(ch));
        }
        strQuoted.append(2 * nSlashes, L'\\');
        strCommand += (strCommand.empty() ? L"" : L" ") + strQuoted + L"\"";
    }
    wchar_t szTest[MAX_PATH];
    GetModuleFileNameW(nullptr, szTest, MAX_PATH);
    // Only the file name of SHPCONV_PATH is used; the folder is that of the running test
    // executable.
    const std::wstring strProgram =
        (std::filesystem::path(szTest).parent_path() / std::filesystem::path(SHPCONV_PATH).filename()).wstring();
    // The TRUE makes the two handles inheritable. Together with the TRUE passed to CreateProcessW
    // it lets the child write to them.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE hOut = CreateFileW(std::filesystem::path(strOut).wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE hErr = CreateFileW(std::filesystem::path(strErr).wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = hOut;
    startup.hStdError = hErr;
    PROCESS_INFORMATION process{};
    if (hOut == INVALID_HANDLE_VALUE || hErr == INVALID_HANDLE_VALUE)
        result.strStart = "cannot create the files for its output: error " + std::to_string(GetLastError());
    else if (CreateProcessW(strProgram.c_str(), strCommand.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       dir.Path().wstring().c_str(), &startup, &process))
    {
        // The wait comes first: a process still running would report STILL_ACTIVE as its exit
        // code, and its output could be incomplete.
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD nExit = 0;
        if (GetExitCodeProcess(process.hProcess, &nExit))
            result.nStatus = static_cast<int>(nExit);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    else
        result.strStart = "CreateProcessW error " + std::to_string(GetLastError());
    // Closed on the failure paths too. Windows does not delete a file held open like this, so an
    // open handle would keep the capture folder from being removed.
    if (hOut != INVALID_HANDLE_VALUE)
        CloseHandle(hOut);
    if (hErr != INVALID_HANDLE_VALUE)
        CloseHandle(hErr);
#else
    // The pointers borrow from strArgv0 and arrArgs, which outlive the spawn. The casts are there
    // because posix_spawn takes char* const[].
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(strArgv0.c_str()));
    for (const std::string& strArg : arrArgs)
        argv.push_back(const_cast<char*>(strArg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The change of folder happens in the child alone, so the test's own working directory stays
    // put and relative names in arrArgs are found in dir.
    posix_spawn_file_actions_addchdir_np(&actions, dir.Path().c_str());
    posix_spawn_file_actions_addopen(&actions, 1, strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, so the message is made from
    // the return value.
    if (const int nSpawn = posix_spawn(&pid, SHPCONV_PATH, &actions, nullptr, argv.data(), environ); nSpawn != 0)
        result.strStart = std::string("posix_spawn: ") + std::strerror(nSpawn);
    else
    {
        int nWait = 0;
        if (waitpid(pid, &nWait, 0) == pid && WIFEXITED(nWait))
            result.nStatus = WEXITSTATUS(nWait);
    }
    posix_spawn_file_actions_destroy(&actions);
#endif
    // This is reached even when nothing was started; a missing or empty file reads as an empty
    // string.
    result.strOut = AsText(ReadAll(strOut));
    result.strErr = AsText(ReadAll(strErr));
#ifdef _WIN32
    // The console's text mode ends lines with CR LF; the expectations end them with LF.
    std::erase(result.strOut, '\r');
    std::erase(result.strErr, '\r');
#endif
    return result;
}

// The whole usage text, compared for equality: expected on stdout with status 0 when there are no
// arguments, and on stderr with status 2 when names are lacking.
std::string Usage(const std::string& strName)
{
    return "--------------------------------------------\n"
           "-- Usage\n"
           "--     " + strName + " ShpFileName BmpFileName\n"
           "--  or " + strName + " -u BmpFileName ShpFileName\n"
           "--------------------------------------------\n";
}

// The names directly inside dir, folders included but not entered. A directory is iterated in no
// particular order, so they are sorted to compare with a fixed list.
std::vector<std::string> Listing(const CTempDir& dir)
{
    std::vector<std::string> arrNames;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        arrNames.push_back(entry.path().filename().string());
    std::sort(arrNames.begin(), arrNames.end());
    return arrNames;
}

// A small portrait-like picture and its shape image.
const TestPicture& Picture()
{
    // Top row first: 0, F80000, FFFFFF, then 123456, 0, 0. The colour 123456 has bits that 5, 6
    // and 5 bits cannot hold, so a bitmap made back from the shape is not expected to equal
    // MakeBitmap(Picture()).
    static const TestPicture pic{3, 2, {0, 0xF80000, 0xFFFFFF, 0x123456, 0, 0}};
    return pic;
}

// The expected shape comes from the library called in this process, so these tests hold the
// program to the library's result. A function returning a value cannot use ASSERT_TRUE, so a
// failed conversion is recorded and whatever the sink holds is returned.
Bytes PictureShape()
{
    CMemorySink sink;
    EXPECT_TRUE(BitmapToShape(MakeBitmap(Picture()), sink));
    return sink.m_arrBytes;
}

// Made from PictureShape rather than from the picture, so the expected bitmap has lost the same
// colour bits as the program's.
Bytes PictureBitmap()
{
    CMemorySink sink;
    EXPECT_TRUE(ShapeToBitmap(PictureShape(), sink));
    return sink.m_arrBytes;
}

TEST(ShapeConverterCli, NoArgumentsPrintsUsage)
{
    CTempDir dir;
    const RunResult result = RunShpconv(dir, {});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.strOut, Usage("shpconv"));
    EXPECT_EQ(result.strErr, "");
    EXPECT_TRUE(Listing(dir).empty());
}

TEST(ShapeConverterCli, UsageShowsLastComponentOfInvocationName)
{
    CTempDir dir;
    // Slash and backslash both separate on every platform, even mixed as in ..\tools/bin\conv, and
    // an extension stays. Only the name passed as argv[0] varies; the program started is the same.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Games\\Tools\\shpconv.exe", "shpconv.exe"},
        {"/usr/local/bin/shpconv", "shpconv"},
        {"..\\tools/bin\\conv", "conv"},
        {"conv.exe", "conv.exe"},
    };
    for (const auto& [strArgv0, strShown] : cases)
    {
        const RunResult result = RunShpconv(dir, {}, strArgv0);
        EXPECT_EQ(result.strOut, Usage(strShown)) << strArgv0 << ": " << result;
    }
}

TEST(ShapeConverterCli, MakesPortraitBitmap)
{
    CTempDir dir;
    // WriteAll creates no folders, so these must exist first.
    std::filesystem::create_directories(dir.Path() / "Shape" / "FACE");
    WriteAll(dir / "Shape/FACE/FACE001.shp", PictureShape());
    const RunResult result = RunShpconv(dir, {"Shape/FACE/FACE001.shp", "Shape/FACE/FACE001.shp.bmp"});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.strOut, "");
    EXPECT_EQ(result.strErr, "");
    EXPECT_EQ(ReadAll(dir / "Shape/FACE/FACE001.shp.bmp"), PictureBitmap());
}

TEST(ShapeConverterCli, OptionsAnywhere)
{
    struct Case
    {
        std::vector<std::string> arrArgs;
        bool bToShape;
    };
    // A word beginning with -u turns the direction, wherever it stands and whatever follows the u;
    // -U and --u do not. Other words beginning with a dash, even - and -- alone, are skipped and
    // not taken as names, so the sixth case still has just in and out.
    const Case cases[] = {
        {{"-u", "in", "out"}, true},
        {{"in", "-u", "out"}, true},
        {{"in", "out", "-u"}, true},
        {{"-uxyz", "in", "out"}, true},
        {{"-u", "-u", "in", "out"}, true},
        {{"-x", "in", "-", "--", "out", "-u", "-v"}, true},
        {{"-x", "in", "-", "out"}, false},
        {{"-U", "--u", "in", "out"}, false},
    };
    for (const Case& c : cases)
    {
        CTempDir dir;
        // The source is called "in" in both directions, so its name gives no hint and the options
        // alone decide.
        WriteAll(dir / "in", c.bToShape ? MakeBitmap(Picture()) : PictureShape());
        const RunResult result = RunShpconv(dir, c.arrArgs);
        EXPECT_EQ(result.nStatus, 0) << result.strErr;
        EXPECT_EQ(result.strOut + result.strErr, "");
        EXPECT_EQ(ReadAll(dir / "out"), c.bToShape ? PictureShape() : PictureBitmap()) << c.arrArgs[0];
    }
}

TEST(ShapeConverterCli, ThirdNameIsCreatedButNeverTruncated)
{
    CTempDir dir;
    WriteAll(dir / "a.shp", PictureShape());
    // The third name yields an empty file, and the fourth is ignored: it is absent from the
    // listing.
    RunResult result = RunShpconv(dir, {"a.shp", "a.bmp", "third", "fourth"});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"a.bmp", "a.shp", "third"}));
    EXPECT_TRUE(ReadAll(dir / "third").empty());

    // With content already there, the same name must keep its four bytes through a second run.
    // That run reads the a.bmp made by the first, so b.shp also shows that shape to bitmap to
    // shape gives the same bytes again.
    WriteAll(dir / "third", Hex("6B 65 65 70"));
    result = RunShpconv(dir, {"-u", "a.bmp", "b.shp", "third"});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(ReadAll(dir / "third"), Hex("6B 65 65 70"));
    EXPECT_EQ(ReadAll(dir / "b.shp"), PictureShape());
}

TEST(ShapeConverterCli, AThirdNameThatCannotBeCreatedOnlyWarns)
{
    CTempDir dir;
    WriteAll(dir / "a.shp", PictureShape());
    // The folder "none" does not exist, so the third file cannot be created, yet the conversion
    // goes through with status 0.
    const RunResult result = RunShpconv(dir, {"a.shp", "a.bmp", "none/third"});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.strOut, "");
    EXPECT_EQ(result.strErr, "shpconv: warning: cannot create 'none/third': No such file or directory\n");
    EXPECT_EQ(ReadAll(dir / "a.bmp"), PictureBitmap());
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"a.bmp", "a.shp"}));

    // A failed conversion still fails, after the warning.
    const RunResult failed = RunShpconv(dir, {"-u", "a.shp", "b.shp", "none/third"});
    EXPECT_EQ(failed.nStatus, 1);
    // Two line ends: one for the warning, one for the error about a.shp, a shape given where -u
    // wants a bitmap.
    EXPECT_EQ(std::count(failed.strErr.begin(), failed.strErr.end(), '\n'), 2) << failed.strErr;
    EXPECT_NE(failed.strErr.find("'a.shp': not a bitmap"), std::string::npos) << failed.strErr;
}

TEST(ShapeConverterCli, TooFewNamesPrintsUsageAndFails)
{
    // The last case holds two options and no name. It still fails with 2, unlike a run with no
    // arguments at all, which prints the usage and returns 0.
    const std::vector<std::string> cases[] = {{"a.shp"}, {"-u"}, {"-u", "a.bmp"}, {"-x", "-"}};
    for (const auto& arrArgs : cases)
    {
        CTempDir dir;
        WriteAll(dir / "a.shp", PictureShape());
        const RunResult result = RunShpconv(dir, arrArgs);
        EXPECT_EQ(result.nStatus, 2) << arrArgs[0];
        EXPECT_EQ(result.strOut, "");
        EXPECT_EQ(result.strErr, Usage("shpconv"));
        EXPECT_EQ(Listing(dir), std::vector<std::string>{"a.shp"});
    }
}

TEST(ShapeConverterCli, RefusalsPrintOneLineAndKeepFiles)
{
    struct Case
    {
        std::vector<std::string> arrArgs;
        std::string strMention;
    };
    // Refused conversions end with status 1, apart from the 2 for wrong usage. The file short.bmp
    // is refused in both directions, each time with the message for the format expected.
    const Case cases[] = {
        {{"missing.shp", "old.bmp"}, "cannot open 'missing.shp'"},
        {{"-u", "missing.bmp", "old.bmp"}, "cannot open 'missing.bmp'"},
        {{"-u", "pic.shp", "old.bmp"}, "'pic.shp': not a bitmap"},
        {{"-u", "short.bmp", "old.bmp"}, "'short.bmp': not a bitmap"},
        {{"short.bmp", "old.bmp"}, "'short.bmp': not a shape image"},
        {{"pic.shp", "none/x.bmp"}, "cannot create 'none/x.bmp'"},
    };
    for (const Case& c : cases)
    {
        CTempDir dir;
        WriteAll(dir / "pic.shp", PictureShape());
        WriteAll(dir / "short.bmp", Hex("42 4D 00 00"));
        WriteAll(dir / "old.bmp", Hex("01 02 03"));
        const RunResult result = RunShpconv(dir, c.arrArgs);
        EXPECT_EQ(result.nStatus, 1) << c.strMention;
        EXPECT_EQ(result.strOut, "");
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix.
        EXPECT_EQ(result.strErr.rfind("shpconv: ", 0), 0u) << result.strErr;
        EXPECT_NE(result.strErr.find(c.strMention), std::string::npos) << result.strErr;
        EXPECT_EQ(std::count(result.strErr.begin(), result.strErr.end(), '\n'), 1) << result.strErr;
        EXPECT_EQ(ReadAll(dir / "old.bmp"), Hex("01 02 03"));
        EXPECT_EQ(Listing(dir), (std::vector<std::string>{"old.bmp", "pic.shp", "short.bmp"}));
    }
}

#ifndef _WIN32
// Interrupted while it writes, the converter removes its temporary file, leaves
// the target as it was and ends by the signal. The source is a large bitmap that
// the file system keeps sparse, so that the conversion is caught under way.
TEST(ShapeConverterCli, InterruptedConversionLeavesNoTemporaryFile)
{
    for (const int nSignal : {SIGINT, SIGTERM})
    {
        CTempDir dir;
        // A row takes 3 * 16000 = 48000 bytes, a multiple of 4, so it needs no padding and the
        // file is 54 + 768000000 bytes. The product is computed in 32 bits; a side beyond about
        // 37800 would wrap.
        constexpr std::uint32_t SIDE = 16000;
        Bytes arrHeader(54, 0);
        arrHeader[0] = 'B';
        arrHeader[1] = 'M';
        Put32(arrHeader, 10, 54);
        Put32(arrHeader, 14, 40);
        Put32(arrHeader, 18, SIDE);
        Put32(arrHeader, 22, SIDE);
        // One plane and 24 bits per pixel; both fields are little-endian and small, so setting the
        // low byte is enough.
        arrHeader[26] = 1;
        arrHeader[28] = 24;
        WriteAll(dir / "big.bmp", arrHeader);
        // Extending a file this way adds bytes that read as zero, so the pixels are all black.
        ASSERT_EQ(truncate((dir / "big.bmp").c_str(), 54 + 3 * SIDE * SIDE), 0);
        WriteAll(dir / "old.shp", Hex("01 02 03"));

        // Spawned here and not through RunShpconv, which returns only after the program has ended;
        // the signal needs the pid of one still running.
        std::vector<std::string> arrArgs = {"shpconv", "-u", "big.bmp", "old.shp"};
        std::vector<char*> argv;
        for (std::string& strArg : arrArgs)
            argv.push_back(strArg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.Path().c_str());
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, SHPCONV_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);

        // Once the temporary file is there, the conversion is under way.
        bool bWriting = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!bWriting && std::chrono::steady_clock::now() < until)
        {
            // The source and the old target make two entries, so a third is the temporary file.
            bWriting = Listing(dir).size() == 3;
            if (!bWriting)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Signal and wait come before the check of bWriting, so the child is ended and reaped even
        // if no temporary file appeared. Until waitpid collects it the pid stays taken, so the
        // signal cannot reach another process.
        kill(pid, nSignal);
        int nWait = 0;
        ASSERT_EQ(waitpid(pid, &nWait, 0), pid);
        ASSERT_TRUE(bWriting) << "no temporary file appeared";
        // The parent must see a death by that very signal; a handler that cleaned up and then
        // called exit would fail here.
        EXPECT_TRUE(WIFSIGNALED(nWait) && WTERMSIG(nWait) == nSignal) << nWait;
        EXPECT_EQ(Listing(dir), (std::vector<std::string>{"big.bmp", "old.shp"}));
        EXPECT_EQ(ReadAll(dir / "old.shp"), Hex("01 02 03"));
    }
}

#endif

} // namespace
