// Whether every scanner record and thread count gives the same report, byte
// for byte, on real text: each file's report by the portable record on one
// thread against the report of every record this processor runs, on 1 to 15
// threads, with segments of the default size and of 64 KiB (so that a file
// of a few MB is cut into many). For a corpus that the test suite cannot
// ship, such as the Brown corpus.
//
//   textfilecheck_record_agreement FILE...
//
// Prints one line per file; exit status 0 when every report agrees, 1 when
// one differs (each difference is named), 2 on a usage or read error.
#include <cstdio>
#include <string>
#include <vector>

#include "scan/parallel_scan.h"
#include "scan/scanner_table.h"
#include "scan/text_scanner.h"
#include "support/scan_helpers.h"

namespace {

using textfilecheck::Scanner;
using textfilecheck::ScanSettings;

// The first line at which two reports differ, from 1; 0 when they are equal.
std::size_t FirstDifferingLine(const std::string& a, const std::string& b) {
    if (a == b) return 0;
    std::size_t line = 1;
    for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
        if (a[i] == '\n') ++line;
    return line;
}

// Compares every record and thread count with the portable record on one
// thread for the bytes of one file; returns the number of differences.
int CompareFile(const char* path, const std::string& bytes) {
    const std::vector<const Scanner*> records = textfilecheck::testing::RunnableScannerList();
    ScanSettings reference = textfilecheck::DefaultScanSettings();
    reference.scanner = records.front();  // the portable record
    reference.threads = 1;
    const std::string expected = textfilecheck::testing::ReportForWith(bytes, path, reference);
    int differences = 0;
    int compared = 0;
    for (const Scanner* record : records) {
        for (const unsigned threads : {1u, 2u, 3u, 4u, 7u, 15u}) {
            for (const std::uint64_t segment : {textfilecheck::MINIMUM_SEGMENT_BYTES, std::uint64_t{64} << 10}) {
                ScanSettings settings = textfilecheck::DefaultScanSettings();
                settings.scanner = record;
                settings.threads = threads;
                settings.minimumSegment = segment;
                const std::string report = textfilecheck::testing::ReportForWith(bytes, path, settings);
                ++compared;
                const std::size_t line = FirstDifferingLine(expected, report);
                if (line == 0) continue;
                ++differences;
                std::printf("%s: %s on %u threads, segments of %llu bytes: differs from line %zu\n", path, record->name,
                            threads, static_cast<unsigned long long>(segment), line);
            }
        }
    }
    std::printf("%s: %zu bytes, %d reports (%zu records), %s\n", path, bytes.size(), compared, records.size(),
                differences == 0 ? "all equal to the portable record's on one thread" : "NOT all equal");
    return differences;
}

bool ReadWholeFile(const char* path, std::string& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: textfilecheck_record_agreement FILE...\n", stderr);
        return 2;
    }
    int differences = 0;
    for (int i = 1; i < argc; ++i) {
        std::string bytes;
        if (!ReadWholeFile(argv[i], bytes)) {
            std::fprintf(stderr, "textfilecheck_record_agreement: cannot read '%s'\n", argv[i]);
            return 2;
        }
        differences += CompareFile(argv[i], bytes);
    }
    return differences == 0 ? 0 : 1;
}
