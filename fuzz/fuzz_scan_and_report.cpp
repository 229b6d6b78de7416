// libFuzzer target: arbitrary bytes through the whole analysis, scan and
// report, as one run of TextFileCheck does it but on memory streams. After
// every input it checks that the pieces are those fgets(buffer, 80, stream)
// delivers, that the record equals the reference scan's
// (tests/support/reference_scan.h), that of every scanner record this
// processor runs, that of the scan in segments on several threads (with a
// record chosen by the input's size) and that of the scan that counts by
// byte pairs, and satisfies its identities, and that the report has its
// fixed frame; the first input that breaks any of it aborts
// the run, and libFuzzer keeps it as a crash file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "report/report_writer.h"
#include "scan/piece_reader.h"
#include "scan/text_scanner.h"
#include "support/finished_scan_checks.h"
#include "support/reference_scan.h"
#include "support/scan_helpers.h"
#include "text_statistics.h"

namespace {

using textfilecheck::LINE_BUFFER_SIZE;

[[noreturn]] void Fail(std::size_t size, const std::vector<std::string>& violations) {
    std::fprintf(stderr, "textfilecheck fuzz: an input of %zu bytes breaks:\n", size);
    for (const std::string& violation : violations) std::fprintf(stderr, "  %s\n", violation.c_str());
    std::abort();
}

// A read-only stream over the input. fmemopen needs a writable buffer and
// at least one byte of it, so the bytes are copied and an empty input gets
// a stream that is at its end from the start.
struct InputStream {
    explicit InputStream(const std::vector<char>& bytes)
        : copy(bytes.empty() ? std::vector<char>(1) : bytes), stream(fmemopen(copy.data(), copy.size(), "r")) {
        if (stream == nullptr) std::abort();
        if (bytes.empty()) std::fgetc(stream);  // moves to the end: the one padding byte is never read
    }
    ~InputStream() { std::fclose(stream); }
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    std::vector<char> copy;
    std::FILE* stream;
};

// The library's reader against fgets on a second stream over the same
// bytes: the same pieces, byte for byte, and the same end.
void CheckPiecesMatchFgets(const std::vector<char>& bytes) {
    InputStream ours(bytes);
    InputStream theirs(bytes);
    const std::vector<std::string> pieces = textfilecheck::testing::PiecesOfReader(ours.stream, false);
    char line[LINE_BUFFER_SIZE];
    for (std::size_t piece = 0;; ++piece) {
        const long before = std::ftell(theirs.stream);
        const bool got = std::fgets(line, static_cast<int>(LINE_BUFFER_SIZE), theirs.stream) != nullptr;
        if (!got) {
            if (piece != pieces.size())
                Fail(bytes.size(), {"a piece after fgets reached the end, piece " + std::to_string(piece)});
            return;
        }
        const auto expected = static_cast<std::size_t>(std::ftell(theirs.stream) - before);
        if (piece == pieces.size())
            Fail(bytes.size(), {"the reader ended before fgets, piece " + std::to_string(piece)});
        if (pieces[piece].size() != expected || std::memcmp(pieces[piece].data(), line, expected) != 0)
            Fail(bytes.size(), {"piece " + std::to_string(piece) + " differs from fgets: " +
                                std::to_string(pieces[piece].size()) + " bytes, fgets " + std::to_string(expected)});
    }
}

// The scanner against the reference scan of the same bytes.
void CheckScanMatchesReference(const std::vector<char>& bytes, const textfilecheck::TextStatistics& stats) {
    InputStream input(bytes);
    const auto reference = textfilecheck::testing::ScanByReference(input.stream);
    const std::vector<std::string> differences = textfilecheck::testing::DifferencesFromReference(stats, *reference);
    if (!differences.empty()) Fail(bytes.size(), differences);
}

// The same bytes scanned again from a file with other settings, against
// the record of the first one-pass scan.
void CheckScanWithSettingsMatches(const std::vector<char>& bytes, const textfilecheck::ScanSettings& settings,
                                  const textfilecheck::TextStatistics& onePass) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fflush(file);
    std::rewind(file);
    auto stats = std::make_unique<textfilecheck::TextStatistics>();
    const std::unique_ptr<textfilecheck::ScanWorkspace> workspace(new textfilecheck::ScanWorkspace);
    if (!textfilecheck::ScanTextWith(file, *stats, *workspace, settings)) std::abort();
    std::fclose(file);
    const std::vector<std::string> differences = textfilecheck::testing::DifferencesBetween(*stats, onePass);
    if (!differences.empty()) Fail(bytes.size(), differences);
}

