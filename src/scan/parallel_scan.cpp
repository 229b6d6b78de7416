#include "scan/parallel_scan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/file_reading.h"
#include "platform/thread_start.h"
#include "scan/finish_scan.h"
#include "scan/scan_blocks.h"
#include "scan/word_sink.h"

namespace textfilecheck {

namespace {

constexpr unsigned MAX_THREADS = 32;

// The stack of a segment's thread. A segment's scan keeps its large state
// in its heap block and takes a few KiB of stack (the calling thread runs
// the same functions within the call's budget of 16 KiB): four times that
// leaves room, and keeps the address space of 32 threads at 2 MiB.
constexpr std::size_t SEGMENT_THREAD_STACK_BYTES = 64 * 1024;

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

// What the segments of one scan share.
struct SegmentScan {
    PositionalFile file;
    const Scanner* scanner;
    const ScanSettings* settings;
};

struct SegmentJob {
    const SegmentScan* scan;
    unsigned number;  // the segment's, from 0
    Segment segment;
    WorkerBlock* block;
    const WordIndex* table;        // the second pass's fixed index
    const ListedText* tableTexts;  // and the texts of its list
    bool whole;                    // the first pass read the segment to its end
    bool failed;
};

void BeforeSegment(const SegmentJob& job, unsigned pass) {
    const ScanSettings& settings = *job.scan->settings;
    if (settings.beforeSegment != nullptr) settings.beforeSegment(settings.hookContext, pass, job.number);
}

// The segments count their histograms by single bytes: a byte-pair table
// (byte_histogram.h) for each thread would add 256 KiB to the resident size
// per thread, for a scan that is already many times faster than one pass.
//
// The first pass: counts the segment as a single pass would, listing its
// first distinct words, and stops once its list is full.
void ListFirstWords(SegmentJob& job) {
    BeforeSegment(job, 1);
    WorkerBlock& block = *job.block;
    StartRangeReader(block.reader, job.scan->file, job.segment.begin, job.segment.end);
    ResetCounts(block.counts);
    const WordIndex index{block.firstPassIndex, FIRST_PASS_INDEX_BITS};
    ClearWordTable(index, block.list);
    job.whole = ScanBlocks(block.reader, block.scratch, block.counts,
                           WordSink{WordMode::FirstWords, index, &block.list, nullptr, nullptr}, SINGLE_BYTES_ONLY,
                           *job.scan->scanner);
    job.failed = block.reader.failed;
}

// The second pass: counts the segment again with the table fixed, each
// word's count into the list's counts at the word's place in the table.
void CountWithTable(SegmentJob& job) {
    BeforeSegment(job, 2);
    WorkerBlock& block = *job.block;
    StartRangeReader(block.reader, job.scan->file, job.segment.begin, job.segment.end);
    ResetCounts(block.counts);
    std::memset(block.list.counts, 0, sizeof block.list.counts);
    ScanBlocks(block.reader, block.scratch, block.counts,
               WordSink{WordMode::Count, *job.table, nullptr, block.list.counts, job.tableTexts}, SINGLE_BYTES_ONLY,
               *job.scan->scanner);
    job.failed = block.reader.failed;
}

struct JobThread {
    StartedThread thread;
    void (*work)(SegmentJob&);
    SegmentJob* job;
};

void RunJobThread(void* argument) {
    const JobThread& run = *static_cast<const JobThread*>(argument);
    run.work(*run.job);
}

// Runs work on every job, the first on this thread and each other one on a
// thread of its own. A thread that does not start has its job run here
// afterwards: fewer threads, down to this one alone, never a job left out.
// Every thread is joined before this returns.
void RunJobs(SegmentJob* const* jobs, unsigned count, void (*work)(SegmentJob&), ThreadStartFaults* faults) {
    if (count == 0) return;
    JobThread threads[MAX_THREADS];
    bool started[MAX_THREADS] = {};
    for (unsigned job = 1; job < count; ++job) {
        threads[job].work = work;
        threads[job].job = jobs[job];
        started[job] =
            StartThread(threads[job].thread, RunJobThread, &threads[job], SEGMENT_THREAD_STACK_BYTES, faults);
    }
    work(*jobs[0]);
    for (unsigned job = 1; job < count; ++job) {
        if (started[job]) JoinThread(threads[job].thread);
        else work(*jobs[job]);
    }
}

// The position behind the first newline at or after from, or end if there
// is none before it. The file ending before end is a read error: it has
// been cut short since its size was taken.
bool NextLineStart(const PositionalFile& file, std::uint64_t from, std::uint64_t end, unsigned char* buffer,
                   std::size_t size, std::uint64_t* start) {
    while (from < end) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, end - from));
        bool failed = false;
        const std::size_t got = ReadAt(file, buffer, wanted, from, &failed);
        if (failed || got == 0) return false;
        const void* newline = std::memchr(buffer, '\n', got);
        if (newline != nullptr) {
            *start = from + static_cast<std::uint64_t>(static_cast<const unsigned char*>(newline) - buffer) + 1;
            return true;
        }
        from += got;
    }
    *start = end;
    return true;
}

// Splits begin to end into count segments of about equal size, each but
// the first starting right after a newline; some may be empty.
bool Split(const PositionalFile& file, std::uint64_t begin, std::uint64_t end, unsigned count, Segment* segments,
           unsigned char* buffer, std::size_t size) {
    std::uint64_t start = begin;
    for (unsigned segment = 0; segment < count; ++segment) {
        std::uint64_t next = end;
        if (segment + 1 < count) {
            const std::uint64_t nominal = begin + (end - begin) / count * (segment + 1);
            if (!NextLineStart(file, std::max(nominal, start), end, buffer, size, &next)) return false;
        }
        segments[segment] = {start, next};
        start = next;
    }
    return true;
}

