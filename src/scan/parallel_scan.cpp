#include "scan/parallel_scan.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/aligned_memory.h"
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

// How many threads count their histograms by byte pairs (byte_histogram.h),
// one table each over all their chunks, which takes about a tenth off
// their time: each but the calling thread,
// which has the workspace's, adds a table of 256 KiB to the resident size.
// Six keep a scan of 2 GB on 15 threads near 6.5 MiB, with room under 8 MiB
// for the blocks of more threads. The others count single bytes, and take
// fewer chunks.
constexpr unsigned PAIRED_THREADS = 6;

// The first read of a search for a line start: most lines are far shorter,
// and a chunk's two ends are searched for at every chunk.
constexpr std::size_t FIRST_LOOK_BYTES = 512;

struct Segment {
    std::uint64_t begin;
    std::uint64_t end;
};

// What one thread's scan works in: a heap block of its own, so that the
// stack of its thread holds nothing large. The first job runs on the
// calling thread; the call's workspace holds the table and the sums.
struct WorkerBlock {
    // The stack of the block's thread (StartThreadOnStack: nothing mapped
    // per start), untouched in the calling thread's block. It grows down
    // from the end, away from the rest of the block.
    alignas(64) unsigned char stack[SEGMENT_THREAD_STACK_BYTES];
    PieceReader reader;
    BlockScratch scratch;
    ScanCounts counts;
    WordList list;  // the first pass's list, or the counts through the fixed table
    std::uint16_t firstPassIndex[std::size_t{1} << FIRST_PASS_INDEX_BITS];
    // The histogram by byte pairs of the block's chunks, in the blocks of
    // the first PAIRED_THREADS threads but the calling one (which takes the
    // workspace's); untouched in the others.
    BytePairCounts pairs;
};

// The stretch behind the table's start, in chunks: chunk k runs from the
// line start behind begin + ChunkOffset(plan, k) (begin itself for k = 0)
// to that of chunk k + 1 (end for the last), so that the two threads that
// look for the same end find the same one. The threads take the chunks in
// turn.
struct ChunkPool {
    std::uint64_t begin;
    std::uint64_t end;
    ChunkPlan plan;
    std::atomic<std::uint64_t> next;
    std::atomic<bool> failed;  // a read failed: the other threads stop too
};

// What the threads of one scan share.
struct SegmentScan {
    PositionalFile file;
    const Scanner* scanner;
    const ScanSettings* settings;
    WordIndex table;               // the call's table, fixed once the threads count through it
    const ListedText* tableTexts;  // and the texts of its list
    ChunkPool pool;
};

// A job of one thread, kept on the heap with the others (the calling
// thread's stack holds none of them), with the thread that runs it.
struct SegmentJob {
    SegmentScan* scan;
    unsigned number;  // the job's, from 0
    Segment segment;  // in two passes: the job's segment
    WorkerBlock* block;
    BytePairCounts* pairs;  // the table its chunks count byte pairs into, or null: single bytes
    bool pairsCounted;      // pairs has been cleared and counted into
    bool whole;             // the first pass read the segment to its end
    bool failed;
    StartedThread thread;           // while a thread of its own runs it
    void (*work)(SegmentJob& job);  // what that thread runs
};

void BeforeStretch(const SegmentScan& scan, ScanPass pass, std::uint64_t number) {
    const ScanSettings& settings = *scan.settings;
    if (settings.beforeSegment != nullptr)
        settings.beforeSegment(settings.hookContext, pass, static_cast<unsigned>(number));
}

// The position behind the first newline at or after from, or end if there
// is none before it. The file ending before end is a read error: it has
// been cut short since its size was taken.
bool NextLineStart(const PositionalFile& file, std::uint64_t from, std::uint64_t end, unsigned char* buffer,
                   std::size_t size, std::uint64_t* start) {
    std::size_t look = std::min(FIRST_LOOK_BYTES, size);
    while (from < end) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(look, end - from));
        bool failed = false;
        const std::size_t got = ReadAt(file, buffer, wanted, from, &failed);
        if (failed || got == 0) return false;
        const void* newline = std::memchr(buffer, '\n', got);
        if (newline != nullptr) {
            *start = from + static_cast<std::uint64_t>(static_cast<const unsigned char*>(newline) - buffer) + 1;
            return true;
        }
        from += got;
        look = size;
    }
    *start = end;
    return true;
}

