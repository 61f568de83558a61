#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The few things the model, the codec and the programs ask of the operating system,
// with one side for POSIX systems and one for Windows. File names are bytes on POSIX
// and UTF-8 on Windows, where the system gets them as UTF-16. Failures give errno
// numbers on both sides, so that messages read the same.

enum class EFileKind
{
    Regular,
    Folder,
    Other, // a device, a FIFO, a socket
};

// What a name leads to once links are followed.
struct CFileStatus
{
    EFileKind kind = EFileKind::Other;
    std::uint64_t nSize = 0;
    std::int64_t nModified = 0; // nanoseconds since 1970
    // Together, which file it is: two names with the same pair name the same file.
    std::uint64_t nDevice = 0;
    std::uint64_t nFileId = 0;
};

// False with the error number in *pnError when the name leads nowhere.
bool GetFileStatus(const std::string& strPath, CFileStatus& status, int* pnError = nullptr);

// Whether the user may not write the existing file: a read-only file is kept as
// text editors keep it, although its folder may still allow a rename over it.
// *pnError gets the reason.
bool IsWriteProtected(const std::string& strPath, int* pnError);

// Creates an empty file unless the name is taken; an existing file is left as it is.
// False with the error number in *pnError when it can be neither.
bool CreateFileIfMissing(const std::string& strPath, int* pnError);

// The names in a folder, without "." and "..", in the order the system gives them;
// false when the folder cannot be read.
bool ListFolder(const std::string& strFolder, std::vector<std::string>& arrNames);

// The file strPath names once symbolic links are followed: a save replaces that file
// and keeps the link. A link that leads nowhere gives the name of the file it would
// create. False with the error number in nError when a link cannot be read or there
// are too many (ELOOP).
bool FollowLinks(const std::string& strPath, std::string& strTarget, int& nError);

// The program's arguments as file names are spelt on this system: on Windows read as
// UTF-16 and given as UTF-8, whatever the console's code page. Every program takes its
// command line from here.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The user's language as a locale name: on POSIX systems the first of LC_ALL,
// LC_MESSAGES and LANG that is set ("zh_TW.UTF-8", "C"), on Windows the user's UI
// language ("zh-TW"). Empty when none is set.
std::string UserLocaleName();

// The current directory (the editor's data folder); false with the error number in
// *pnError when it cannot be read or entered.
bool GetCurrentFolder(std::string& strFolder, int* pnError = nullptr);
bool SetCurrentFolder(const std::string& strFolder, int* pnError = nullptr);

// A file name as the standard library's paths take it, and back: on Windows a path
// made from a narrow string reads it in the ANSI code page, so the UTF-8 goes as such.
std::filesystem::path FileSystemPath(const std::string& strName);
std::string FileNameOf(const std::filesystem::path& path);

// Whether ch ends a folder's name in a file name: '/', and on Windows '\\' as well.
bool IsPathSeparator(char ch);

// Ends the program with the status once all is done, its output flushed. On Windows the
// system has cut off the other threads by then, and what the libraries run at their
// unloading can wait for ever for a lock such a thread held: there the process ends
// without it.
[[noreturn]] void EndProgram(int nStatus);

// Standard output as a stream of bytes: a text written there (a CSV table with its
// CR LF line ends) arrives as it is, without the CR that Windows' text mode adds.
void SetStdoutBinary();

// Gives the memory freed so far back to the system, where the allocator keeps it for
// later use (a thread's freed memory stays with that thread's pool): for a worker
// that has just freed the records of a large scenario.
void ReturnFreeMemory();

// Gives the whole pages among the n bytes at p back to the system, which no longer
// keeps what they held: for memory that is not read again before it is freed or
// written (the part of a scenario's text that a load has read, a spare buffer).
// The bytes around them, which the allocator may use, are left alone. Where the
// system cannot, nothing happens.
void ReleasePages(void* p, std::size_t n);

// A file open for reading. Reads go either in order (Read) or by position (ReadAt).
class CReadFile
{
public:
    CReadFile() = default;
    CReadFile(const CReadFile&) = delete;
    CReadFile& operator=(const CReadFile&) = delete;
    ~CReadFile() { Close(); }

    // Opens a regular file only, following links (mods link whole folders). Anything
    // else is refused without being opened or waited on (a FIFO would block until a
    // writer comes): EISDIR for a folder, ENOTSUP for a FIFO, device or socket.
    bool OpenRegular(const std::string& strPath, int* pnError = nullptr);
    // Opens whatever the name leads to but a folder (EISDIR), a pipe too.
    bool Open(const std::string& strPath, int* pnError = nullptr);
    void Close();

