// The host program's file and descriptor operations on Linux, where an
// argument is the bytes of a file name.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_platform.h"
#include "interrupt_cleanup.h"

namespace textfilecheck_cli {

namespace {

// The length of the valid UTF-8 sequence at the start of bytes (at most
// length of them), with its code point; 0 when the first byte starts none.
// Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
std::size_t DecodeUtf8(const unsigned char* bytes, std::size_t length, char32_t& codePoint) {
    const unsigned char lead = bytes[0];
    std::size_t size = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    }
    if (size == 0 || size > length) return 0;
    for (std::size_t k = 1; k < size; ++k) {
        if ((bytes[k] & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (bytes[k] & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return size;
}

}  // namespace

// A Linux file name is bytes, usually but not always UTF-8. Valid UTF-8 is
// decoded; every byte that is not part of a valid sequence is passed as the
// lone surrogate U+DC00 + byte (U+DC80 to U+DCFF), which the library turns
// back into that byte.
std::u16string ToLibraryPath(const NativeString& path) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(path.data());
    std::u16string result;
    for (std::size_t i = 0; i < path.size();) {
        char32_t codePoint = 0;
        const std::size_t size = DecodeUtf8(bytes + i, path.size() - i, codePoint);
        if (size == 0) {
            result.push_back(static_cast<char16_t>(0xDC00 + bytes[i]));
            ++i;
            continue;
        }
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(codePoint));
        }
        i += size;
    }
    return result;
}

std::string ToDisplay(const NativeString& path) { return path; }

std::string ToDataPath(const NativeString& path) { return path; }

std::size_t LibraryPathLength(const NativeString& path) { return path.size(); }

NativeString FromAscii(const char* text) { return text; }

void SetEnvironmentDefault(const char* name, const char* value) { setenv(name, value, 0); }

void SetEnvironment(const char* name, const char* value) { setenv(name, value, 1); }

void ReopenClosedStandardDescriptors() {
    for (int descriptor = STANDARD_INPUT; descriptor <= STANDARD_ERROR; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower descriptors are open by now, so open takes this one.
        const int opened = open("/dev/null", descriptor == STANDARD_INPUT ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != descriptor) {
            dup2(opened, descriptor);
            close(opened);
        }
    }
}

int DuplicateDescriptor(int descriptor) { return fcntl(descriptor, F_DUPFD_CLOEXEC, 3); }

bool MoveDescriptor(int from, int onto) { return dup2(from, onto) == onto; }

int OpenNullDevice() { return open("/dev/null", O_WRONLY | O_CLOEXEC); }

void CloseDescriptor(int descriptor) { close(descriptor); }

bool IsTerminal(int descriptor) { return isatty(descriptor) == 1; }

bool MakePipe(int& readEnd, int& writeEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    readEnd = ends[0];
    writeEnd = ends[1];
    return true;
}

long ReadSome(int descriptor, char* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t got = read(descriptor, buffer, capacity);
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

int WriteAll(int descriptor, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        written += static_cast<std::size_t>(count);
    }
    return 0;
}

void SetBinaryMode(int) {}

FileState InspectFile(const NativeString& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        return FileState{FileKind::MISSING, 0, errno == ENOENT ? 0 : errno};
    }
    if (S_ISREG(status.st_mode)) return FileState{FileKind::REGULAR, static_cast<long long>(status.st_size), 0};
    if (S_ISDIR(status.st_mode)) return FileState{FileKind::DIRECTORY, 0, 0};
    return FileState{FileKind::OTHER, 0, 0};
}

namespace {

// Reads exactly size bytes at offset, or fewer at the end of the file.
int ReadAt(int descriptor, std::uint64_t offset, std::size_t size, std::string& bytes) {
    bytes.assign(size, '\0');
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = pread(descriptor, &bytes[filled], size - filled, static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return 0;
}

}  // namespace

int ReadFileEnds(const NativeString& path, std::size_t count, FileEnds& ends) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return errno;
    struct stat status;
    int error = fstat(descriptor, &status) != 0 ? errno : 0;
    if (error == 0) {
        ends.size = static_cast<std::uint64_t>(status.st_size);
        const std::size_t length = ends.size < count ? static_cast<std::size_t>(ends.size) : count;
        error = ReadAt(descriptor, 0, length, ends.head);
        if (error == 0) error = ReadAt(descriptor, ends.size - length, length, ends.tail);
        // A file that shrank while it was read has ends of no one size,
        // which match no report.
        if (error == 0 && (ends.head.size() != length || ends.tail.size() != length)) ends.head.clear();
    }
    close(descriptor);
    return error;
}

bool IdentifyFile(const NativeString& path, FileId& id) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    id = FileId{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    return true;
}