// The words of a stretch counted through the fixed table, into the block's
// counts and the counts of its list.
void CountThroughTable(SegmentJob& job, const Segment& stretch) {
    const SegmentScan& scan = *job.scan;
    WorkerBlock& block = *job.block;
    StartRangeReader(block.reader, scan.file, stretch.begin, stretch.end);
    if (job.pairs != nullptr && !job.pairsCounted) {
        ClearBytePairs(*job.pairs);
        job.pairsCounted = true;
    }
    const PairCounting pairs = job.pairs == nullptr ? PairCounting{nullptr, 0, 0, true}
                                                    : PairCounting{job.pairs, 0, MOST_PAIRS_BEFORE_FOLD, true};
    ScanBlocks(block.reader, block.scratch, block.counts,
               WordSink{WordMode::Count, scan.table, nullptr, block.list.counts, scan.tableTexts}, pairs,
               *scan.scanner);
}

// A job's counts through the fixed table start empty, with no choice of
// byte ranges, and its pair table is cleared when its first stretch is
// counted (a thread that takes no chunk never touches it); once its last
// stretch is counted, the pairs go into its counts.
void StartTableCounts(SegmentJob& job) {
    ResetCounts(job.block->counts);
    ResetByteRanges(job.block->scratch.byteRanges);
    std::memset(job.block->list.counts, 0, sizeof job.block->list.counts);
    job.pairsCounted = false;
}

void EndTableCounts(SegmentJob& job) {
    if (job.pairsCounted) FoldBytePairs(*job.pairs, job.block->counts.bytes);
}

// The start of the text on the calling thread: counted into the call's
// workspace as one pass would, in steps that end at line starts, until the
// table is full or limit bytes are counted. Sets *counted to the end of
// what it counted; returns false on a read error.
bool CountTableStart(const SegmentScan& scan, ScanWorkspace& workspace, std::uint64_t begin, std::uint64_t end,
                     std::uint64_t* counted) {
    const ScanSettings& settings = *scan.settings;
    const std::uint64_t step = std::max<std::uint64_t>(1, settings.chunkBytes);
    std::uint64_t from = begin;
    for (std::uint64_t number = 0;
         from < end && workspace.list.size < WORD_TABLE_CAPACITY && from - begin < settings.prefixLimit; ++number) {
        BeforeStretch(scan, TABLE_START_PASS, number);
        std::uint64_t to = end;
        if (end - from > step &&
            !NextLineStart(scan.file, from + step, end, workspace.reader.buffer, READ_BLOCK_SIZE, &to))
            return false;
        StartRangeReader(workspace.reader, scan.file, from, to);
        ScanBlocks(workspace.reader, workspace.scratch, workspace.counts,
                   WordSink{WordMode::Fill, scan.table, &workspace.list, nullptr, nullptr}, SINGLE_BYTES_ONLY,
                   *scan.scanner);
        if (workspace.reader.failed) return false;
        from = to;
    }
    *counted = from;
    return true;
}

bool ChunkStart(const SegmentScan& scan, std::uint64_t chunk, unsigned char* buffer, std::uint64_t* start) {
    const ChunkPool& pool = scan.pool;
    if (chunk == 0) {
        *start = pool.begin;
        return true;
    }
    if (chunk >= pool.plan.count) {
        *start = pool.end;
        return true;
    }
    return NextLineStart(scan.file, pool.begin + ChunkOffset(pool.plan, chunk), pool.end, buffer, READ_BLOCK_SIZE,
                         start);
}

