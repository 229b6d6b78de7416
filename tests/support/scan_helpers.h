// Small helpers shared by the tests: scanning bytes held in memory, files in
// a per-test scratch folder, and whole-file reads.
#ifndef TEXTFILECHECK_TESTS_SCAN_HELPERS_H
#define TEXTFILECHECK_TESTS_SCAN_HELPERS_H

#include <cstdio>
#include <memory>
#include <string>

#include "text_statistics.h"

#include <ostream>
#include <vector>

namespace textfilecheck {
struct ScanSettings;
struct Scanner;

// A scanner record as the tests' names show it.
void PrintTo(const Scanner* scanner, std::ostream* os);
}  // namespace textfilecheck

namespace textfilecheck::testing {

// A new, empty temporary file open for update in binary mode, removed when
// closed; null when none can be made. Use it instead of std::tmpfile, whose
// names parallel test programs can share on Windows.
std::FILE* TemporaryStream();

// Scans stream into stats with a workspace of its own, as a call would.
void ScanStream(std::FILE* stream, TextStatistics& stats);

// Writes the report of a filled record with a listing workspace of its own.
void WriteReportOf(std::FILE* stream, const char* path, const TextStatistics& stats);

// The scan settings of the tests: the library's defaults, with the scanner
// record named by TEXTFILECHECK_SCANNER (portable, sse2, avx2 or neon) when
// that is set, so that the whole suite can run on one record. A name this
// build or processor does not run throws.
ScanSettings TestScanSettings();

// Every scanner record this build holds and this processor runs, the
// portable one first.
std::vector<const Scanner*> RunnableScannerList();

// Writes bytes to a temporary stream, resets a record and scans it, exactly as
// one run of the library would (with TestScanSettings).
std::unique_ptr<TextStatistics> ScanBytes(const std::string& bytes);
// The same with the scan's settings given.
std::unique_ptr<TextStatistics> ScanBytesWith(const std::string& bytes, const ScanSettings& settings);

// The whole report WriteReport gives for bytes, shown as coming from path.
std::string ReportFor(const std::string& bytes, const char* path = "input.txt");
// The same with the scan's settings given.
std::string ReportForWith(const std::string& bytes, const char* path, const ScanSettings& settings);
// The whole report of a filled record, shown as coming from path.
std::string ReportOf(const TextStatistics& stats, const char* path = "input.txt");

std::string ReadFile(const std::string& path);
// A file of tests/golden, by name: the inputs and their whole reports.
std::string Golden(const std::string& name);
// A report file written by the library, with Windows line endings folded:
// Windows text mode writes every LF as CR LF, so there each LF must follow a
// CR and the pair reads back as LF. Elsewhere the same as ReadFile.
std::string ReadReport(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// A fresh, empty folder for one test, removed again when it goes out of scope.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

// UTF-16 form of an ASCII or UTF-8 path, as a host would pass it.
std::u16string Utf16(const std::string& utf8);

}  // namespace textfilecheck::testing

#endif
