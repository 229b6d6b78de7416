#include "scan/parallel_scan.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <system_error>
#include <thread>

#include "scan/finish_scan.h"
#include "scan/scan_blocks.h"
#include "scan/word_sink.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace textfilecheck {

namespace {

constexpr unsigned MAX_THREADS = 32;

// Windows scans in one pass (see ScanInSegments): what follows is for the
// other systems.
#if !defined(_WIN32)
// The first pass's index only has to tell a segment's first distinct words
// apart: at most half full, it is small enough for one per thread.
constexpr int FIRST_PASS_INDEX_BITS = 11;
static_assert((std::size_t{1} << FIRST_PASS_INDEX_BITS) >= 2 * WORD_TABLE_CAPACITY, "at most half full");

struct Segment {
    std::uint64_t begin;
    std::uint64_t end;
};

// What one segment's scan works in: a heap block of its own, so that the
// stack of its thread holds nothing large. Segment 0 runs on the calling
// thread; the call's workspace holds the merged table and counts.
struct WorkerBlock {
    PieceReader reader;
    BlockScratch scratch;
    ScanCounts counts;
    WordList list;  // the first pass's list, then the second pass's counts
    std::uint16_t firstPassIndex[std::size_t{1} << FIRST_PASS_INDEX_BITS];
};

struct SegmentJob {
    int descriptor;
    Segment segment;
    WorkerBlock* block;
    const WordIndex* table;        // the second pass's fixed index
    const ListedText* tableTexts;  // and the texts of its list
    const Scanner* scanner;
    bool whole;  // the first pass read the segment to its end
    bool failed;
};

// The segments count their histograms by single bytes: a byte-pair table
// (byte_histogram.h) for each thread would add 256 KiB to the resident size
// per thread, for a scan that is already many times faster than one pass.
//
// The first pass: counts the segment as a single pass would, listing its
// first distinct words, and stops once its list is full.
void ListFirstWords(SegmentJob& job) {
    WorkerBlock& block = *job.block;
    StartRangeReader(block.reader, job.descriptor, job.segment.begin, job.segment.end);
    ResetCounts(block.counts);
    const WordIndex index{block.firstPassIndex, FIRST_PASS_INDEX_BITS};
    ClearWordTable(index, block.list);
    job.whole = ScanBlocks(block.reader, block.scratch, block.counts,
                           WordSink{WordMode::FirstWords, index, &block.list, nullptr, nullptr}, SINGLE_BYTES_ONLY,
                           *job.scanner);
    job.failed = block.reader.failed;
}

// The second pass: counts the segment again with the table fixed, each
// word's count into the list's counts at the word's place in the table.
void CountWithTable(SegmentJob& job) {
    WorkerBlock& block = *job.block;
    StartRangeReader(block.reader, job.descriptor, job.segment.begin, job.segment.end);
    ResetCounts(block.counts);
    std::memset(block.list.counts, 0, sizeof block.list.counts);
    ScanBlocks(block.reader, block.scratch, block.counts,
               WordSink{WordMode::Count, *job.table, nullptr, block.list.counts, job.tableTexts}, SINGLE_BYTES_ONLY,
               *job.scanner);
    job.failed = block.reader.failed;
}

// Runs work on every job, the first on this thread and each other one on a
// thread of its own. A thread that does not start has its job run here
// afterwards: fewer threads, never a job left out. Every thread is joined
// before this returns.
void RunJobs(SegmentJob* const* jobs, unsigned count, void (*work)(SegmentJob&)) {
    if (count == 0) return;
    std::thread threads[MAX_THREADS];
    bool started[MAX_THREADS] = {};
    for (unsigned job = 1; job < count; ++job) {
        try {
            threads[job] = std::thread(work, std::ref(*jobs[job]));
            started[job] = true;
        } catch (const std::system_error&) {
            started[job] = false;
        }
    }
    work(*jobs[0]);
    for (unsigned job = 1; job < count; ++job) {
        if (started[job]) threads[job].join();
        else work(*jobs[job]);
    }
}

// The position behind the first newline at or after from, or end if there
// is none before it.
bool NextLineStart(int descriptor, std::uint64_t from, std::uint64_t end, unsigned char* buffer, std::size_t size,
                   std::uint64_t* start) {
    while (from < end) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, end - from));
        const ssize_t got = pread(descriptor, buffer, wanted, static_cast<off_t>(from));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0 ? (*start = end, true) : false;
        const void* newline = std::memchr(buffer, '\n', static_cast<std::size_t>(got));
        if (newline != nullptr) {
            *start = from + static_cast<std::uint64_t>(static_cast<const unsigned char*>(newline) - buffer) + 1;
            return true;
        }
        from += static_cast<std::uint64_t>(got);
    }
    *start = end;
    return true;
}

// Splits begin to end into count segments of about equal size, each but
// the first starting right after a newline; some may be empty.
bool Split(int descriptor, std::uint64_t begin, std::uint64_t end, unsigned count, Segment* segments,
           unsigned char* buffer, std::size_t size) {
    std::uint64_t start = begin;
    for (unsigned segment = 0; segment < count; ++segment) {
        std::uint64_t next = end;
        if (segment + 1 < count) {
            const std::uint64_t nominal = begin + (end - begin) / count * (segment + 1);
            if (!NextLineStart(descriptor, std::max(nominal, start), end, buffer, size, &next)) return false;
        }
        segments[segment] = {start, next};
        start = next;
    }
    return true;
}