bool IsSameFile(const NativeString& first, const NativeString& second) {
    struct stat a;
    struct stat b;
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool IsStandardOutputFile(const NativeString& path) {
    struct stat output;
    struct stat named;
    return fstat(STANDARD_OUTPUT, &output) == 0 && stat(path.c_str(), &named) == 0 && output.st_dev == named.st_dev &&
           output.st_ino == named.st_ino;
}

bool IsSameStream(const NativeString& input, const NativeString& report) {
    struct stat a;
    struct stat b;
    const bool known = (input == "-" ? fstat(STANDARD_INPUT, &a) : stat(input.c_str(), &a)) == 0 &&
                       (report == "-" ? fstat(STANDARD_OUTPUT, &b) : stat(report.c_str(), &b)) == 0;
    if (!known || a.st_dev != b.st_dev || a.st_ino != b.st_ino) return false;
    return S_ISREG(a.st_mode) || S_ISFIFO(a.st_mode) || S_ISSOCK(a.st_mode);
}

namespace {

int ProbeOpen(const NativeString& path, int flags) {
    const int descriptor = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return errno;
    close(descriptor);
    return 0;
}

}  // namespace

int ProbeReadable(const NativeString& path) { return ProbeOpen(path, O_RDONLY); }

int ProbeWritable(const NativeString& path) { return ProbeOpen(path, O_WRONLY); }

int ProbeFolderWritable(const NativeString& folder) {
    struct stat status;
    if (stat(folder.c_str(), &status) != 0) return errno;
    if (!S_ISDIR(status.st_mode)) return ENOTDIR;
    return access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

int MakeFolder(const NativeString& path) { return mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

bool RemoveFile(const NativeString& path) { return unlink(path.c_str()) == 0; }

bool CanReplaceByRename(const NativeString& path) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) return errno == ENOENT;
    // A rename would put a file in place of a link, and a file with other
    // names would keep its old contents under them: those are written in
    // place. A file that may not be written is left to the library, which
    // says so.
    return S_ISREG(status.st_mode) && status.st_nlink == 1 && ProbeWritable(path) == 0;
}

NativeString MakeTemporaryFileBeside(const NativeString& path) {
    const std::size_t slash = path.rfind('/');
    NativeString name =
        (slash == NativeString::npos ? NativeString() : path.substr(0, slash + 1)) + ".textfilecheck-XXXXXX";
    if (name.size() > LIBRARY_PATH_LIMIT) return NativeString();
    const int descriptor = mkostemp(&name[0], O_CLOEXEC);
    if (descriptor < 0) return NativeString();
    close(descriptor);
    return name;
}

namespace {

// The process's file creation mask, read without changing it where Linux
// shows it, since other threads may be creating files.
mode_t CreationMask() {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (status != nullptr) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status) != nullptr)
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

}  // namespace

int RenameOver(const NativeString& temporary, const NativeString& path) {
    struct stat old;
    if (stat(path.c_str(), &old) == 0) {
        // The owner first: a change of owner clears the set-user-ID bits.
        if (old.st_uid != geteuid() || old.st_gid != getegid()) {
            const int ignored = chown(temporary.c_str(), old.st_uid, old.st_gid);  // only root may give files away
            static_cast<void>(ignored);
        }
        if (chmod(temporary.c_str(), old.st_mode & 07777) != 0) return errno;
    } else if (chmod(temporary.c_str(), 0666 & ~CreationMask()) != 0) {
        return errno;
    }
    return rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
}

void RemoveFileInHandler(const NativeChar* path) { unlink(path); }

void EraseTerminalLineInHandler(int terminal) {
    static const char erase[] = "\r\033[K";
    const ssize_t ignored = write(terminal, erase, sizeof erase - 1);
    static_cast<void>(ignored);
}

void WaitForever() {
    for (;;) pause();
}

std::string EraseTerminalLine(std::size_t) { return "\r\033[K"; }

