// Where a scan's words go: into a list that may still grow, or counted
// through a list that is fixed.
#ifndef TEXTFILECHECK_SCAN_WORD_SINK_H
#define TEXTFILECHECK_SCAN_WORD_SINK_H

#include "scan/word_table.h"

namespace textfilecheck {

enum class WordMode {
    Fill,        // counts them into list, listing new ones while there is room
    Count,       // counts them into counts, through an index made before
    FirstWords,  // as Fill, but the scan stops once the list is full
};

struct WordSink {
    WordMode mode;
    WordIndex index;
    WordList* list;           // Fill and FirstWords
    Count* counts;            // Count
    const ListedText* texts;  // Count: the fixed list's texts
};

// The sink that counts through a filled list once it is full, with the
// key that the list's index took then.
inline WordSink CountingSink(const WordSink& filling) {
    const WordIndex index{filling.index.entries, filling.index.bits, filling.list->key};
    return WordSink{WordMode::Count, index, filling.list, filling.list->counts, filling.list->texts};
}

}  // namespace textfilecheck

#endif
