/*
 * Chooses the path a report is written to and later moves it into place. The constructor settles
 * written_: a temporary file for standard output, one beside the report, or the report itself.
 * Finish, called after a successful write, renames only a file beside the report.
 */
#include "report_target.h"

#include "host_messages.h"

namespace textfilecheck_cli {

ReportTarget::ReportTarget(const NativeString& report, bool toStandardOutput)
    : report_(report), toStandardOutput_(toStandardOutput) {
    if (toStandardOutput) {
        int error = 0;
        const NativeString temporary = MakeTemporaryFile(error);
        if (temporary.empty()) {
            PrintHostMessage("cannot create a temporary file for the report in " + Quoted(TemporaryFolder()) + ": " +
                             ErrorText(error));
            return;
        }
        temporary_.Own(temporary);
        written_ = temporary;
        return;
    }
    // Set before the checks, so that each early return below leaves written_ equal to report_ and
    // the report is written in place.
    written_ = report;
    // A path the library cannot take is left to it to refuse.
    if (LibraryPathLength(report) > LIBRARY_PATH_LIMIT || !CanReplaceByRename(report)) return;
    const NativeString temporary = MakeTemporaryFileBeside(report);
    if (temporary.empty()) return;  // the library writes REPORT itself, and says why if it cannot
    temporary_.Own(temporary);
    written_ = temporary;
}

bool ReportTarget::Finish() {
    // Standard output needs its own test: its temporary file also differs from report_, but is
    // copied out by the caller, not renamed.
    if (toStandardOutput_ || !IsAside()) return true;
    const int error = RenameOver(written_, report_);
    if (error != 0) {
        PrintHostMessage("cannot put the new report in place of " + Quoted(report_) + ": " + ErrorText(error));
        return false;
    }
    temporary_.Keep();
    return true;
}

}  // namespace textfilecheck_cli
