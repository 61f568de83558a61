// What a fresh process does with a scenario file, to be timed from outside (see
// bench/tool/compare), beside the least any program must do with the same file:
//
//     fresh_process load FILE       loads FILE with the catalogs of the current directory
//     fresh_process read FILE       reads FILE into memory and counts its line ends
//     fresh_process copy FILE OUT   reads FILE and writes its bytes to OUT, synced
//
// A fresh process takes every page of memory it writes from the system, one page
// fault each: a load measured inside a long-lived benchmark reuses its heap, and so
// does not show that cost. Each mode prints a count of what it found, so that none
// can be left out.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Global.h"
#include "Text.h"

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: fresh_process load|read FILE | copy FILE OUT\n");
    return 2;
}

bool Read(const char* pszFile, std::string& strText)
{
    if (ReadFileBytes(pszFile, strText))
        return true;
    std::fprintf(stderr, "fresh_process: cannot read %s\n", pszFile);
    return false;
}

bool WriteSynced(const char* pszFile, const std::string& strText)
{
    const int fd = ::open(pszFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool bWritten = fd >= 0;
    for (std::size_t nDone = 0; bWritten && nDone < strText.size();)
    {
        const ssize_t n = ::write(fd, strText.data() + nDone, strText.size() - nDone);
        bWritten = n > 0;
        nDone += bWritten ? static_cast<std::size_t>(n) : 0;
    }
    bWritten = bWritten && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!bWritten)
        std::fprintf(stderr, "fresh_process: cannot write %s\n", pszFile);
    return bWritten;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string strMode = argv[1];
    if (strMode == "load" && argc == 3)
    {
        if (!LoadScenario(argv[2]))
        {
            std::fprintf(stderr, "fresh_process: cannot load %s\n", argv[2]);
            return 1;
        }
        // The records go with the process, as rutmark-tool leaves them.
        std::printf("%zu generals\n", g_Generals.size());
        std::fflush(nullptr);
        std::_Exit(0);
    }
    std::string strText;
    if (strMode == "read" && argc == 3)
    {
        if (!Read(argv[2], strText))
            return 1;
        std::size_t nLines = 0;
        for (const char* p = strText.data();
             (p = static_cast<const char*>(std::memchr(p, '\n', strText.data() + strText.size() - p))); ++p)
            ++nLines;
        std::printf("%zu lines\n", nLines);
        return 0;
    }
    if (strMode == "copy" && argc == 4)
    {
        if (!Read(argv[2], strText) || !WriteSynced(argv[3], strText))
            return 1;
        std::printf("%zu bytes\n", strText.size());
        return 0;
    }
    return Usage();
}