// In one pass with each scanner record this processor runs, from the
// portable one to the fastest.
void CheckEveryRecordMatches(const std::vector<char>& bytes, const textfilecheck::TextStatistics& onePass) {
    for (const textfilecheck::Scanner* record : textfilecheck::testing::RunnableScannerList()) {
        textfilecheck::ScanSettings settings = textfilecheck::DefaultScanSettings();
        settings.threads = 1;
        settings.scanner = record;
        CheckScanWithSettingsMatches(bytes, settings, onePass);
    }
}

// On several threads (2 to 7, shares of any size): the table filled from
// the start in steps of 1 to 97 bytes and the rest in chunks, or for every
// third size in two passes over segments; each size takes the scanner
// record at its place in turn.
void CheckSegmentedScanMatches(const std::vector<char>& bytes, const textfilecheck::TextStatistics& onePass) {
    textfilecheck::ScanSettings settings = textfilecheck::DefaultScanSettings();
    const std::vector<const textfilecheck::Scanner*> records = textfilecheck::testing::RunnableScannerList();
    settings.scanner = records[bytes.size() % records.size()];
    settings.threads = static_cast<unsigned>(2 + bytes.size() % 6);
    settings.minimumSegment = 1;
    settings.chunkBytes = 1 + bytes.size() % 97;
    if (bytes.size() % 3 == 0) settings.prefixLimit = 0;
    CheckScanWithSettingsMatches(bytes, settings, onePass);
}

// In one pass with the histogram counted by byte pairs from the first block
// on, the pair table folded before every block for inputs of odd length.
void CheckPairScanMatches(const std::vector<char>& bytes, const textfilecheck::TextStatistics& onePass) {
    textfilecheck::ScanSettings settings = textfilecheck::DefaultScanSettings();
    settings.threads = 1;
    settings.pairsFrom = 0;
    settings.pairsBeforeFold = bytes.size() % 2 == 1 ? 0 : UINT64_MAX;
    CheckScanWithSettingsMatches(bytes, settings, onePass);
}

std::string Report(const textfilecheck::TextStatistics& stats) {
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* stream = open_memstream(&text, &length);
    if (stream == nullptr) std::abort();
    const auto workspace = std::make_unique<textfilecheck::ListingWorkspace>();
    textfilecheck::WriteReport(stream, "fuzz-input.txt", stats, *workspace);
    std::fclose(stream);
    std::string report(text, length);
    std::free(text);
    return report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<char> bytes(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    CheckPiecesMatchFgets(bytes);

    auto stats = std::make_unique<textfilecheck::TextStatistics>();
    textfilecheck::ResetStatistics(*stats);
    {
        InputStream input(bytes);
        // Not value-initialised: the scanner sets up what it uses.
        const std::unique_ptr<textfilecheck::ScanWorkspace> workspace(new textfilecheck::ScanWorkspace);
        if (!textfilecheck::ScanText(input.stream, *stats, *workspace) || std::ferror(input.stream)) std::abort();
    }
    CheckScanMatchesReference(bytes, *stats);
    CheckEveryRecordMatches(bytes, *stats);
    CheckSegmentedScanMatches(bytes, *stats);
    CheckPairScanMatches(bytes, *stats);
    const std::vector<std::string> record = textfilecheck::testing::FinishedRecordViolations(*stats, size);
    if (!record.empty()) Fail(size, record);
    const std::vector<std::string> frame = textfilecheck::testing::ReportFrameViolations(Report(*stats), *stats);
    if (!frame.empty()) Fail(size, frame);
    return 0;
}
