// What the host program needs from the operating system, in the form its
// arguments come in: bytes (char) on Linux, UTF-16 (wchar_t) on Windows.
// host_platform_posix.cpp and host_platform_windows.cpp implement it.
#ifndef TEXTFILECHECK_CLI_HOST_PLATFORM_H
#define TEXTFILECHECK_CLI_HOST_PLATFORM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "textfilecheck/textfilecheck.h"

namespace textfilecheck_cli {

#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif
using NativeString = std::basic_string<NativeChar>;

// Descriptors of the C runtime.
constexpr int STANDARD_INPUT = 0;
constexpr int STANDARD_OUTPUT = 1;
constexpr int STANDARD_ERROR = 2;

// The longest path the library opens, without its zero: in bytes of its
// narrow form on Linux, in UTF-16 units on Windows (LibraryPathLength).
constexpr std::size_t LIBRARY_PATH_LIMIT = TEXTFILECHECK_PATH_LIMIT - 1;
#ifdef _WIN32
constexpr const char* LIBRARY_PATH_UNITS = "UTF-16 units";
#else
constexpr const char* LIBRARY_PATH_UNITS = "bytes";
#endif

// An argument as the library takes it: UTF-16, with every Linux byte that
// is not part of valid UTF-8 as the lone surrogate U+DC00 + byte.
std::u16string ToLibraryPath(const NativeString& path);
// An argument as the console and the library's lines show it: the bytes
// themselves on Linux, the ANSI code page on Windows.
std::string ToDisplay(const NativeString& path);
// An argument as the JSON reports and the summary name it, for their UTF-8
// text: the bytes themselves on Linux; on Windows the UTF-16 argument in
// UTF-8, each lone surrogate (which no UTF-8 holds) as the three bytes of
// its generalised form, which their writer, as for any bytes that are not
// UTF-8, shows as U+FFFD and keeps in hex.
std::string ToDataPath(const NativeString& path);
// The length of the path as the library's limit counts it.
std::size_t LibraryPathLength(const NativeString& path);
NativeString FromAscii(const char* text);

// Sets an environment variable of this process to value unless it is set
// already: the user's own setting always wins.
void SetEnvironmentDefault(const char* name, const char* value);
// Sets an environment variable of this process, whatever it was.
void SetEnvironment(const char* name, const char* value);

// The library's cap on the threads of one call: it reads this variable at
// every call. "auto" allows every online processor, "1" one thread.
constexpr const char* LIBRARY_THREADS_VARIABLE = "TEXTFILECHECK_THREADS";

// Opens the null device on any of descriptors 0, 1 and 2 that is closed, so
// that no file the program opens later can take its place.
void ReopenClosedStandardDescriptors();

// Descriptor plumbing around the library's console lines, which it writes to
// the process's standard output and error.
int DuplicateDescriptor(int descriptor);  // -1 on failure
bool MoveDescriptor(int from, int onto);  // dup2(from, onto)
int OpenNullDevice();                     // -1 on failure
void CloseDescriptor(int descriptor);
bool IsTerminal(int descriptor);
// A pipe whose ends are not inherited by child processes.
bool MakePipe(int& readEnd, int& writeEnd);
// Reads what is there, up to capacity bytes: the count, 0 at the end, -1 on failure.
long ReadSome(int descriptor, char* buffer, std::size_t capacity);
// Writes all of text to the descriptor; 0 or the errno of the failure.
int WriteAll(int descriptor, const std::string& text);
// Puts a C stream into binary mode where text mode would change line ends.
void SetBinaryMode(int descriptor);

enum class FileKind { MISSING, REGULAR, DIRECTORY, OTHER };
struct FileState {
    FileKind kind;
    long long size;  // for a regular file
    int error;       // errno of a failed look-up other than "no such file"
};
FileState InspectFile(const NativeString& path);
// The first and the last bytes of a regular file, read through one opening.
struct FileEnds {
    std::string head;    // the first min(size, count) bytes
    std::string tail;    // the last min(size, count) bytes
    std::uint64_t size;  // the size when it was opened
};
// Reads count bytes from each end of the file; 0 or the errno of the failure.
int ReadFileEnds(const NativeString& path, std::size_t count, FileEnds& ends);
// What identifies a file: its device (volume) and its number there.
struct FileId {
    std::uint64_t device;
    std::uint64_t index;
    bool operator<(const FileId& other) const {
        return device != other.device ? device < other.device : index < other.index;
    }
    bool operator==(const FileId& other) const { return device == other.device && index == other.index; }
};
// The identity of the existing file path names; false when there is none.
bool IdentifyFile(const NativeString& path, FileId& id);
// True when both paths name the same existing file.
bool IsSameFile(const NativeString& first, const NativeString& second);
// True when the input and the report are one file that the report would
// overwrite or that the analysis would wait on forever: the same regular
// file, pipe, FIFO or socket. "-" is standard input as INPUT and standard
// output as REPORT. A device such as /dev/null or a terminal may be both.
bool IsSameStream(const NativeString& input, const NativeString& report);
// True when path names the file, pipe or device that standard output writes to.
bool IsStandardOutputFile(const NativeString& path);
// errno of opening the file for reading (0 when it opens), without reading.
int ProbeReadable(const NativeString& path);
// errno of opening the existing file for writing (0 when it opens), without
// truncating it.
int ProbeWritable(const NativeString& path);
// errno of creating a file in the folder (0 when allowed, as far as the
// folder's permissions tell).
int ProbeFolderWritable(const NativeString& folder);
// errno of creating the folder; 0 when it was created.
int MakeFolder(const NativeString& path);
bool RemoveFile(const NativeString& path);

// Writing a report aside: the library writes a temporary file in REPORT's
// folder, which replaces REPORT by a rename only when the report is whole.
// True when path can be replaced that way: it names no file, or a regular
// file of one link (not a symbolic link) that may be written.
bool CanReplaceByRename(const NativeString& path);
// A new empty file in the folder of path, whose path fits the library's
// limit; "" when none can be made there.
NativeString MakeTemporaryFileBeside(const NativeString& path);
// Gives temporary the permissions (and, where allowed, the owner) that path
// has, or that a new file would get, and renames it over path; 0 or errno.
int RenameOver(const NativeString& temporary, const NativeString& path);

// For the signal handlers (interrupt_cleanup.h), async-signal-safe.
void RemoveFileInHandler(const NativeChar* path);
void EraseTerminalLineInHandler(int terminal);
// Blocks the calling thread for good.
[[noreturn]] void WaitForever();

// What takes back a progress line of width characters on a terminal.
std::string EraseTerminalLine(std::size_t width);
// The terminal's width in columns, 0 when unknown.
std::size_t TerminalColumns(int descriptor);
// The text of an errno value, as strerror gives it.
std::string ErrorText(int error);

// The last component of a path ("" for none) and the folder before it.
NativeString FileNameOf(const NativeString& path);
NativeString FolderOf(const NativeString& path);
NativeString JoinPath(const NativeString& folder, const NativeString& name);
// A file name in the form in which two names of one folder are equal when
// they name the same file: the bytes on Linux, ASCII lower case on Windows.
NativeString FileNameKey(const NativeString& name);

// The folder for temporary files.
NativeString TemporaryFolder();
// A new empty file in the folder for temporary files whose path fits the
// library's limit, or "" when none can be made (error says why).
NativeString MakeTemporaryFile(int& error);
// fopen for the platform's form of a path.
std::FILE* OpenFile(const NativeString& path, const char* mode);

// A file in memory that the library can open by a path and truncate and
// write like any report, for a report that the host only reads back: on
// Linux an anonymous memory file, reached as /proc/self/fd/N. Returns its
// descriptor and sets path; -1 where there is none, and then the host uses
// a temporary file instead.
int MakeMemoryFile(NativeString& path);
// The whole file behind the descriptor, its bytes as written, read from its
// start; 0 or the errno of the failure.
int ReadWholeFile(int descriptor, std::string& bytes);

// Reports that the host copies from its scratch report into new files of
// their own: the scratch's bytes read back are exactly those the library
// wrote. Not on Windows, where the library writes its report in text mode,
// and reads through the C runtime turn its CR LF back into LF.
#ifdef _WIN32
constexpr bool REPORTS_COPIED_FROM_SCRATCH = false;
#else
constexpr bool REPORTS_COPIED_FROM_SCRATCH = true;
#endif
// Writes bytes into a new file at path, which must name no file yet, not
// even a link: 0, EEXIST (nothing written) when the name is taken, or the
// errno of the failure, with nothing left at path. Where the system can,
// the file is made without a name in path's folder and named only once
// whole, so that no one ever sees part of it, and nothing is left of it if
// the process ends before; else it is created under its name, and removed
// again on a failed write or a signal.
int WriteNewFile(const NativeString& path, const std::string& bytes);
// The names in folder, in the form FileNameKey gives them; false when it
// cannot be listed, or where no listing is used.
bool ListFolder(const NativeString& folder, std::set<NativeString>& names);

}  // namespace textfilecheck_cli

#endif
