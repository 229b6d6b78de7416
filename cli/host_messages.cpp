#include "host_messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "command.h"

namespace textfilecheck_cli {

namespace {

// The report's first line: 70 equals signs.
constexpr std::size_t RULE_LENGTH = 70;

bool StartsWithRuleLine(const char* bytes, long length) {
    if (length < static_cast<long>(RULE_LENGTH) + 1) return false;
    for (std::size_t i = 0; i < RULE_LENGTH; ++i) {
        if (bytes[i] != '=') return false;
    }
    const char after = bytes[RULE_LENGTH];
    return after == '\n' ||
           (after == '\r' && length > static_cast<long>(RULE_LENGTH) + 1 && bytes[RULE_LENGTH + 1] == '\n');
}

// The reason a path cannot be read as an input, or "".
std::string InputProblem(const NativeString& path) {
    if (LibraryPathBytes(path) > LIBRARY_PATH_LIMIT) return "path is longer than 199 bytes";
    const FileState state = InspectFile(path);
    if (state.kind == FileKind::MISSING) return ErrorText(state.error != 0 ? state.error : ENOENT);
    if (state.kind == FileKind::DIRECTORY) return "Is a directory";
    const int error = ProbeReadable(path);
    return error != 0 ? ErrorText(error) : std::string();
}

// The reason a report cannot be written at path, or "".
std::string ReportProblem(const NativeString& path, const NativeString& input) {
    if (LibraryPathBytes(path) > LIBRARY_PATH_LIMIT) return "path is longer than 199 bytes";
    const FileState state = InspectFile(path);
    if (state.kind == FileKind::DIRECTORY) return "Is a directory";
    if (state.kind == FileKind::MISSING) {
        if (state.error != 0) return ErrorText(state.error);
        const int error = ProbeFolderWritable(FolderOf(path));
        return error != 0 ? ErrorText(error) : std::string();
    }
    if (IsSameFile(path, input)) return "is the input file itself";
    const int error = ProbeWritable(path);
    return error != 0 ? ErrorText(error) : std::string();
}

}  // namespace

void PrintHostMessage(const std::string& text) {
    const std::string line = "textfilecheck: " + text + "\n";
    std::fputs(line.c_str(), stderr);
}

int UsageError(const std::string& text) {
    PrintHostMessage(text + "\nTry 'textfilecheck --help' for more information.");
    return EXIT_USAGE;
}

std::string Quoted(const NativeString& path) { return "'" + ToDisplay(path) + "'"; }

bool RefuseToReplace(const NativeString& path) {
    const FileState state = InspectFile(path);
    if (state.kind != FileKind::REGULAR || state.size == 0) return false;
    char start[RULE_LENGTH + 2];
    const long length = ReadFileStart(path, start, sizeof start);
    // A file the host cannot read is left to the library, which cannot open
    // it for writing either, or may.
    if (length < 0 || StartsWithRuleLine(start, length)) return false;
    PrintHostMessage(Quoted(path) + " exists and is not a report; use --force to replace it");
    return true;
}

void PrintFailureReason(const NativeString& input, const NativeString& report) {
    std::string reason = InputProblem(input);
    if (!reason.empty()) {
        PrintHostMessage(Quoted(input) + ": " + reason);
        return;
    }
    reason = ReportProblem(report, input);
    if (!reason.empty()) PrintHostMessage(Quoted(report) + ": " + reason);
}

int FinishStandardOutput(int status) {
    errno = 0;
    bool failed = std::fflush(stdout) != 0;
    int error = errno;
    failed = std::ferror(stdout) != 0 || failed;
    if (std::fclose(stdout) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    if (!failed) return status;
    PrintHostMessage(error != 0 ? "write error: " + ErrorText(error) : std::string("write error"));
    return EXIT_FAILED;
}

}  // namespace textfilecheck_cli
