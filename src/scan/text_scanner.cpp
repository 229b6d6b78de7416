/*
 * Fills the statistics record from a stream, either in segments on several threads or in one pass
 * on the calling thread. The segmented way is tried first if the settings allow it, and the one
 * pass runs when it declines. Both are handed the same scanner, chosen once per call.
 */
#include "scan/text_scanner.h"

#include "platform/thread_start.h"
#include "scan/finish_scan.h"
#include "scan/parallel_scan.h"
#include "scan/scan_blocks.h"
#include "scan/word_sink.h"

namespace textfilecheck {

namespace {

// One pass over the whole input on the calling thread.
bool ScanInOnePass(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace, const ScanSettings& settings,
                   const Scanner& scanner) {
    StartPieceReader(workspace.reader, input);
    ResetCounts(workspace.counts);
    const WordIndex index{workspace.index, WORD_INDEX_BITS};
    // The workspace is the caller's and may still hold an earlier scan's words, so table and list
    // are emptied before Fill adds to them.
    ClearWordTable(index, workspace.list);
    ScanBlocks(workspace.reader, workspace.scratch, workspace.counts,
               WordSink{WordMode::Fill, index, &workspace.list, nullptr, nullptr},
               PairCounting{&workspace.pairs, settings.pairsFrom, settings.pairsBeforeFold}, scanner);
    // After a read error the record holds what was read before it.
    FinishScan(workspace.counts, workspace.list, stats);
    return !workspace.reader.failed;
}

}  // namespace

ScanSettings DefaultScanSettings() {
    return ScanSettings{ThreadCapFromEnvironment(), MINIMUM_SEGMENT_BYTES, PAIRS_FROM_BYTES,
                        MOST_PAIRS_BEFORE_FOLD,     MINIMUM_CHUNK_BYTES,   PREFIX_LIMIT_BYTES};
}

bool ScanText(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace) {
    return ScanTextWith(input, stats, workspace, DefaultScanSettings());
}

bool ScanTextWith(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace, const ScanSettings& settings) {
    const Scanner& scanner = settings.scanner != nullptr ? *settings.scanner : ScannerForThisProcessor();
    bool readFailed = false;
    // True from ScanInSegments means the scan is done, and readFailed alone decides the result;
    // false leaves the whole input to the one pass below.
    if (THREADS_CAN_START && settings.threads > 1 &&
        ScanInSegments(input, stats, workspace, settings, scanner, &readFailed))
        return !readFailed;
    return ScanInOnePass(input, stats, workspace, settings, scanner);
}

}  // namespace textfilecheck
