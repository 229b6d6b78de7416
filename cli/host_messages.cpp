/*
 * Words the host's messages and finds out why an analysis could not work on its paths.
 * FailureReason probes the input first and then the report, and returns the first problem found,
 * so PrintFailureReason gives one reason at most. PrintHostMessage writes to standard error, and
 * UsageError, RefuseToReplace and FinishStandardOutput go through it too.
 */
#include "host_messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "command.h"
#include "existing_report.h"

namespace textfilecheck_cli {

namespace {

std::string PathTooLong() {
    return "path is longer than " + std::to_string(LIBRARY_PATH_LIMIT) + " " + LIBRARY_PATH_UNITS;
}

// The reason a path cannot be read as an input, or "".
std::string InputProblem(const NativeString& path) {
    // A path over the library's limit is refused even when the system itself could open it.
    if (LibraryPathLength(path) > LIBRARY_PATH_LIMIT) return PathTooLong();
    const FileState state = InspectFile(path);
    if (state.kind == FileKind::MISSING) return ErrorText(state.error != 0 ? state.error : ENOENT);
    if (state.kind == FileKind::DIRECTORY) return "Is a directory";
    const int error = ProbeReadable(path);
    return error != 0 ? ErrorText(error) : std::string();
}

// The reason a report cannot be written at path, or "".
std::string ReportProblem(const NativeString& path, const NativeString& input) {
    if (LibraryPathLength(path) > LIBRARY_PATH_LIMIT) return PathTooLong();
    const FileState state = InspectFile(path);
    if (state.kind == FileKind::DIRECTORY) return "Is a directory";
    if (state.kind == FileKind::MISSING) {
        // With no error recorded the file is simply absent, and what matters is whether its folder
        // lets a new one be made.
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

std::string Quoted(const NativeString& path) {
    // A control character, such as a newline in a file name, would break
    // the message's one line: shown as '?', as ls does.
    std::string shown = ToDisplay(path);
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        // The cast keeps bytes from 0x80 up, as in UTF-8 names, out of this test: where char is
        // signed they would be negative and turn into '?'.
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return "'" + shown + "'";
}

bool RefuseToReplace(const NativeString& path, std::string* reason) {
    const ExistingFileVerdict verdict = JudgeExistingFile(path);
    std::string message;
    if (verdict.kind == ExistingFile::NOT_A_REPORT) {
        message = Quoted(path) + " exists and is not a report; use --force to replace it";
    } else if (verdict.kind == ExistingFile::UNREADABLE) {
        message = Quoted(path) + " exists and cannot be read to tell whether it is a report (" +
                  ErrorText(verdict.error) + "); use --force to replace it";
    } else {
        return false;
    }
    PrintHostMessage(message);
    if (reason != nullptr) *reason = message;
    return true;
}

std::string FailureReason(const NativeString& input, const NativeString& report) {
    std::string reason = InputProblem(input);
    if (!reason.empty()) return Quoted(input) + ": " + reason;
    // An empty report means that only the input is to be checked.
    reason = report.empty() ? std::string() : ReportProblem(report, input);
    return reason.empty() ? std::string() : Quoted(report) + ": " + reason;
}

void PrintFailureReason(const NativeString& input, const NativeString& report) {
    const std::string reason = FailureReason(input, report);
    if (!reason.empty()) PrintHostMessage(reason);
}

int FinishStandardOutput(int status) {
    // Cleared so that an old errno is not taken for the reason of a failure below.
    errno = 0;
    bool failed = std::fflush(stdout) != 0;
    int error = errno;
    // The stream's error flag also catches a write that failed earlier, even when this flush
    // succeeds; errno may then be 0, which gives the plain message.
    failed = std::ferror(stdout) != 0 || failed;
    // Closing can fail where flushing did not; its errno counts only when nothing failed before,
    // so the first reason is the one shown.
    if (std::fclose(stdout) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    if (!failed) return status;
    PrintHostMessage(error != 0 ? "write error: " + ErrorText(error) : std::string("write error"));
    return EXIT_FAILED;
}

}  // namespace textfilecheck_cli