// A thread's share of the chunks: the next one not taken, until none is
// left or a read has failed.
void CountChunks(SegmentJob& job) {
    const SegmentScan& scan = *job.scan;
    ChunkPool& pool = job.scan->pool;
    WorkerBlock& block = *job.block;
    StartTableCounts(job);
    while (!pool.failed.load(std::memory_order_relaxed)) {
        const std::uint64_t chunk = pool.next.fetch_add(1, std::memory_order_relaxed);
        if (chunk >= pool.plan.count) break;
        BeforeStretch(scan, CHUNK_PASS, chunk);
        Segment stretch{};
        if (!ChunkStart(scan, chunk, block.reader.buffer, &stretch.begin) ||
            !ChunkStart(scan, chunk + 1, block.reader.buffer, &stretch.end)) {
            job.failed = true;
        } else {
            CountThroughTable(job, stretch);
            job.failed = block.reader.failed;
        }
        if (job.failed) pool.failed.store(true, std::memory_order_relaxed);
    }
    EndTableCounts(job);
}

// The first pass of a text with few distinct words: counts the segment as
// a single pass would, listing its first distinct words, and stops once
// its list is full.
void ListFirstWords(SegmentJob& job) {
    BeforeStretch(*job.scan, FIRST_WORDS_PASS, job.number);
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
    BeforeStretch(*job.scan, COUNT_AGAIN_PASS, job.number);
    StartTableCounts(job);
    CountThroughTable(job, job.segment);
    EndTableCounts(job);
    job.failed = job.block->reader.failed;
}

void RunJobThread(void* argument) {
    SegmentJob& job = *static_cast<SegmentJob*>(argument);
    job.work(job);
}

