// The host program's file and descriptor operations on Windows, where an
// argument is UTF-16 and the library shows paths in the ANSI code page.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "host_platform.h"
#include "interrupt_cleanup.h"
#include "platform/path_conversion.h"

namespace textfilecheck_cli {

// Each 16-bit unit is copied as it stands, so the length stays the same and a lone surrogate in a
// file name passes through unchanged.
std::u16string ToLibraryPath(const NativeString& path) {
    return std::u16string(path.begin(), path.end());  // wchar_t is UTF-16 on Windows
}

// The library's own conversion, so that a name shows as in its lines: no
// best-fit look-alike ('/' for a fullwidth solidus), '?' for what the code
// page lacks.
std::string ToDisplay(const NativeString& path) {
    const std::u16string wide = ToLibraryPath(path);
    // Sized for the worst case of every unit taking its most bytes, plus one; the extra byte also
    // keeps the buffer from being empty for an empty path. The conversion's return value then cuts
    // the string to the bytes in use.
    std::string narrow(wide.size() * textfilecheck::NARROW_BYTES_PER_UNIT + 1, '\0');
    narrow.resize(textfilecheck::ConvertPathToNarrow(wide.c_str(), &narrow[0], narrow.size()));
    return narrow;
}

// The limit counts UTF-16 units, which is what size() gives: a character outside the basic plane
// counts as two.
std::size_t LibraryPathLength(const NativeString& path) { return path.size(); }

NativeString FromAscii(const char* text) {
    NativeString result;
    // Each char is widened on its own, which is right for ASCII only: a byte from 0x80 up would
    // come out as another character, with its sign extended where char is signed.
    for (; *text != '\0'; ++text) result.push_back(static_cast<wchar_t>(*text));
    return result;
}

void SetEnvironmentDefault(const char* name, const char* value) {
    // Both the C runtime's copy of the environment and the process's own,
    // whichever the library reads.
    if (std::getenv(name) != nullptr) return;
    // getenv above sees only the runtime's copy, so a variable counts as set when it is there, and
    // then neither copy is touched.
    _putenv_s(name, value);
    SetEnvironmentVariableA(name, value);
}

void SetEnvironment(const char* name, const char* value) {
    _putenv_s(name, value);
    SetEnvironmentVariableA(name, value);
}

void ReopenClosedStandardDescriptors() {
    std::FILE* const streams[] = {stdin, stdout, stderr};
    for (int descriptor = STANDARD_INPUT; descriptor <= STANDARD_ERROR; ++descriptor) {
        // _get_osfhandle gives -1 for a descriptor that is not open and -2 for a standard stream
        // without a handle; both count as closed.
        if (_get_osfhandle(descriptor) != -1 && _get_osfhandle(descriptor) != -2) continue;
        // Reopening the C stream, not just the descriptor, keeps stdin, stdout and stderr usable.
        // A failure is passed over, and the loop goes on with the next one.
        std::FILE* reopened = std::freopen("NUL", descriptor == STANDARD_INPUT ? "r" : "w", streams[descriptor]);
        static_cast<void>(reopened);
    }
}

int DuplicateDescriptor(int descriptor) { return _dup(descriptor); }

// _dup2 returns 0 on success, not the new descriptor as dup2 does on Linux.
bool MoveDescriptor(int from, int onto) { return _dup2(from, onto) == 0; }

int OpenNullDevice() { return _open("NUL", _O_WRONLY); }

void CloseDescriptor(int descriptor) { _close(descriptor); }

bool IsTerminal(int descriptor) { return _isatty(descriptor) != 0; }

bool MakePipe(int& readEnd, int& writeEnd) {
    int ends[2];
    // Binary mode passes the bytes on without changing line ends. Without _O_NOINHERIT a child
    // process could hold the write end open, and the reader would never see the end of the data.
    if (_pipe(ends, 65536, _O_BINARY | _O_NOINHERIT) != 0) return false;
    readEnd = ends[0];
    writeEnd = ends[1];
    return true;
}

long ReadSome(int descriptor, char* buffer, std::size_t capacity) {
    return _read(descriptor, buffer, static_cast<unsigned>(capacity));
}

int WriteAll(int descriptor, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        // _write may take only part of the text: if 4 of 10 bytes go out, the next round starts at
        // byte 4 with 6 left. On a text mode descriptor the carriage returns it adds are not in
        // its count, so the position in text stays right.
        const int count = _write(descriptor, text.data() + written, static_cast<unsigned>(text.size() - written));
        if (count < 0) return errno;
        written += static_cast<std::size_t>(count);
    }
    return 0;
}

