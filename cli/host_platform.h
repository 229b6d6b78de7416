// What the host program needs from the operating system, in the form its
// arguments come in: bytes (char) on Linux, UTF-16 (wchar_t) on Windows.
// host_platform_posix.cpp and host_platform_windows.cpp implement it.
#ifndef TEXTFILECHECK_CLI_HOST_PLATFORM_H
#define TEXTFILECHECK_CLI_HOST_PLATFORM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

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

// The longest path, in the library's narrow encoding, that the library opens.
constexpr std::size_t LIBRARY_PATH_LIMIT = 199;

// An argument as the library takes it: UTF-16, with every Linux byte that
// is not part of valid UTF-8 as the lone surrogate U+DC00 + byte.
std::u16string ToLibraryPath(const NativeString& path);
// An argument as the console and the library's lines show it: the bytes
// themselves on Linux, the ANSI code page on Windows.
std::string ToDisplay(const NativeString& path);
// The length in bytes of the path in the library's narrow encoding.
std::size_t LibraryPathBytes(const NativeString& path);
NativeString FromAscii(const char* text);

// Sets an environment variable of this process to value unless it is set
// already: the user's own setting always wins.
void SetEnvironmentDefault(const char* name, const char* value);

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
// True when both paths name the same existing file.
bool IsSameFile(const NativeString& first, const NativeString& second);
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
// The text of an errno value, as strerror gives it.
std::string ErrorText(int error);

// The last component of a path ("" for none) and the folder before it.
NativeString FileNameOf(const NativeString& path);
NativeString FolderOf(const NativeString& path);
NativeString JoinPath(const NativeString& folder, const NativeString& name);
// A file name in the form in which two names of one folder are equal when
// they name the same file: the bytes on Linux, ASCII lower case on Windows.
NativeString FileNameKey(const NativeString& name);

// A new empty temporary file whose path fits the library's limit, or "" when
// none can be made.
NativeString MakeTemporaryFile();
// The path the library is given for "-" as INPUT: /dev/stdin on Linux; on
// Windows a temporary copy of standard input (isTemporary set), "" on failure.
NativeString StandardInputPath(bool& isTemporary);
// fopen for the platform's form of a path.
std::FILE* OpenFile(const NativeString& path, const char* mode);

}  // namespace textfilecheck_cli

#endif
