// Every scanner record this build holds and this processor runs, over the
// golden inputs and the random inputs of the differential generator,
// against the portable record: the same record and the same whole report,
// one pass by single bytes and by byte pairs, and in segments on threads.
// So a vector record that ships is run by the suite wherever the processor
// has its instructions, though a call would pick only the fastest.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "scan/scanner_table.h"
#include "scan/text_scanner.h"
#include "support/random_text.h"
#include "support/reference_scan.h"
#include "support/scan_helpers.h"

namespace textfilecheck {
namespace {

// The ways a scan can go with one record.
struct ScanWay {
    const char* name;
    unsigned threads;
    std::uint64_t pairsFrom;
};
constexpr ScanWay SCAN_WAYS[] = {
    {"one pass by single bytes", 1, UINT64_MAX},
    {"one pass by byte pairs", 1, 0},
    {"three segments on threads", 3, UINT64_MAX},
};

ScanSettings SettingsFor(const Scanner& scanner, const ScanWay& way) {
    ScanSettings settings = DefaultScanSettings();
    settings.scanner = &scanner;
    settings.threads = way.threads;
    settings.minimumSegment = 1;
    settings.chunkBytes = 1;  // the table filled line by line, the rest in small chunks
    settings.pairsFrom = way.pairsFrom;
    return settings;
}

std::string Listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

// bytes scanned by scanner in every way: each record equals the portable
// record's, and each report the portable report.
void ExpectSameAsPortable(const Scanner& scanner, const std::string& bytes, const char* path) {
    const Scanner& portable = *FindScanner("portable");
    for (const ScanWay& way : SCAN_WAYS) {
        const auto expected = testing::ScanBytesWith(bytes, SettingsFor(portable, way));
        const auto scanned = testing::ScanBytesWith(bytes, SettingsFor(scanner, way));
        EXPECT_TRUE(testing::DifferencesBetween(*scanned, *expected).empty())
            << scanner.name << ", " << way.name << ", on " << path << ":"
            << Listed(testing::DifferencesBetween(*scanned, *expected));
        EXPECT_EQ(testing::ReportOf(*scanned, path), testing::ReportOf(*expected, path))
            << scanner.name << ", " << way.name << ", on " << path;
    }
}

class EveryScanner : public ::testing::TestWithParam<const Scanner*> {};

// The golden inputs give their golden reports with every record.
TEST_P(EveryScanner, GivesTheGoldenReports) {
    std::string everyByte;
    for (int value = 0; value < 256; ++value) everyByte.push_back(static_cast<char>(value));
    struct GoldenCase {
        const char* path;
        std::string bytes;
        const char* report;
    };
    const GoldenCase cases[] = {
        {"tea.txt", testing::Golden("tea.txt"), "tea.report"},
        {"empty.txt", testing::Golden("empty.txt"), "empty.report"},
        {"every-byte.bin", everyByte, "every-byte.report"},
    };
    for (const GoldenCase& row : cases) {
        for (const ScanWay& way : SCAN_WAYS)
            EXPECT_EQ(testing::ReportForWith(row.bytes, row.path, SettingsFor(*GetParam(), way)),
                      testing::Golden(row.report))
                << GetParam()->name << ", " << way.name << ", on " << row.path;
        ExpectSameAsPortable(*GetParam(), row.bytes, row.path);
    }
}

// Random texts of every shape the differential tests draw, two seeds each.
TEST_P(EveryScanner, GivesThePortableRecordOnRandomInputs) {
    for (const testing::InputShape& shape : testing::DifferentialShapes())
        for (unsigned seed = 1; seed <= 2; ++seed)
            ExpectSameAsPortable(*GetParam(), testing::MakeInput(shape, seed), shape.name);
}

// The portable record is the plain rules' own figures, so that the records
// compared with it are held to those.
TEST(PortableScanner, GivesTheReferenceRecord) {
    const ScanWay way = SCAN_WAYS[0];
    for (const testing::InputShape& shape : testing::DifferentialShapes()) {
        const std::string bytes = testing::MakeInput(shape, 3);
        const auto reference = testing::ScanBytesByReference(bytes);
        const auto scanned = testing::ScanBytesWith(bytes, SettingsFor(*FindScanner("portable"), way));
        const std::vector<std::string> differences = testing::DifferencesFromReference(*scanned, *reference);
        EXPECT_TRUE(differences.empty()) << shape.name << ":" << Listed(differences);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, EveryScanner, ::testing::ValuesIn(testing::RunnableScannerList()),
                         [](const ::testing::TestParamInfo<const Scanner*>& info) {
                             return std::string(info.param->name);
                         });

}  // namespace
}  // namespace textfilecheck