    bool IsRegular() const { return m_bRegular; }
    // The size of a regular file when it was opened.
    std::uint64_t Size() const { return m_nSize; }

    // Read n bytes or fewer at the end of the file; nRead says how many.
    bool Read(void* p, std::size_t n, std::size_t& nRead, int* pnError = nullptr);
    bool ReadAt(std::uint64_t nPos, void* p, std::size_t n, std::size_t& nRead, int* pnError = nullptr);

private:
    bool OpenKind(const std::string& strPath, bool bRegularOnly, int* pnError);

    std::intptr_t m_hFile = -1;
    bool m_bRegular = false;
    std::uint64_t m_nSize = 0;
};

// A file written under a temporary name beside its target, which it replaces only
// once it is complete and on disk, its folder too where the system can sync one: a
// write that fails half way never leaves a partial file, nor destroys the old one.
// The temporary file stays locked while it is written, so that a later Create
// beside it can tell one whose writer was killed, and removes it (see
// RemoveLeftoverReplacements). A target that is a symbolic link is written through
// it, beside the file it leads to, and the link stays. One that exists and is no
// regular file is refused: EISDIR for a folder, ENOTSUP for anything else. The new
// file keeps the old one's permissions and, where the process may, its owner.
class CReplacementFile
{
public:
    CReplacementFile() = default;
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;
    ~CReplacementFile() { Discard(); }

    // pszTempPrefix starts the temporary file's name; bKeepReadOnly refuses a target
    // the user may not write (see IsWriteProtected). Without bFollowLinks, a symbolic
    // link of that name is replaced by the file instead of leading the write elsewhere.
    bool Create(const std::string& strPath, const char* pszTempPrefix, bool bKeepReadOnly, int* pnError,
                bool bFollowLinks = true);
    // Appends at the end of what was written so far.
    bool Write(const void* p, std::size_t n, int* pnError);
    // Overwrites bytes already written; the end stays where it is.
    bool WriteAt(std::uint64_t nPos, const void* p, std::size_t n, int* pnError);
    // Syncs, closes and puts the file in the target's place.
    bool Commit(int* pnError);
    // Removes the temporary file, if any.
    void Discard();

private:
    void CloseFile();

    std::string m_strTarget; // with its links followed
    std::string m_strTemp;
    std::intptr_t m_hFile = -1;
    std::uint64_t m_nEnd = 0;
    // Where the system was last asked to start writing to disk, where it can be.
    std::uint64_t m_nWrittenBack = 0;
};

// Removes the temporary files of CReplacementFile objects with that prefix in
// strFolder ("" for the current directory) whose writer is gone: its process was
// killed or the machine stopped before it could remove them. A file still being
// written is locked and stays; so does anything not named as such a file, a link
// and whatever is no regular file. Returns how many went.
std::size_t RemoveLeftoverReplacements(const std::string& strFolder, const char* pszTempPrefix);

// Whether a name in a folder is one that CReplacementFile gives its temporary files:
// the prefix and six letters or digits.
inline bool IsReplacementTempName(std::string_view name, std::string_view prefix)
{
    constexpr std::size_t UNIQUE_CHARS = 6;
    if (name.size() != prefix.size() + UNIQUE_CHARS || name.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : name.substr(prefix.size()))
    {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Makes an interrupt (SIGINT, SIGTERM, a console's Ctrl+C) remove the temporary file
// of the CReplacementFile being written before the program ends; for programs that
// write one file.
void RemoveReplacementOnInterrupt();

// One character of code page 950 (Big5) or 936 (GBK) as the system converts it.
class CCodePageConverter
{
public:
    explicit CCodePageConverter(int nCodePage) : m_nCodePage(nCodePage) {}
    CCodePageConverter(const CCodePageConverter&) = delete;
    CCodePageConverter& operator=(const CCodePageConverter&) = delete;
    ~CCodePageConverter();

    // The code point of the whole character in the n bytes at p (one or two); false
    // when they are no character of the code page.
    bool Decode(const unsigned char* p, std::size_t n, char32_t& c);
    // The bytes of the code point c (at most four) into pOut; 0 when the code page
    // has no such character (no nearest look-alike is taken).
    std::size_t Encode(char32_t c, unsigned char* pOut);

private:
    int m_nCodePage;
    void* m_hDecode = nullptr;
    void* m_hEncode = nullptr;
};