#endif

}  // namespace

unsigned ThreadCap(const char* value, unsigned processors) {
    if (value == nullptr) return 1;
    if (std::strcmp(value, "auto") == 0) return std::max(1u, processors);
    if (*value < '1' || *value > '9') return 1;
    unsigned long cap = 0;
    for (const char* digit = value; *digit != '\0'; ++digit) {
        if (*digit < '0' || *digit > '9') return 1;
        cap = std::min<unsigned long>(cap * 10 + static_cast<unsigned long>(*digit - '0'), MAX_THREADS);
    }
    return static_cast<unsigned>(cap);
}

unsigned ThreadCapFromEnvironment() {
    const char* value = std::getenv(THREADS_VARIABLE);
#if defined(_WIN32)
    const unsigned processors = std::thread::hardware_concurrency();
#else
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    const unsigned processors = online > 0 ? static_cast<unsigned>(online) : 1u;
#endif
    return ThreadCap(value, processors);
}

unsigned ThreadsFor(std::uint64_t size, unsigned cap, std::uint64_t minimumSegment) {
    const std::uint64_t segments = minimumSegment == 0 ? cap : size / minimumSegment;
    return static_cast<unsigned>(std::max<std::uint64_t>(1, std::min<std::uint64_t>({segments, cap, MAX_THREADS})));
}

bool ScanInSegments(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace, unsigned threads,
                    std::uint64_t minimumSegment, const Scanner& scanner, bool* readFailed) {
    *readFailed = false;
#if defined(_WIN32)
    // Windows reads text files in text mode, which turns CR LF into LF: the
    // bytes of the file are not the bytes of the stream. One pass there.
    (void)input, (void)stats, (void)workspace, (void)threads, (void)minimumSegment, (void)scanner;
    return false;
#else
    const int descriptor = fileno(input);
    struct stat status;
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    const off_t position = ftello(input);
    if (position < 0 || status.st_size < position) return false;
    const auto begin = static_cast<std::uint64_t>(position);
    const auto end = static_cast<std::uint64_t>(status.st_size);
    unsigned count = ThreadsFor(end - begin, threads, minimumSegment);
    if (count < 2) return false;

    Segment segments[MAX_THREADS];
    if (!Split(descriptor, begin, end, count, segments, workspace.reader.buffer, READ_BLOCK_SIZE)) {
        *readFailed = true;
        return true;
    }

    // Each segment works in a heap block of its own, segment 0 on this
    // thread. A block that cannot be had leaves its bytes to the segment
    // before it.
    WorkerBlock* blocks[MAX_THREADS] = {};
    SegmentJob jobs[MAX_THREADS];
    SegmentJob* running[MAX_THREADS];
    unsigned used = 0;
    for (unsigned segment = 0; segment < count; ++segment) {
        blocks[used] = new (std::nothrow) WorkerBlock;
        if (blocks[used] == nullptr) {
            if (used == 0) return false;
            jobs[used - 1].segment.end = segments[count - 1].end;
            break;
        }
        jobs[used] = SegmentJob{descriptor, segments[segment], blocks[used], nullptr, nullptr, &scanner, false, false};
        running[used] = &jobs[used];
        ++used;
    }
    count = used;

    RunJobs(running, count, ListFirstWords);
    for (unsigned job = 0; job < count; ++job) *readFailed |= jobs[job].failed;

    const WordIndex table{workspace.index, WORD_INDEX_BITS};
    ClearWordTable(table, workspace.list);
    ResetCounts(workspace.counts);
    if (!*readFailed) {
        // The table: the segments' lists in segment order.
        for (unsigned job = 0; job < count; ++job) {
            const WordList& list = blocks[job]->list;
            for (std::size_t slot = 1; slot <= list.size; ++slot)
                ListWord(table, workspace.list, StoredForm(list.texts[slot]));
        }
        // A segment the first pass read whole keeps its counts: its words'
        // counts move to their places in the table. Every other segment is
        // counted again.
        unsigned again = 0;
        for (unsigned job = 0; job < count; ++job) {
            if (!jobs[job].whole) {
                jobs[job].table = &table;
                jobs[job].tableTexts = workspace.list.texts;
                running[again++] = &jobs[job];
                continue;
            }
            const WordList& list = blocks[job]->list;
            for (std::size_t slot = 1; slot <= list.size; ++slot)
                workspace.list.counts[FindListedWord(table, workspace.list, StoredForm(list.texts[slot]))] +=
                    list.counts[slot];
        }
        RunJobs(running, again, CountWithTable);
        for (unsigned job = 0; job < again; ++job) {
            *readFailed |= running[job]->failed;
            const WordList& list = running[job]->block->list;
            for (std::size_t slot = 1; slot <= workspace.list.size; ++slot)
                workspace.list.counts[slot] += list.counts[slot];
        }
        for (unsigned job = 0; job < count; ++job) MergeCounts(blocks[job]->counts, workspace.counts);
    }
    for (unsigned job = 0; job < count; ++job) delete blocks[job];

    // After a read error the record holds what the segments read, as after
    // one pass; the call reports the error and no figures.
    FinishScan(workspace.counts, workspace.list, stats);
    return true;
#endif
}

}  // namespace textfilecheck
