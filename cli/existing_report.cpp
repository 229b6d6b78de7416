/*
 * Decides whether an existing file may be overwritten, from its state and its two ends, without
 * judging what lies between them.
 */
#include "existing_report.h"

#include <string>

#include "report/report_recognition.h"

namespace textfilecheck_cli {

ExistingFileVerdict JudgeExistingFile(const NativeString& path) {
    const FileState state = InspectFile(path);
    // Nothing is read for these, which leaves ReadFileEnds with files that were regular and not
    // empty when inspected.
    if (state.kind != FileKind::REGULAR || state.size == 0) return {ExistingFile::REPLACEABLE, 0};
    FileEnds ends;
    const int error = ReadFileEnds(path, textfilecheck::REPORT_RECOGNITION_BYTES, ends);
    if (error != 0) return {ExistingFile::UNREADABLE, error};
    if (ends.size == 0) return {ExistingFile::REPLACEABLE, 0};  // emptied since it was looked at
    return {textfilecheck::IsWholeReport(ends.head, ends.tail, ends.size) ? ExistingFile::REPLACEABLE
                                                                          : ExistingFile::NOT_A_REPORT,
            0};
}

}  // namespace textfilecheck_cli