// A job and a heap block for each segment. A block that cannot be had
// leaves its bytes to the segment before it; returns how many jobs there
// are, 0 when not even the first block could be had.
unsigned MakeJobs(const SegmentScan& scan, const Segment* segments, unsigned count, WorkerBlock** blocks,
                  SegmentJob* jobs) {
    unsigned made = 0;
    for (unsigned segment = 0; segment < count; ++segment) {
        blocks[made] = new (std::nothrow) WorkerBlock;
        if (blocks[made] == nullptr) {
            if (made > 0) jobs[made - 1].segment.end = segments[count - 1].end;
            break;
        }
        jobs[made] = SegmentJob{&scan, made, segments[segment], blocks[made], nullptr, nullptr, false, false};
        ++made;
    }
    return made;
}

// The table: the segments' lists in segment order.
void MergeLists(const WorkerBlock* const* blocks, unsigned count, const WordIndex& table, WordList& list) {
    for (unsigned job = 0; job < count; ++job) {
        const WordList& segmentList = blocks[job]->list;
        for (std::size_t slot = 1; slot <= segmentList.size; ++slot)
            ListWord(table, list, StoredForm(segmentList.texts[slot]));
    }
}

// After the first pass: a segment the first pass read whole keeps its
// counts, its words' counts moved to their places in the table; every other
// segment is counted again with the table, and its counts added. Returns
// whether every read of the second pass succeeded.
bool CountAgainWithTable(SegmentJob* jobs, unsigned count, const WordIndex& table, WordList& list,
                         ThreadStartFaults* faults) {
    SegmentJob* again[MAX_THREADS];
    unsigned agains = 0;
    for (unsigned job = 0; job < count; ++job) {
        if (!jobs[job].whole) {
            jobs[job].table = &table;
            jobs[job].tableTexts = list.texts;
            again[agains++] = &jobs[job];
            continue;
        }
        const WordList& segmentList = jobs[job].block->list;
        for (std::size_t slot = 1; slot <= segmentList.size; ++slot)
            list.counts[FindListedWord(table, list, StoredForm(segmentList.texts[slot]))] += segmentList.counts[slot];
    }
    RunJobs(again, agains, CountWithTable, faults);
    bool read = true;
    for (unsigned job = 0; job < agains; ++job) {
        read = read && !again[job]->failed;
        const WordList& segmentCounts = again[job]->block->list;
        for (std::size_t slot = 1; slot <= list.size; ++slot) list.counts[slot] += segmentCounts.counts[slot];
    }
    return read;
}

// Both passes over the jobs' segments, their table and counts merged into
// the workspace; returns whether every read succeeded.
bool ScanJobs(SegmentJob* jobs, unsigned count, WorkerBlock* const* blocks, ScanWorkspace& workspace,
              ThreadStartFaults* faults) {
    SegmentJob* running[MAX_THREADS];
    for (unsigned job = 0; job < count; ++job) running[job] = &jobs[job];
    RunJobs(running, count, ListFirstWords, faults);
    bool read = true;
    for (unsigned job = 0; job < count; ++job) read = read && !jobs[job].failed;

    const WordIndex table{workspace.index, WORD_INDEX_BITS};
    ClearWordTable(table, workspace.list);
    ResetCounts(workspace.counts);
    if (!read) return false;
    MergeLists(blocks, count, table, workspace.list);
    if (!CountAgainWithTable(jobs, count, table, workspace.list, faults)) return false;
    for (unsigned job = 0; job < count; ++job) MergeCounts(blocks[job]->counts, workspace.counts);
    return true;
}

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

unsigned ThreadCapFromEnvironment() { return ThreadCap(std::getenv(THREADS_VARIABLE), ProcessorsOnline()); }

unsigned ThreadsFor(std::uint64_t size, unsigned cap, std::uint64_t minimumSegment) {
    const std::uint64_t segments = minimumSegment == 0 ? cap : size / minimumSegment;
    return static_cast<unsigned>(std::max<std::uint64_t>(1, std::min<std::uint64_t>({segments, cap, MAX_THREADS})));
}

bool ScanInSegments(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace, const ScanSettings& settings,
                    const Scanner& scanner, bool* readFailed) {
    *readFailed = false;
    SegmentScan scan{PositionalFile{-1}, &scanner, &settings};
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    if (!OpenPositionalReads(input, &scan.file, &begin, &end)) return false;
    const unsigned count = ThreadsFor(end - begin, settings.threads, settings.minimumSegment);
    if (count < 2) return false;

    Segment segments[MAX_THREADS];
    if (!Split(scan.file, begin, end, count, segments, workspace.reader.buffer, READ_BLOCK_SIZE)) {
        *readFailed = true;
        return true;
    }
    WorkerBlock* blocks[MAX_THREADS] = {};
    SegmentJob jobs[MAX_THREADS];
    const unsigned made = MakeJobs(scan, segments, count, blocks, jobs);
    if (made == 0) return false;
    *readFailed = !ScanJobs(jobs, made, blocks, workspace, settings.threadStartFaults);
    for (unsigned job = 0; job < made; ++job) delete blocks[job];

    // After a read error the record holds no more than the reads that
    // succeeded; the call reports the error and no figures.
    FinishScan(workspace.counts, workspace.list, stats);
    return true;
}

}  // namespace textfilecheck
