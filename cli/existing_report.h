// What an existing REPORT file is, read from its two ends: the host replaces
// a file without --force only when it is a whole report of ours.
#ifndef TEXTFILECHECK_CLI_EXISTING_REPORT_H
#define TEXTFILECHECK_CLI_EXISTING_REPORT_H

#include "host_platform.h"

namespace textfilecheck_cli {

enum class ExistingFile {
    REPLACEABLE,   // missing, empty, not a regular file, or a whole report
    NOT_A_REPORT,  // a regular file with other contents
    UNREADABLE,    // a regular file whose contents cannot be read: error says why
};

struct ExistingFileVerdict {
    ExistingFile kind;
    int error;  // errno for UNREADABLE
};

ExistingFileVerdict JudgeExistingFile(const NativeString& path);

}  // namespace textfilecheck_cli

#endif