std::size_t TerminalColumns(int descriptor) {
    struct winsize size {};
    return ioctl(descriptor, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

namespace {

// The signals that end the program and whose end it cleans up after.
constexpr int CLEANED_UP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void EndBySignal(int signal) {
    CleanUpOnInterrupt();
    // SA_RESETHAND has put back the default action; the signal, blocked
    // while this runs, takes it when the handler returns.
    raise(signal);
}

}  // namespace

void InstallInterruptCleanup() {
    for (const int signal : CLEANED_UP_SIGNALS) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = EndBySignal;
        sigfillset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

std::string ErrorText(int error) {
    char buffer[256];
    // The GNU strerror_r returns its text, which need not be in buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

NativeString FileNameOf(const NativeString& path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;  // "dir/" names dir
    const std::size_t slash = end == 0 ? NativeString::npos : path.rfind('/', end - 1);
    const std::size_t start = slash == NativeString::npos ? 0 : slash + 1;
    const NativeString name = path.substr(start, end - start);
    return name == "." || name == ".." ? NativeString() : name;
}

NativeString FolderOf(const NativeString& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == NativeString::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

NativeString JoinPath(const NativeString& folder, const NativeString& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

NativeString FileNameKey(const NativeString& name) { return name; }

NativeString TemporaryFolder() {
    // $TMPDIR when the library can open a file in it, /tmp otherwise.
    const char* chosen = std::getenv("TMPDIR");
    const NativeString folder = chosen != nullptr && chosen[0] == '/' ? chosen : "";
    return folder.empty() || folder.size() > LIBRARY_PATH_LIMIT - 40 ? NativeString("/tmp") : folder;
}

NativeString MakeTemporaryFile(int& error) {
    NativeString name = JoinPath(TemporaryFolder(), "textfilecheck-XXXXXX");
    const int descriptor = mkostemp(&name[0], O_CLOEXEC);
    error = descriptor < 0 ? errno : 0;
    if (descriptor < 0) return NativeString();
    close(descriptor);
    return name;
}

std::FILE* OpenFile(const NativeString& path, const char* mode) { return std::fopen(path.c_str(), mode); }

int MakeMemoryFile(NativeString& path) {
    const int descriptor = memfd_create("textfilecheck-report", MFD_CLOEXEC);
    if (descriptor < 0) return -1;
    path = "/proc/self/fd/" + std::to_string(descriptor);
    // Opened once by that name for writing, as the library will open it:
    // without /proc, with something else mounted there, or where a policy
    // forbids it, the name would not lead back to this file.
    const int reopened = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    struct stat named;
    struct stat made;
    const bool same = reopened >= 0 && fstat(reopened, &named) == 0 && fstat(descriptor, &made) == 0 &&
                      named.st_dev == made.st_dev && named.st_ino == made.st_ino;
    if (reopened >= 0) close(reopened);
    if (same) return descriptor;
    close(descriptor);
    path.clear();
    return -1;
}

int ReadWholeFile(int descriptor, std::string& bytes) {
    struct stat status;
    if (fstat(descriptor, &status) != 0) return errno;
    // Read to the end, whatever the size said: it only sizes the first read.
    bytes.clear();
    std::string piece;
    for (std::size_t wanted = static_cast<std::size_t>(status.st_size) + 1;; wanted = 65536) {
        const int error = ReadAt(descriptor, bytes.size(), wanted, piece);
        if (error != 0) return error;
        bytes += piece;
        if (piece.size() < wanted) return 0;
    }
}

namespace {

// Closes a file that was written: 0 or the errno of a failed close, which
// may be the first word of a failed write.
int CloseWritten(int descriptor) { return close(descriptor) == 0 || errno == EINTR ? 0 : errno; }

// Gives the unnamed file behind the descriptor the name path, which fails
// with EEXIST where the name is taken: through its /proc name, which needs
// no privilege, else by the descriptor itself, which needs
// CAP_DAC_READ_SEARCH. ENOENT when neither can be done.
int NameUnnamedFile(int descriptor, const NativeString& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    if (linkat(descriptor, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno == EPERM || errno == EACCES ? ENOENT : errno;
}

// The file made without a name and named once whole (O_TMPFILE); -1 where
// the system or the file system cannot, else 0 or the errno of the failure.
int WriteUnnamedThenName(const NativeString& path, const std::string& bytes) {
    const int descriptor = open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor < 0) return -1;
    int error = WriteAll(descriptor, bytes);
    if (error == 0) error = NameUnnamedFile(descriptor, path);
    const int closeError = CloseWritten(descriptor);
    if (error == ENOENT) return -1;
    if (error == 0 && closeError != 0) {
        unlink(path.c_str());
        error = closeError;
    }
    return error;
}

}  // namespace

int WriteNewFile(const NativeString& path, const std::string& bytes) {
    const int unnamed = WriteUnnamedThenName(path, bytes);
    if (unnamed >= 0) return unnamed;
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0) return errno;
    // Listed only once it is ours: a signal before that would remove a
    // file of someone else's.
    TemporaryFile created;
    created.Own(path);
    int error = WriteAll(descriptor, bytes);
    const int closeError = CloseWritten(descriptor);
    if (error == 0) error = closeError;
    if (error == 0) created.Keep();
    return error;
}

bool ListFolder(const NativeString& folder, std::set<NativeString>& names) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return false;
    errno = 0;
    while (const dirent* entry = readdir(listing)) names.insert(entry->d_name);
    const bool complete = errno == 0;
    closedir(listing);
    return complete;
}

}  // namespace textfilecheck_cli