// Runs work on every job, the first on this thread and each other one on a
// thread of its own. A thread that does not start has its job run here
// afterwards: fewer threads, down to this one alone, never a job left out.
// Every thread is joined before this returns.
void RunJobs(SegmentJob* const* jobs, unsigned count, void (*work)(SegmentJob&), ThreadStartFaults* faults) {
    if (count == 0) return;
    std::uint32_t started = 0;  // bit k: job k's thread started
    static_assert(MAX_THREADS <= 32, "a bit for each job");
    for (unsigned job = 1; job < count; ++job) {
        SegmentJob& run = *jobs[job];
        run.work = work;
        if (StartThreadOnStack(run.thread, RunJobThread, &run, run.block->stack, sizeof run.block->stack, faults))
            started |= std::uint32_t{1} << job;
    }
    work(*jobs[0]);
    for (unsigned job = 1; job < count; ++job) {
        if ((started >> job & 1) != 0) JoinThread(jobs[job]->thread);
        else work(*jobs[job]);
    }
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

// The heap blocks of up to count threads, in one allocation: one map and
// one unmap of the memory for all of them, where a block each would cost
// as many, each unmap stopping the other processors to flush their
// translations. Fewer threads when that much cannot be had; sets *made to
// how many (0: none, and the result is null).
static_assert(std::is_trivially_destructible<WorkerBlock>::value && std::is_trivially_destructible<SegmentJob>::value,
              "the blocks and the jobs are released without destructors");

WorkerBlock* NewWorkerBlocks(unsigned count, unsigned* made) {
    for (unsigned blocks = count; blocks > 0; blocks /= 2) {
        void* const memory = AllocateAligned(blocks * sizeof(WorkerBlock), alignof(WorkerBlock));
        if (memory != nullptr) {
            WorkerBlock* const block = static_cast<WorkerBlock*>(memory);
            for (unsigned built = 0; built < blocks; ++built) new (block + built) WorkerBlock;
            *made = blocks;
            return block;
        }
    }
    *made = 0;
    return nullptr;
}

bool AnyFailed(const SegmentJob* jobs, unsigned count) {
    for (unsigned job = 0; job < count; ++job)
        if (jobs[job].failed) return true;
    return false;
}

// Adds the counts of the jobs' blocks through the fixed table to the
// workspace's.
void AddTableCounts(const SegmentJob* const* jobs, unsigned count, ScanWorkspace& workspace) {
    WordList& list = workspace.list;
    for (unsigned job = 0; job < count; ++job) {
        const WorkerBlock& block = *jobs[job]->block;
        MergeCounts(block.counts, workspace.counts);
        for (std::size_t slot = 1; slot <= list.size; ++slot) list.counts[slot] += block.list.counts[slot];
    }
}

// The text behind a full table's start: its chunks counted by every job.
// Returns whether every read succeeded.
bool CountInChunks(SegmentScan& scan, std::uint64_t begin, std::uint64_t end, SegmentJob* jobs, unsigned count,
                   ScanWorkspace& workspace) {
    ChunkPool& pool = scan.pool;
    pool.begin = begin;
    pool.end = end;
    pool.plan = PlanChunks(end - begin, count, scan.settings->chunkBytes);
    SegmentJob* running[MAX_THREADS];
    for (unsigned job = 0; job < count; ++job) running[job] = &jobs[job];
    RunJobs(running, count, CountChunks, scan.settings->threadStartFaults);
    if (AnyFailed(jobs, count)) return false;
    AddTableCounts(running, count, workspace);
    return true;
}

// The table: the segments' lists in segment order, behind the words of the
// text's start that the table already holds.
void MergeLists(const SegmentJob* jobs, unsigned count, const WordIndex& table, WordList& list) {
    for (unsigned job = 0; job < count; ++job) {
        const WordList& segmentList = jobs[job].block->list;
        for (std::size_t slot = 1; slot <= segmentList.size; ++slot)
            ListWord(table, list, StoredForm(segmentList.texts[slot]));
    }
}

// The text behind a start that left the table short, in one segment per
// job and two passes. Returns whether every read succeeded.
bool CountInTwoPasses(const SegmentScan& scan, std::uint64_t begin, std::uint64_t end, SegmentJob* jobs, unsigned count,
                      ScanWorkspace& workspace) {
    Segment segments[MAX_THREADS];
    if (!Split(scan.file, begin, end, count, segments, workspace.reader.buffer, READ_BLOCK_SIZE)) return false;
    SegmentJob* running[MAX_THREADS];
    for (unsigned job = 0; job < count; ++job) {
        jobs[job].segment = segments[job];
        running[job] = &jobs[job];
    }
    ThreadStartFaults* faults = scan.settings->threadStartFaults;
    RunJobs(running, count, ListFirstWords, faults);
    if (AnyFailed(jobs, count)) return false;
    WordList& list = workspace.list;
    MergeLists(jobs, count, scan.table, list);

    // A segment the first pass read whole keeps its counts, its words'
    // counts moved to their places in the table; every other segment is
    // counted again with the table, and its counts added.
    SegmentJob* again[MAX_THREADS];
    unsigned agains = 0;
    for (unsigned job = 0; job < count; ++job) {
        if (!jobs[job].whole) {
            again[agains++] = &jobs[job];
            continue;
        }
        const WordList& segmentList = jobs[job].block->list;
        for (std::size_t slot = 1; slot <= segmentList.size; ++slot)
            list.counts[FindListedWord(scan.table, list, StoredForm(segmentList.texts[slot]))] +=
                segmentList.counts[slot];
        MergeCounts(jobs[job].block->counts, workspace.counts);
    }
    RunJobs(again, agains, CountWithTable, faults);
    if (AnyFailed(jobs, count)) return false;
    AddTableCounts(again, agains, workspace);
    return true;
}

}  // namespace

