// Where the library writes one report. A regular file (or a new one) is
// written aside: the library writes a temporary file in REPORT's folder,
// which is renamed over REPORT, with REPORT's permissions, only when the
// analysis has succeeded, so that a failed or interrupted analysis leaves
// an earlier report as it was. Standard output gets a temporary file in the
// folder for temporary files, copied out afterwards. Devices, FIFOs, links,
// files of several links, and files in a folder where no temporary file can
// be made (or whose temporary name would be too long) are written in place.
#ifndef TEXTFILECHECK_CLI_REPORT_TARGET_H
#define TEXTFILECHECK_CLI_REPORT_TARGET_H

#include "host_platform.h"
#include "interrupt_cleanup.h"

namespace textfilecheck_cli {

class ReportTarget {
public:
    // Prints the reason when no temporary file for standard output can be made.
    ReportTarget(const NativeString& report, bool toStandardOutput);
    ReportTarget(const ReportTarget&) = delete;
    ReportTarget& operator=(const ReportTarget&) = delete;

    bool Ready() const { return !written_.empty(); }
    // True when the library writes a temporary file rather than REPORT.
    bool IsAside() const { return written_ != report_; }
    // The path to hand the library.
    const NativeString& WrittenPath() const { return written_; }
    // After a successful call: puts the report in place. Prints the reason
    // and returns false when that fails.
    bool Finish();

private:
    NativeString report_;
    NativeString written_;
    TemporaryFile temporary_;
    bool toStandardOutput_;
};

}  // namespace textfilecheck_cli

#endif