void SetBinaryMode(int descriptor) {
    // What standard output still buffers goes out before the switch, under the mode it was printed
    // in.
    std::fflush(descriptor == STANDARD_OUTPUT ? stdout : stdin);
    _setmode(descriptor, _O_BINARY);
}

FileState InspectFile(const NativeString& path) {
    struct _stat64 status;
    // The 64-bit form gives the right size for files past 2 GB too. A plain "no such file" leaves
    // error at 0, so a caller can tell an absent file from one that could not be looked up.
    if (_wstat64(path.c_str(), &status) != 0) return FileState{FileKind::MISSING, 0, errno == ENOENT ? 0 : errno};
    if ((status.st_mode & _S_IFMT) == _S_IFREG) return FileState{FileKind::REGULAR, status.st_size, 0};
    if ((status.st_mode & _S_IFMT) == _S_IFDIR) return FileState{FileKind::DIRECTORY, 0, 0};
    return FileState{FileKind::OTHER, 0, 0};
}

int ReadFileEnds(const NativeString& path, std::size_t count, FileEnds& ends) {
    // Binary mode, since text mode would change line ends and make the offsets and lengths below
    // wrong.
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) return errno;
    int error = 0;
    // The size is the position after a seek to the end, taken from the same opening as the reads.
    if (_fseeki64(file, 0, SEEK_END) != 0) error = errno;
    const long long size = error == 0 ? _ftelli64(file) : -1;
    if (error == 0 && size < 0) error = errno;
    if (error == 0) {
        ends.size = static_cast<std::uint64_t>(size);
        // A file of 100 bytes with count 64 gives bytes 0 to 63 and 36 to 99, which overlap. One
        // of 10 bytes gives the whole file twice, and an empty one gives two empty strings, with
        // both reads of 0 bytes counted as complete.
        const std::size_t length = ends.size < count ? static_cast<std::size_t>(ends.size) : count;
        ends.head.assign(length, '\0');
        ends.tail.assign(length, '\0');
        if (_fseeki64(file, 0, SEEK_SET) != 0 || std::fread(&ends.head[0], 1, length, file) != length ||
            _fseeki64(file, size - static_cast<long long>(length), SEEK_SET) != 0 ||
            std::fread(&ends.tail[0], 1, length, file) != length) {
            // A file that ended early is no error: the result is 0 with an empty head. A read
            // error gives its errno, or EIO when errno was not set, so that it never looks like
            // success.
            error = std::ferror(file) != 0 ? (errno != 0 ? errno : EIO) : 0;
            ends.head.clear();  // cut short: no report
        }
    }
    std::fclose(file);
    return error;
}

namespace {

// The volume and index of an open file, which identify it.
bool FileIdentity(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
    // The handle is checked here because some callers pass on what _get_osfhandle returned without
    // looking at it.
    return handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info) != 0;
}

bool FileIdentityOf(const NativeString& path, BY_HANDLE_FILE_INFORMATION& info) {
    // Access 0 asks for the file's attributes only, so a file that may not be read can still be
    // identified. Sharing everything avoids getting in the way of other openings, and
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder.
    const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool known = FileIdentity(handle, info);
    CloseHandle(handle);
    return known;
}

// The index is unique only within one volume, so the serial number must match as well as both
// halves of the index.
bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

int ProbeOpen(const NativeString& path, int flags) {
    // The flags neither create nor truncate, so the probe leaves an existing file as it was and a
    // missing one missing.
    const int descriptor = _wopen(path.c_str(), flags | _O_BINARY);
    if (descriptor < 0) return errno;
    _close(descriptor);
    return 0;
}

}  // namespace

bool IdentifyFile(const NativeString& path, FileId& id) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!FileIdentityOf(path, info)) return false;
    // The cast comes before the shift, as a 32-bit value cannot be shifted by 32. High 1 and low 2
    // give 0x100000002.
    id =
        FileId{info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return true;
}

bool IsSameFile(const NativeString& first, const NativeString& second) {
    BY_HANDLE_FILE_INFORMATION a;
    BY_HANDLE_FILE_INFORMATION b;
    // The order matters: a and b are filled before they are compared, and a path that cannot be
    // opened ends the test with false.
    return FileIdentityOf(first, a) && FileIdentityOf(second, b) && SameIdentity(a, b);
}

