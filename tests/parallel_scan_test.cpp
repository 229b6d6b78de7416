// The scan of a file in segments on several threads against the one-pass
// scan of the same file, on inputs made to break the merge of the segments'
// word lists, also when threads fail to start; a file cut short while its
// segments are read; how many threads the environment allows; and that a
// call without TEXTFILECHECK_THREADS starts no thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread_start.h"
#include "scan/parallel_scan.h"
#include "scan/text_scanner.h"
#include "support/reference_scan.h"
#include "support/scan_helpers.h"
#include "textfilecheck/textfilecheck.h"

#if defined(__linux__)
#include <dirent.h>
#endif
#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace textfilecheck {
namespace {

// The ways a scan on threads may go: the table filled from the text's start
// (one line at a time, or in steps of 4 KiB) and the rest in chunks, or in
// two passes over segments, behind a start of one step or of nothing.
struct ThreadedWay {
    const char* name;
    std::uint64_t chunkBytes;
    std::uint64_t prefixLimit;
};

constexpr ThreadedWay IN_CHUNKS{"in chunks", 1, UINT64_MAX};
constexpr ThreadedWay IN_LARGER_CHUNKS{"in chunks of 4 KiB", 4096, UINT64_MAX};
constexpr ThreadedWay TWO_PASSES_AFTER_A_STEP{"in two passes after a step of 1000 bytes", 1000, 1};
constexpr ThreadedWay TWO_PASSES{"in two passes", 1, 0};
constexpr ThreadedWay THREADED_WAYS[] = {IN_CHUNKS, IN_LARGER_CHUNKS, TWO_PASSES_AFTER_A_STEP, TWO_PASSES};

// Settings for a scan on up to threads threads, so that small inputs are
// split as large ones are.
ScanSettings SegmentSettings(unsigned threads, const ThreadedWay& way = IN_CHUNKS) {
    ScanSettings settings = testing::TestScanSettings();
    settings.threads = threads;
    settings.minimumSegment = 1;
    settings.chunkBytes = way.chunkBytes;
    settings.prefixLimit = way.prefixLimit;
    return settings;
}

// A temporary file that holds bytes, read from its start.
std::FILE* FileHolding(const std::string& bytes) {
    std::FILE* stream = testing::TemporaryStream();
    if (stream == nullptr) throw std::runtime_error("no temporary stream");
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
    std::rewind(stream);
    return stream;
}

// Scans stream with settings into a new record; *read tells whether the
// scan read it all.
std::unique_ptr<TextStatistics> ScanStreamWith(std::FILE* stream, const ScanSettings& settings, bool* read) {
    auto stats = std::make_unique<TextStatistics>();
    std::unique_ptr<ScanWorkspace> workspace(new ScanWorkspace);
    *read = ScanTextWith(stream, *stats, *workspace, settings);
    return stats;
}

std::unique_ptr<TextStatistics> ScanWithSettings(const std::string& bytes, const ScanSettings& settings) {
    std::FILE* stream = FileHolding(bytes);
    bool read = false;
    auto stats = ScanStreamWith(stream, settings, &read);
    std::fclose(stream);
    if (!read) throw std::runtime_error("read error");
    return stats;
}

std::unique_ptr<TextStatistics> ScanWithThreads(const std::string& bytes, unsigned threads,
                                                const ThreadedWay& way = IN_CHUNKS) {
    return ScanWithSettings(bytes, SegmentSettings(threads, way));
}

using testing::ReportOf;

std::string Joined(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += "\n  " + line;
    return joined;
}

constexpr unsigned THREAD_COUNTS[] = {2, 3, 7, 16};

// Every thread count gives the one-pass record, and the one-pass record is
// the reference scan's.
void ExpectSameAsOnePass(const std::string& bytes) {
    const auto onePass = ScanWithThreads(bytes, 1);
    const auto reference = testing::ScanBytesByReference(bytes);
    const std::vector<std::string> fromReference = testing::DifferencesFromReference(*onePass, *reference);
    EXPECT_TRUE(fromReference.empty()) << "one pass against the reference:" << Joined(fromReference);
    for (const ThreadedWay& way : THREADED_WAYS) {
        for (const unsigned threads : THREAD_COUNTS) {
            const std::vector<std::string> differences =
                testing::DifferencesBetween(*ScanWithThreads(bytes, threads, way), *onePass);
            EXPECT_TRUE(differences.empty())
                << threads << " threads " << way.name << " against one pass:" << Joined(differences);
        }
    }
}

std::string Word(const char* stem, int number) { return stem + std::to_string(number); }

struct MergeCase {
    const char* name;
    std::string (*make)();
};

void PrintTo(const MergeCase& row, std::ostream* os) { *os << row.name; }

// More than 1000 distinct words, most of them first seen in later segments,
// and each segment repeating words of the ones before.
std::string ManyWordsFirstSeenLate() {
    std::string text;
    for (int line = 0; line < 3000; ++line) {
        text += Word("w", line) + " " + Word("w", line / 3) + " " + Word("w", line % 17) + ".\n";
        if (line % 500 == 0) text += "\n";
    }
    return text;
}

// Two segments, the second starting right after the newline at the middle of
// the file with the 1000th distinct word: the first segment lists 999, and
// the table must end with the second segment's first word.
std::string ThousandthWordAtSegmentStart() {
    std::string first;
    for (int word = 0; word < 999; ++word) first += Word("a", word) + "\n";
    std::string second = "thousandth\n";
    for (int word = 0; word < 400; ++word) second += Word("a", word % 999) + " " + Word("late", word) + "\n";
    const std::size_t middle = std::max(first.size(), second.size() + 1);
    first.resize(middle, '\n');
    second.resize(middle - 1, ' ');
    return first + "\n" + second;  // the newline at index middle, the size 2 * middle
}

// One line of 300 000 bytes in the middle: the segments that fall inside it
// hold no newline and are empty.
std::string SegmentsWithoutNewline() {
    std::string text = "before the long line\n";
    for (int word = 0; text.size() < 300000; ++word) text += Word("x", word % 1500) + " ";
    return text + "\nafter it\nand more words after it\n";
}

// The whole file one line without a newline at its end.
std::string OneLongLine() {
    std::string text;
    for (int word = 0; text.size() < 200000; ++word) text += Word("y", word * 7 % 2000) + (word % 5 ? " " : ", ");
    return text;
}

// NUL bytes right after the newlines near every boundary a split may pick.
std::string NulsNearSegmentStarts() {
    std::string text;
    for (int line = 0; line < 5000; ++line) {
        if (line % 7 == 0) text += std::string("\0", 1);
        text += Word("n", line % 1300) + " don't " + Word("n", line % 11);
        if (line % 13 == 0) text += std::string(" x\0y", 4);
        text += "\n";
    }
    return text;
}

// The table full after short lines, then a line of 200 000 bytes: the
// chunks that fall inside it hold no line start and are empty.
std::string LongLineAfterTheTableFills() {
    std::string text;
    for (int word = 0; word < 1500; ++word) text += Word("s", word) + (word % 6 ? " " : "\n");
    for (int word = 0; text.size() < 250000; ++word) text += Word("s", word % 1700) + " ";
    for (int line = 0; line < 300; ++line) text += Word("s", line * 13 % 1800) + " " + Word("t", line) + ".\n";
    return text;
}

// Words with bytes beyond ASCII in them, which the scan gathers byte by byte,
// more than 1000 of them distinct, and long words that run past the stored
// length.
std::string WordsWithOtherBytes() {
    std::string text;
    for (int line = 0; line < 2500; ++line) {
        text += Word("caf\xc3\xa9", line % 1200) + " na\xc3\xafve " + Word("r\xc3\xb4le", line / 2) + " ";
        if (line % 9 == 0)
            text += Word(
                "an\xe2\x80\x94"
                "extraordinarily-long-word",
                line);
        text += line % 4 ? " " : ".\n";
    }
    return text;
}

// Fewer bytes than threads, and a file of newlines only: most segments empty.
std::string TinyFile() { return "a b\n"; }
std::string NewlinesOnly() { return std::string(40, '\n'); }
std::string Empty() { return ""; }

// Random bytes biased towards newlines and NULs.
std::string RandomBytes() {
    std::mt19937 random(77);
    std::string text(150000, '\0');
    for (char& byte : text) {
        const unsigned roll = random() % 40;
        byte = roll == 0 ? '\n' : roll == 1 ? '\0' : roll < 8 ? ' ' : static_cast<char>('a' + random() % 26);
    }
    return text;
}

const MergeCase MERGE_CASES[] = {
    {"ManyWordsFirstSeenLate", ManyWordsFirstSeenLate},
    {"ThousandthWordAtSegmentStart", ThousandthWordAtSegmentStart},
    {"SegmentsWithoutNewline", SegmentsWithoutNewline},
    {"LongLineAfterTheTableFills", LongLineAfterTheTableFills},
    {"OneLongLine", OneLongLine},
    {"NulsNearSegmentStarts", NulsNearSegmentStarts},
    {"WordsWithOtherBytes", WordsWithOtherBytes},
    {"TinyFile", TinyFile},
    {"NewlinesOnly", NewlinesOnly},
    {"Empty", Empty},
    {"RandomBytes", RandomBytes},
};

class SegmentedScan : public ::testing::TestWithParam<MergeCase> {};

TEST_P(SegmentedScan, GivesTheOnePassRecord) { ExpectSameAsOnePass(GetParam().make()); }

INSTANTIATE_TEST_SUITE_P(Inputs, SegmentedScan, ::testing::ValuesIn(MERGE_CASES),
                         [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// The crafted case is what it says: the table's last word is the one the
// second segment starts with.
TEST(SegmentedScan, ThousandthWordIsTheSecondSegmentsFirst) {
    for (const ThreadedWay& way : THREADED_WAYS) {
        const auto stats = ScanWithThreads(ThousandthWordAtSegmentStart(), 2, way);
        ASSERT_EQ(stats->uniqueWords, WORD_TABLE_CAPACITY) << way.name;
        EXPECT_STREQ(stats->words[WORD_TABLE_CAPACITY - 1].text, "thousandth") << way.name;
        EXPECT_EQ(stats->words[WORD_TABLE_CAPACITY - 1].count, 1) << way.name;
    }
}

#if !defined(_WIN32)
// Threads that do not start: the first, some or all of them. The calling
// thread takes their segments, so every report is the one-thread report.
struct StartFailureCase {
    const char* name;
    std::uint64_t failing;  // bit k: start k fails
};

void PrintTo(const StartFailureCase& row, std::ostream* os) { *os << row.name; }

const StartFailureCase START_FAILURES[] = {
    {"TheFirst", 1},
    {"EveryOther", 0xAAAAAAAAAAAAAAAAu},
    {"AllButTheFirst", ~std::uint64_t{1}},
    {"All", FAIL_EVERY_START},
};

class FailedThreadStarts : public ::testing::TestWithParam<StartFailureCase> {};

TEST_P(FailedThreadStarts, GiveTheOneThreadReport) {
    for (const MergeCase& input : {MERGE_CASES[0], MERGE_CASES[1], MERGE_CASES[5], MERGE_CASES[6], MERGE_CASES[10]}) {
        const std::string bytes = input.make();
        const std::string oneThread = ReportOf(*ScanWithThreads(bytes, 1));
        for (const ThreadedWay& way : THREADED_WAYS) {
            for (const unsigned threads : THREAD_COUNTS) {
                ThreadStartFaults faults{GetParam().failing, 0};
                ScanSettings settings = SegmentSettings(threads, way);
                settings.threadStartFaults = &faults;
                const auto stats = ScanWithSettings(bytes, settings);
                EXPECT_EQ(ReportOf(*stats), oneThread) << input.name << " on " << threads << " threads " << way.name;
                // The faults were asked for every thread but the calling
                // one, in the first pass at least: each input fills the
                // table before its end.
                EXPECT_GE(faults.attempts, threads - 1) << input.name << " on " << threads << " threads " << way.name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, FailedThreadStarts, ::testing::ValuesIn(START_FAILURES),
                         [](const ::testing::TestParamInfo<StartFailureCase>& info) {
                             return std::string(info.param.name);
                         });

// A file that changes while its segments are read: the hook runs on the
// segment's thread before it reads, and cuts the file to newSize or, with
// a negative newSize, appends to it.
struct FileChange {
    const char* name;
    ScanPass pass;
    unsigned segment;  // the stretch's number in the pass
    long newSize;      // -1: 64 more bytes
};

// The way a pass is part of.
const ThreadedWay& WayOf(ScanPass pass) {
    return pass == FIRST_WORDS_PASS || pass == COUNT_AGAIN_PASS ? TWO_PASSES : IN_CHUNKS;
}

void PrintTo(const FileChange& row, std::ostream* os) { *os << row.name; }

struct ChangeHook {
    const FileChange* change;
    std::FILE* stream;
    std::atomic<int> done{0};
};

void ChangeFileBeforeSegment(void* context, unsigned pass, unsigned segment) {
    auto& hook = *static_cast<ChangeHook*>(context);
    if (pass != hook.change->pass || segment != hook.change->segment) return;
    const int descriptor = fileno(hook.stream);
    if (hook.change->newSize >= 0) {
        ASSERT_EQ(ftruncate(descriptor, hook.change->newSize), 0);
    } else {
        const std::string more(63, 'z');
        ASSERT_EQ(pwrite(descriptor, (more + "\n").data(), 64, lseek(descriptor, 0, SEEK_END)), 64);
    }
    ++hook.done;
}

// Scans bytes on threads with the change made at its moment; returns
// whether the scan read the file, and its record.
std::unique_ptr<TextStatistics> ScanWhileChanging(const std::string& bytes, unsigned threads, const FileChange& change,
                                                  bool* read) {
    ChangeHook hook;
    hook.change = &change;
    hook.stream = FileHolding(bytes);
    ScanSettings settings = SegmentSettings(threads, WayOf(change.pass));
    settings.beforeSegment = ChangeFileBeforeSegment;
    settings.hookContext = &hook;
    auto stats = ScanStreamWith(hook.stream, settings, read);
    std::fclose(hook.stream);
    EXPECT_EQ(hook.done, 1) << "the change was made once";
    return stats;
}

// ManyWordsFirstSeenLate fills the word table a third of the way in: in
// chunks, the start is counted one line at a time up to there; in two
// passes, the second of four segments fills its list and is counted again.
// Each change comes before a read on the same thread that must fail, or
// before the threads start.
const FileChange SHRINKS[] = {
    {"ToHalfBeforeTheSecondStepOfTheStart", TABLE_START_PASS, 1, -2},
    {"ByOneByteBeforeTheFirstStepOfTheStart", TABLE_START_PASS, 0, -3},
    {"ToNothingBeforeTheFirstChunk", CHUNK_PASS, 0, 0},
    {"ToHalfBeforeTheThirdSegment", FIRST_WORDS_PASS, 2, -2},
    {"ToNothingBeforeTheSecondSegment", FIRST_WORDS_PASS, 1, 0},
    {"ByOneByteBeforeTheLastSegment", FIRST_WORDS_PASS, 3, -3},
    {"ToHalfBeforeTheSecondPass", COUNT_AGAIN_PASS, 1, -2},
};

class ShrunkFile : public ::testing::TestWithParam<FileChange> {};

// A file that ends before the size it had when the scan began is a read
// error, not the figures of whatever each segment happened to read.
TEST_P(ShrunkFile, IsAReadError) {
    const std::string bytes = ManyWordsFirstSeenLate();
    FileChange change = GetParam();
    // -2: half the file; -3: one byte less.
    if (change.newSize == -2) change.newSize = static_cast<long>(bytes.size() / 2);
    if (change.newSize == -3) change.newSize = static_cast<long>(bytes.size() - 1);
    bool read = true;
    ScanWhileChanging(bytes, 4, change, &read);
    EXPECT_FALSE(read);
}

INSTANTIATE_TEST_SUITE_P(Changes, ShrunkFile, ::testing::ValuesIn(SHRINKS),
                         [](const ::testing::TestParamInfo<FileChange>& info) { return std::string(info.param.name); });

// Bytes added while the segments are read are not read, as a single pass
// that has already reached the end would not read them.
TEST(GrownFile, GivesTheReportOfItsSizeWhenTheScanBegan) {
    const std::string bytes = ManyWordsFirstSeenLate();
    const std::string oneThread = ReportOf(*ScanWithThreads(bytes, 1));
    for (const FileChange& change : {FileChange{"BeforeTheSecondStepOfTheStart", TABLE_START_PASS, 1, -1},
                                     FileChange{"BeforeTheSecondChunk", CHUNK_PASS, 1, -1},
                                     FileChange{"BeforeTheSecondSegment", FIRST_WORDS_PASS, 1, -1},
                                     FileChange{"BeforeTheSecondPass", COUNT_AGAIN_PASS, 1, -1}}) {
        bool read = false;
        const auto stats = ScanWhileChanging(bytes, 4, change, &read);
        EXPECT_TRUE(read) << change.name;
        EXPECT_EQ(ReportOf(*stats), oneThread) << change.name;
    }
}
#endif

struct CapCase {
    const char* value;
    unsigned cap;
};

TEST(ThreadCap, FromTheVariablesValue) {
    // clang-format off
    const CapCase cases[] = {
        {nullptr, 1}, {"", 1}, {"1", 1}, {"2", 2}, {"16", 16}, {"auto", 12},
        {"0", 1}, {"-4", 1}, {"4x", 1}, {" 4", 1}, {"AUTO", 1}, {"many", 1},
        {"99999999999999999999", 32},  // as many as the scan ever uses
    };
    // clang-format on
    for (const CapCase& row : cases)
        EXPECT_EQ(ThreadCap(row.value, 12), row.cap) << (row.value ? row.value : "(unset)");
    EXPECT_EQ(ThreadCap("auto", 0), 1u);
}

// "auto" asks for every processor, which the scan counts only for a file
// large enough for two threads, and never more than 32.
TEST(ThreadsFor, EveryProcessorOnlyForLargeFiles) {
    EXPECT_EQ(ThreadCap("auto", EVERY_PROCESSOR), EVERY_PROCESSOR);
    EXPECT_EQ(ThreadsFor(2 * MINIMUM_SEGMENT_BYTES - 1, EVERY_PROCESSOR, MINIMUM_SEGMENT_BYTES), 1u);
    const unsigned many = ThreadsFor(1000 * MINIMUM_SEGMENT_BYTES, EVERY_PROCESSOR, MINIMUM_SEGMENT_BYTES);
    EXPECT_GE(many, 1u);
    EXPECT_LE(many, 32u);
    EXPECT_LE(ThreadsFor(3 * MINIMUM_SEGMENT_BYTES, EVERY_PROCESSOR, MINIMUM_SEGMENT_BYTES), 3u);
}

TEST(ThreadsFor, OneForSmallFilesMoreForLargeOnes) {
    EXPECT_EQ(ThreadsFor(0, 15, MINIMUM_SEGMENT_BYTES), 1u);
    EXPECT_EQ(ThreadsFor(2 * MINIMUM_SEGMENT_BYTES - 1, 15, MINIMUM_SEGMENT_BYTES), 1u);
    EXPECT_EQ(ThreadsFor(2 * MINIMUM_SEGMENT_BYTES, 15, MINIMUM_SEGMENT_BYTES), 2u);
    EXPECT_EQ(ThreadsFor(100 * MINIMUM_SEGMENT_BYTES, 15, MINIMUM_SEGMENT_BYTES), 15u);
    EXPECT_EQ(ThreadsFor(100 * MINIMUM_SEGMENT_BYTES, 1, MINIMUM_SEGMENT_BYTES), 1u);
}

struct ChunkCase {
    std::uint64_t bytes;
    unsigned threads;
    std::uint64_t least;
};

// The chunks cover the stretch in order, each starting where the one before
// ends; the large ones come first, and the small ones take the stretch's
// last large chunk per thread, so that the threads' last chunks are short.
TEST(PlanChunks, CoversTheStretchWithTheSmallChunksLast) {
    // clang-format off
    const ChunkCase cases[] = {
        {1000000000, 15, MINIMUM_CHUNK_BYTES}, {104969628, 15, MINIMUM_CHUNK_BYTES},
        {4 * MINIMUM_SEGMENT_BYTES, 4, MINIMUM_CHUNK_BYTES}, {150000, 16, 1}, {150000, 7, 4096},
        {40, 16, 1}, {1, 2, 1}, {5000, 3, UINT64_MAX}, {UINT64_MAX / 2, 32, MINIMUM_CHUNK_BYTES},
    };
    // clang-format on
    for (const ChunkCase& row : cases) {
        SCOPED_TRACE(::testing::Message() << row.bytes << " bytes, " << row.threads << " threads");
        const ChunkPlan plan = PlanChunks(row.bytes, row.threads, row.least);
        ASSERT_GT(plan.count, 0u);
        EXPECT_EQ(ChunkOffset(plan, 0), 0u);
        EXPECT_EQ(ChunkOffset(plan, plan.count), row.bytes);
        EXPECT_LE(plan.largeBytes, std::max(row.least, MAXIMUM_CHUNK_BYTES));
        EXPECT_GE(plan.smallBytes, std::min(row.least, row.bytes));
        EXPECT_LE(plan.smallBytes, plan.largeBytes);
        if (row.bytes / MAXIMUM_CHUNK_BYTES > row.threads * CHUNKS_PER_THREAD && row.least <= MAXIMUM_CHUNK_BYTES) {
            EXPECT_EQ(plan.smallBytes, MAXIMUM_CHUNK_BYTES / TAIL_CHUNK_DIVISOR);
        }
        // The bytes in small chunks: at least one large chunk per thread
        // (or all of them), and less than one large chunk more.
        const std::uint64_t smallPart = row.bytes - ChunkOffset(plan, plan.largeCount);
        const std::uint64_t perThread = std::min(plan.largeBytes, row.bytes);
        const std::uint64_t tail = std::min<std::uint64_t>(row.bytes, row.threads * perThread);
        EXPECT_GE(smallPart, tail);
        EXPECT_LT(smallPart - tail, std::max<std::uint64_t>(1, perThread));
        if (plan.count > 1000000) continue;  // the size of each chunk, where they can be listed
        for (std::uint64_t chunk = 0; chunk < plan.count; ++chunk) {
            const std::uint64_t size = ChunkOffset(plan, chunk + 1) - ChunkOffset(plan, chunk);
            ASSERT_GT(size, 0u) << "chunk " << chunk;
            if (chunk < plan.largeCount) {
                ASSERT_EQ(size, plan.largeBytes) << "chunk " << chunk;
            } else {
                ASSERT_LE(size, plan.smallBytes) << "chunk " << chunk;
            }
        }
    }
}

#if defined(__linux__)

unsigned TasksOfThisProcess() {
    unsigned tasks = 0;
    if (DIR* folder = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.') ++tasks;
        closedir(folder);
    }
    return tasks;
}

// The most tasks this process had while one call analysed a file large
// enough for many segments, with the variable as given (null: unset).
unsigned MostTasksDuringCall(const char* threads) {
    testing::ScratchFolder folder;
    std::string text;
    for (int line = 0; text.size() < 3 * MINIMUM_SEGMENT_BYTES + 1000; ++line)
        text += "Line " + std::to_string(line) + " has some words, and more words than that.\n";
    testing::WriteFile(folder.Path("input.txt"), text);
    if (threads != nullptr) setenv(THREADS_VARIABLE, threads, 1);
    else unsetenv(THREADS_VARIABLE);

    std::atomic<bool> done{false};
    std::atomic<bool> watching{false};
    std::atomic<unsigned> most{0};
    std::thread watcher([&] {
        do {
            most = std::max(most.load(), TasksOfThisProcess());
            watching = true;
        } while (!done);
    });
    // The watcher counts at least once before the call, so that on a busy
    // machine, where it may not run before the call ends, most is not left
    // at 0 below before.
    while (!watching) std::this_thread::yield();
    const unsigned before = TasksOfThisProcess();  // this thread and the watcher, and any of the runtime's
    ::testing::internal::CaptureStdout();
    const auto input = testing::Utf16(folder.Path("input.txt"));
    const auto report = testing::Utf16(folder.Path("report.txt"));
    const std::int32_t result = TextFileCheck(input.c_str(), report.c_str());
    ::testing::internal::GetCapturedStdout();
    done = true;
    watcher.join();
    unsetenv(THREADS_VARIABLE);
    EXPECT_EQ(result, TEXTFILECHECK_RESULT_SUCCESS);
    return most > before ? most - before : 0;
}

TEST(CallThreads, NoneStartedWithoutTheVariable) { EXPECT_EQ(MostTasksDuringCall(nullptr), 0u); }

TEST(CallThreads, NoneStartedWithACapOfOne) { EXPECT_EQ(MostTasksDuringCall("1"), 0u); }

// The watcher sees the threads of a call that may have them, so the two
// tests above could fail. The segment threads live for a few milliseconds:
// on a busy machine the watcher may not run while they do, so the call is
// watched up to ten times.
TEST(CallThreads, StartedWhenTheVariableAllowsThem) {
    unsigned most = 0;
    for (int call = 0; call < 10 && most == 0; ++call) most = MostTasksDuringCall("3");
    EXPECT_GT(most, 0u);
}

#endif

}  // namespace
}  // namespace textfilecheck
