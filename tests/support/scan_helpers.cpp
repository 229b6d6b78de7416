/*
 * Gives the tests one way to run a scan or a report on bytes held in memory. Input bytes go to a
 * temporary stream, are scanned into a fresh record, and the record is written as a report to a
 * second temporary stream and read back as a string. The forms without explicit settings take them
 * from TestScanSettings, so one environment variable moves them all to another scanner record. The
 * rest handles files: whole-file reads and writes that keep bytes as they are, a scratch folder
 * tied to an object's lifetime, and UTF-8 to UTF-16 conversion of paths.
 */
#include "support/scan_helpers.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

#include "report/report_writer.h"
#include "scan/scanner_table.h"
#include "scan/text_scanner.h"

#ifndef TEXTFILECHECK_GOLDEN_DIR
#error "TEXTFILECHECK_GOLDEN_DIR must name the folder of the golden reports"
#endif

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace textfilecheck {

// Stands in the namespace of Scanner because GoogleTest finds PrintTo by argument-dependent
// lookup; elsewhere it would print the bare pointer.
void PrintTo(const Scanner* scanner, std::ostream* os) { *os << scanner->name; }

}  // namespace textfilecheck

namespace textfilecheck::testing {

std::vector<const Scanner*> RunnableScannerList() {
    const Scanner* list[MAX_SCANNERS];
    const std::size_t count = RunnableScanners(list);
    return std::vector<const Scanner*>(list, list + count);
}

std::FILE* TemporaryStream() {
#ifdef _WIN32
    // The C library's tmpfile takes names that test programs running at the
    // same time can both pick (and on Windows itself a folder that may not be
    // writable). GetTempFileNameW creates a file of a name no one else has
    // in the temporary folder; "D" removes it again on close.
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    // GetTempPathW returns 0 on failure and the size it needs when the buffer is too small, hence
    // both tests. The unique number 0 makes GetTempFileNameW create the file, which reserves the
    // name.
    if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"tfc", 0, name) == 0) return nullptr;
    return _wfopen(name, L"w+bD");
#else
    return std::tmpfile();
#endif
}

void ScanStream(std::FILE* stream, TextStatistics& stats) {
    const auto workspace = std::make_unique<ScanWorkspace>();
    ScanText(stream, stats, *workspace);
}

void WriteReportOf(std::FILE* stream, const char* path, const TextStatistics& stats) {
    const auto workspace = std::make_unique<ListingWorkspace>();
    WriteReport(stream, path, stats, *workspace);
}

ScanSettings TestScanSettings() {
    ScanSettings settings = DefaultScanSettings();
    const char* name = std::getenv(SCANNER_VARIABLE);
    // An empty variable counts as unset and keeps the default scanner.
    if (name != nullptr && *name != '\0') {
        settings.scanner = FindScanner(name);
        // Throws instead of falling back, or a run meant for one record would pass while testing
        // another.
        if (settings.scanner == nullptr)
            throw std::runtime_error(std::string(SCANNER_VARIABLE) + "=" + name + ": no such record runs here");
    }
    return settings;
}

std::unique_ptr<TextStatistics> ScanBytes(const std::string& bytes) { return ScanBytesWith(bytes, TestScanSettings()); }

std::unique_ptr<TextStatistics> ScanBytesWith(const std::string& bytes, const ScanSettings& settings) {
    auto stats = std::make_unique<TextStatistics>();
    ResetStatistics(*stats);
    std::FILE* stream = TemporaryStream();
    if (stream == nullptr) throw std::runtime_error("no temporary stream");
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    // The C library requires a repositioning call between writing and reading an update stream; it
    // also puts the scan at the first byte.
    std::rewind(stream);
    const auto workspace = std::make_unique<ScanWorkspace>();
    ScanTextWith(stream, *stats, *workspace, settings);
    std::fclose(stream);
    return stats;
}

std::string ReportFor(const std::string& bytes, const char* path) {
    return ReportForWith(bytes, path, TestScanSettings());
}

std::string ReportForWith(const std::string& bytes, const char* path, const ScanSettings& settings) {
    return ReportOf(*ScanBytesWith(bytes, settings), path);
}

std::string ReportOf(const TextStatistics& stats, const char* path) {
    std::FILE* stream = TemporaryStream();
    if (stream == nullptr) throw std::runtime_error("no temporary stream");
    WriteReportOf(stream, path, stats);
    std::string report;
    // The position after the last write is the report's length in bytes, as the stream is binary
    // and was empty before.
    const long size = std::ftell(stream);
    report.resize(static_cast<std::size_t>(size));
    std::rewind(stream);
    const std::size_t got = std::fread(&report[0], 1, report.size(), stream);
    report.resize(got);
    std::fclose(stream);
    return report;
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string, with no error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Golden(const std::string& name) { return ReadFile(std::string(TEXTFILECHECK_GOLDEN_DIR) + "/" + name); }

std::string ReadReport(const std::string& path) {
    const std::string bytes = ReadFile(path);
#ifdef _WIN32
    std::string folded;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Drops only a CR that has an LF right after it: "a\r\nb" gives "a\nb", while a lone CR is
        // kept.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            throw std::runtime_error("line feed without carriage return in " + path);
        folded.push_back(bytes[i]);
    }
    return folded;
#else
    return bytes;
#endif
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this test also reports a missing
    // folder.
    if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
    // The overload with an error code does not throw; a failed query counts as no file.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

ScratchFolder::ScratchFolder() {
    std::random_device entropy;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        std::ostringstream name;
        name << "textfilecheck-test-" << std::hex << entropy() << entropy();
        const auto candidate = base / name.str();
        // Returns false when the folder already exists, so the loop draws another name and never
        // adopts a folder it did not create. Other failures throw, which ends the loop.
        if (std::filesystem::create_directory(candidate)) {
            root_ = candidate.string();
            return;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    // Takes an error code because a destructor must not throw; a folder that cannot be removed
    // stays behind.
    std::filesystem::remove_all(root_, error);
}

// Expects whole, well-formed UTF-8, since continuation bytes are not checked. The lead byte gives
// the length and the top bits, and each further byte adds six: E4 B8 AD gives 4, then 0x138, then
// 0x4E2D.
std::u16string Utf16(const std::string& utf8) {
    std::u16string result;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t code = lead;
        std::size_t size = 1;
        if (lead >= 0xF0) {
            code = lead & 0x07;
            size = 4;
        } else if (lead >= 0xE0) {
            code = lead & 0x0F;
            size = 3;
        } else if (lead >= 0xC0) {
            code = lead & 0x1F;
            size = 2;
        }
        for (std::size_t k = 1; k < size; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (code >= 0x10000) {
            // Splits the 20 bits left after the subtraction into two surrogates: 0x1F600 becomes
            // 0xF600, giving 0xD83D and 0xDE00.
            code -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code));
        }
        i += size;
    }
    return result;
}

}  // namespace textfilecheck::testing