namespace {

bool IdentityOfOperand(const NativeString& operand, int descriptor, BY_HANDLE_FILE_INFORMATION& info) {
    if (operand != L"-") return FileIdentityOf(operand, info);
    // This handle still belongs to the descriptor, so unlike the one in FileIdentityOf it must not
    // be closed here.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    return GetFileType(handle) == FILE_TYPE_DISK && FileIdentity(handle, info);
}

}  // namespace

// Only files on a disk have an identity to compare here; a pipe as both
// input and report cannot be named twice on Windows.
bool IsSameStream(const NativeString& input, const NativeString& report) {
    BY_HANDLE_FILE_INFORMATION a;
    BY_HANDLE_FILE_INFORMATION b;
    return IdentityOfOperand(input, STANDARD_INPUT, a) && IdentityOfOperand(report, STANDARD_OUTPUT, b) &&
           SameIdentity(a, b);
}

bool IsStandardOutputFile(const NativeString& path) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(STANDARD_OUTPUT));
    // A console, a pipe or the null device ends here with false, before any path is opened.
    if (GetFileType(handle) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION output;
    BY_HANDLE_FILE_INFORMATION named;
    return FileIdentity(handle, output) && FileIdentityOf(path, named) && SameIdentity(output, named);
}

int ProbeReadable(const NativeString& path) { return ProbeOpen(path, _O_RDONLY); }

int ProbeWritable(const NativeString& path) { return ProbeOpen(path, _O_WRONLY); }

int ProbeFolderWritable(const NativeString& folder) {
    // Only existence and kind are looked at, not permissions: 0 means that the folder is there,
    // and creating a file in it may still fail.
    const FileState state = InspectFile(folder);
    // InspectFile reports a plain missing file with error 0, which would read as success here, so
    // it is turned back into ENOENT.
    if (state.kind == FileKind::MISSING) return state.error != 0 ? state.error : ENOENT;
    return state.kind == FileKind::DIRECTORY ? 0 : ENOTDIR;
}

int MakeFolder(const NativeString& path) { return _wmkdir(path.c_str()) == 0 ? 0 : errno; }

bool RemoveFile(const NativeString& path) { return _wremove(path.c_str()) == 0; }

bool CanReplaceByRename(const NativeString& path) {
    const FileState state = InspectFile(path);
    // Only a name that is certainly free counts as replaceable; a look-up that failed for another
    // reason does not.
    if (state.kind == FileKind::MISSING) return state.error == 0;
    return state.kind == FileKind::REGULAR && ProbeWritable(path) == 0;
}

namespace {

// Makes a new empty file of a name of its own in folder and puts the name in
// name; false when it cannot. GetTempFileNameW takes a folder of at most
// MAX_PATH - 14 characters (room for "\\tfcXXXX.tmp") and writes the name
// into MAX_PATH + 1 of them; a longer folder is refused here, as Wine writes
// such a name past the buffer.
bool TemporaryFileIn(const NativeString& folder, wchar_t (&name)[MAX_PATH + 1]) {
    return folder.size() <= MAX_PATH - 14 && GetTempFileNameW(folder.c_str(), L"tfc", 0, name) != 0;
}

}  // namespace

NativeString MakeTemporaryFileBeside(const NativeString& path) {
    wchar_t name[MAX_PATH + 1];
    if (!TemporaryFileIn(FolderOf(path), name)) return NativeString();
    if (LibraryPathLength(name) > LIBRARY_PATH_LIMIT) {
        // GetTempFileNameW has already created the file, so a name that is too long for the
        // library must be removed, or an empty file would stay behind.
        _wremove(name);
        return NativeString();
    }
    return name;
}

int RenameOver(const NativeString& temporary, const NativeString& path) {
    // Without MOVEFILE_COPY_ALLOWED the move fails across volumes instead of copying, so temporary
    // has to be on path's volume, as a file from MakeTemporaryFileBeside is.
    if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return 0;
    // The call sets no errno, so its own error is mapped: a refusal keeps its meaning, and
    // everything else becomes a general EIO.
    return GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
}

void RemoveFileInHandler(const NativeChar* path) { DeleteFileW(path); }

void EraseTerminalLineInHandler(int terminal) {
    static const char erase[] = "\r                                                                               \r";
    // The text is a constant, so nothing is built or allocated in the handler; sizeof less 1
    // leaves out its closing zero.
    _write(terminal, erase, sizeof erase - 1);
}

void WaitForever() {
    for (;;) Sleep(INFINITE);
}

