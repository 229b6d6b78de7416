/*
 * Moves report bytes both ways: a text report is loaded whole into a ReadReport and parsed into
 * figures, and finished bytes go out to a file or to standard output. ScratchReport::Read loads
 * from its memory descriptor when it has one and otherwise goes through ReadBackReport; both end
 * in ParseReport, which must succeed before JsonReport has figures to work from. WriteOutputFile
 * sends bytes through a ReportTarget, which is finished only after WriteBytes has returned 0.
 */
#include "report_data.h"

#include <cerrno>
#include <cstdio>

#include "host_messages.h"
#include "report/report_json.h"
#include "report_target.h"

namespace textfilecheck_cli {

NativeString ReportSuffix(ReportFormat format) { return FromAscii(format == ReportFormat::JSON ? ".json" : ".report"); }

namespace {

// The figures of the text in report.text, which was read from path.
bool ParseReport(const NativeString& path, ReadReport& report) {
    // report.path ends up pointing into report.text, so the text must not be changed or freed
    // while the path is in use.
    if (!textfilecheck::ReadReportText(report.text.data(), report.text.size(), *report.figures, report.path)) {
        PrintHostMessage("cannot read back the report " + Quoted(path) + ": not a whole report");
        return false;
    }
    return true;
}

}  // namespace

// Text mode, as the library wrote it: on Windows each CR LF reads back as
// the LF that was written.
bool ReadBackReport(const NativeString& path, ReadReport& report) {
    errno = 0;
    std::FILE* file = OpenFile(path, "r");
    if (file == nullptr) {
        PrintHostMessage("cannot read back the report " + Quoted(path) + ": " + ErrorText(errno));
        return false;
    }
    report.text.clear();
    char buffer[16384];
    // fread returns 0 both at the end and on an error, so the loop cannot tell them apart; ferror
    // does, and has to be asked before fclose.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) report.text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        PrintHostMessage("cannot read back the report " + Quoted(path) + ": not a whole report");
        return false;
    }
    return ParseReport(path, report);
}

std::string JsonReport(const ReadReport& report, const std::string& inputPath) {
    std::string json;
    textfilecheck::AppendReportJson(json, *report.figures, inputPath.data(), inputPath.size());
    json += '\n';
    return json;
}

namespace {

// errno of writing bytes into the file at path, or 0.
int WriteBytes(const NativeString& path, const std::string& bytes, bool toStandardOutput) {
    // Cleared first so that a value left by an earlier call is not taken for the cause of a
    // failure here.
    errno = 0;
    std::FILE* file = toStandardOutput ? stdout : OpenFile(path, "wb");
    if (file == nullptr) return errno != 0 ? errno : EIO;
    if (toStandardOutput) SetBinaryMode(STANDARD_OUTPUT);
    bool failed = std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size();
    // The flush stands before the || so that it runs even after a short write. Buffered bytes may
    // fail only here, and standard output is not closed below.
    failed = std::fflush(file) != 0 || failed;
    int error = errno;
    // errno was saved above because fclose can change it. A close error counts only when nothing
    // failed earlier, so the earlier failure is the one returned.
    if (!toStandardOutput && std::fclose(file) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    // A failure that left errno at 0 becomes EIO, since callers take 0 to mean written.
    return failed ? (error != 0 ? error : EIO) : 0;
}

}  // namespace

bool WriteOutputFile(const NativeString& path, const std::string& bytes) {
    const bool toStandardOutput = path == FromAscii("-") || IsStandardOutputFile(path);
    if (toStandardOutput) {
        // A failure there is told by FinishStandardOutput.
        return WriteBytes(path, bytes, true) == 0;
    }
    ReportTarget target(path, false);
    // WrittenPath is a temporary file beside path or path itself. On an error the function returns
    // without Finish, so a file written aside is never renamed over path.
    const int error = WriteBytes(target.WrittenPath(), bytes, false);
    if (error != 0) {
        PrintHostMessage("cannot write " + Quoted(path) + ": " + ErrorText(error));
        return false;
    }
    return target.Finish();
}

int WriteNewReportFile(const NativeString& path, const std::string& bytes) {
    const int error = WriteNewFile(path, bytes);
    if (error != 0 && error != EEXIST) PrintHostMessage("cannot write " + Quoted(path) + ": " + ErrorText(error));
    return error;
}

ScratchReport::ScratchReport() {
    memory_ = MakeMemoryFile(memoryPath_);
    // file_ owns nothing in this case; Path() and Read() choose between the two by the sign of
    // memory_.
    if (memory_ >= 0) return;
    int error = 0;
    const NativeString path = MakeTemporaryFile(error);
    if (path.empty()) {
        PrintHostMessage("cannot create a temporary file for the report in " + Quoted(TemporaryFolder()) + ": " +
                         ErrorText(error));
        return;
    }
    file_.Own(path);
}

ScratchReport::~ScratchReport() {
    if (memory_ >= 0) CloseDescriptor(memory_);
}

bool ScratchReport::Read(ReadReport& report) const {
    if (memory_ < 0) return ReadBackReport(file_.Path(), report);
    const int error = ReadWholeFile(memory_, report.text);
    if (error != 0) {
        PrintHostMessage("cannot read back the report " + Quoted(memoryPath_) + ": " + ErrorText(error));
        return false;
    }
    return ParseReport(memoryPath_, report);
}

}  // namespace textfilecheck_cli
