/*
 * Counts a batched word out of line, its text rebuilt from three parts.
 */
#include "scan/word_loops.h"

namespace textfilecheck {

void CountBatchedWordPastFirstEntry(const BatchedWord& word, const WordSink& sink) {
    CountText<WordMode::Count>(sink, StoredText{word.first, word.second, word.last});
}

}  // namespace textfilecheck