ChunkPlan PlanChunks(std::uint64_t bytes, unsigned threads, std::uint64_t leastBytes) {
    const std::uint64_t least = std::max<std::uint64_t>(1, leastBytes);
    const std::uint64_t shares = std::max(1u, threads);
    const std::uint64_t fair = bytes / (shares * CHUNKS_PER_THREAD);
    ChunkPlan plan{};
    plan.bytes = bytes;
    plan.largeBytes = std::max(least, std::min(fair, MAXIMUM_CHUNK_BYTES));
    plan.smallBytes = std::max(least, plan.largeBytes / TAIL_CHUNK_DIVISOR);
    // The small chunks take the last large chunk of each thread's share, or
    // the whole stretch when it is shorter than that.
    const std::uint64_t tail = plan.largeBytes >= bytes / shares ? bytes : shares * plan.largeBytes;
    plan.largeCount = (bytes - tail) / plan.largeBytes;
    const std::uint64_t smallPart = bytes - plan.largeCount * plan.largeBytes;
    plan.count = plan.largeCount + smallPart / plan.smallBytes + (smallPart % plan.smallBytes != 0 ? 1 : 0);
    return plan;
}

std::uint64_t ChunkOffset(const ChunkPlan& plan, std::uint64_t number) {
    if (number >= plan.count) return plan.bytes;
    if (number <= plan.largeCount) return number * plan.largeBytes;
    return plan.largeCount * plan.largeBytes + (number - plan.largeCount) * plan.smallBytes;
}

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

unsigned ThreadCapFromEnvironment() { return ThreadCap(std::getenv(THREADS_VARIABLE), EVERY_PROCESSOR); }

unsigned ThreadsFor(std::uint64_t size, unsigned cap, std::uint64_t minimumSegment) {
    const std::uint64_t shares = minimumSegment == 0 ? MAX_THREADS : size / minimumSegment;
    std::uint64_t threads = std::min<std::uint64_t>({shares, cap, MAX_THREADS});
    if (threads > 1 && cap == EVERY_PROCESSOR) threads = std::min<std::uint64_t>(threads, ProcessorsOnline());
    return static_cast<unsigned>(std::max<std::uint64_t>(1, threads));
}

bool ScanInSegments(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace, const ScanSettings& settings,
                    const Scanner& scanner, bool* readFailed) {
    *readFailed = false;
    SegmentScan scan{};
    scan.scanner = &scanner;
    scan.settings = &settings;
    scan.table = WordIndex{workspace.index, WORD_INDEX_BITS};
    scan.tableTexts = workspace.list.texts;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    if (!OpenPositionalReads(input, &scan.file, &begin, &end)) return false;
    const unsigned count = ThreadsFor(end - begin, settings.threads, settings.minimumSegment);
    if (count < 2) return false;

    unsigned made = 0;
    WorkerBlock* const blocks = NewWorkerBlocks(count, &made);
    if (blocks == nullptr) return false;
    SegmentJob* const jobs = static_cast<SegmentJob*>(AllocateAligned(made * sizeof(SegmentJob), alignof(SegmentJob)));
    if (jobs == nullptr) {
        ReleaseAligned(blocks);
        return false;
    }
    for (unsigned job = 0; job < made; ++job)
        new (&jobs[job]) SegmentJob{&scan,
                                    job,
                                    Segment{0, 0},
                                    &blocks[job],
                                    job == 0               ? &workspace.pairs
                                    : job < PAIRED_THREADS ? &blocks[job].pairs
                                                           : nullptr,
                                    false,
                                    false,
                                    false,
                                    StartedThread{},
                                    nullptr};

    ClearWordTable(scan.table, workspace.list);
    ResetCounts(workspace.counts);
    std::uint64_t counted = begin;
    bool read = CountTableStart(scan, workspace, begin, end, &counted);
    scan.table.key = workspace.list.key;  // the key the index took if the list filled up
    if (read && counted < end) {
        read = workspace.list.size == WORD_TABLE_CAPACITY ? CountInChunks(scan, counted, end, jobs, made, workspace)
                                                          : CountInTwoPasses(scan, counted, end, jobs, made, workspace);
    }
    ReleaseAligned(jobs);
    ReleaseAligned(blocks);
    *readFailed = !read;

    // After a read error the record holds no more than the reads that
    // succeeded; the call reports the error and no figures.
    FinishScan(workspace.counts, workspace.list, stats);
    return true;
}

}  // namespace textfilecheck