// Blanks cover the line and the second return puts the cursor back at its start: width 3 gives a
// return, three spaces and a return. A width smaller than the line leaves its end on the screen.
std::string EraseTerminalLine(std::size_t width) { return "\r" + std::string(width, ' ') + "\r"; }

std::size_t TerminalColumns(int descriptor) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (GetConsoleScreenBufferInfo(handle, &info) == 0) return 0;
    // Both edges belong to the window, hence the 1: Left 0 and Right 79 make 80 columns.
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

namespace {

// Ctrl+C, Ctrl+Break and a request to end: the runtime calls these on a
// thread of its own.
constexpr int CLEANED_UP_SIGNALS[] = {SIGINT, SIGTERM, SIGBREAK};

void EndBySignal(int signal) {
    CleanUpOnInterrupt();
    // The default action must be back before the raise, which then ends the program instead of
    // running this handler again. The clean-up comes first, since nothing here runs after that.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void InstallInterruptCleanup() {
    for (const int signal : CLEANED_UP_SIGNALS) std::signal(signal, EndBySignal);
}

std::string ErrorText(int error) { return std::strerror(error); }

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

NativeString FileNameOf(const NativeString& path) {
    std::size_t end = path.size();
    while (end > 1 && IsSeparator(path[end - 1])) --end;
    // Trailing separators are already cut off, so "dir\" gives "dir". A colon ends the search too:
    // "C:name" gives "name", and a bare root gives "".
    std::size_t start = end;
    while (start > 0 && !IsSeparator(path[start - 1]) && path[start - 1] != L':') --start;
    const NativeString name = path.substr(start, end - start);
    return name == L"." || name == L".." ? NativeString() : name;
}

NativeString FolderOf(const NativeString& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == NativeString::npos) return L".";
    if (separator == 0) return path.substr(0, 1);
    return path.substr(0, separator);
}

NativeString JoinPath(const NativeString& folder, const NativeString& name) {
    // No separator is put after a drive's colon: "C:name" is in that drive's current folder, while
    // "C:\name" would be in its root.
    if (!folder.empty() && (IsSeparator(folder.back()) || folder.back() == L':')) return folder + name;
    return folder + L"\\" + name;
}

NativeString FileNameKey(const NativeString& name) {
    NativeString key = name;
    for (wchar_t& c : key) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return key;
}

NativeString TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    // The result is the length without the zero when the folder fits, but the size needed when it
    // does not, and then the buffer holds no path to use.
    return length == 0 || length > MAX_PATH ? NativeString() : NativeString(folder, length);
}

NativeString MakeTemporaryFile(int& error) {
    const NativeString folder = TemporaryFolder();
    // error is set ahead of each step to what that step's failure returns, and to 0 only once the
    // name is good.
    error = ENOENT;
    if (folder.empty()) return NativeString();
    wchar_t name[MAX_PATH + 1];
    error = EACCES;
    if (!TemporaryFileIn(folder, name)) return NativeString();
    if (LibraryPathLength(name) > LIBRARY_PATH_LIMIT) {
        _wremove(name);
        error = ENAMETOOLONG;
        return NativeString();
    }
    error = 0;
    return name;
}

std::FILE* OpenFile(const NativeString& path, const char* mode) {
    const NativeString wideMode = FromAscii(mode);
    return _wfopen(path.c_str(), wideMode.c_str());
}

// No file in memory can be opened by a name there; the scratch report is a
// temporary file.
int MakeMemoryFile(NativeString&) { return -1; }

// MakeMemoryFile never gives a descriptor here, so there is none that this could read.
int ReadWholeFile(int, std::string&) { return EBADF; }

int WriteNewFile(const NativeString& path, const std::string& bytes) {
    // _O_EXCL makes the opening fail with EEXIST when the name is taken, instead of writing into
    // that file. _O_BINARY writes the bytes exactly as given.
    const int descriptor = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) return errno;
    TemporaryFile created;
    // Owned only after the exclusive creation succeeded, so that cleaning up cannot remove a file
    // that was there before.
    created.Own(path);
    int error = WriteAll(descriptor, bytes);
    // The close can be the first to report a failed write, so it counts, but an earlier error is
    // kept. Keep follows only when both succeeded.
    if (_close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0) created.Keep();
    return error;
}

// Reports are not copied from the scratch report here, so no listing is
// needed: every report is looked at on its own.
bool ListFolder(const NativeString&, std::set<NativeString>&) { return false; }

}  // namespace textfilecheck_cli
