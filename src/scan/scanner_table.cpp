/*
 * Lists the scanners compiled into this build and picks among them by asking each record whether
 * it can run here. Both the default choice and the look-up by name filter the table afresh into a
 * local array, and the default relies on the table's order by taking the last entry.
 */
#include "scan/scanner_table.h"

#include <cstring>

namespace textfilecheck {

namespace {

bool Always() { return true; }

// The table itself, from the slowest record to the fastest.
constexpr Scanner SCANNERS[] = {
    {"portable", Always, ClassifyBlockPortable, ScanBlockPortable},
#if defined(TEXTFILECHECK_HAS_SSE2_SCANNER)
    {"sse2", Always, ClassifyBlockSse2, ScanBlockPortable},
#endif
#if defined(TEXTFILECHECK_HAS_AVX2_SCANNER)
    {"avx2", ProcessorRunsAvx2, ClassifyBlockAvx2, ScanBlockAvx2},
#endif
#if defined(TEXTFILECHECK_HAS_AVX512_SCANNER)
    {"avx512", ProcessorRunsAvx512, ClassifyBlockAvx512, ScanBlockAvx512},
#endif
#if defined(TEXTFILECHECK_HAS_NEON_SCANNER)
    {"neon", Always, ClassifyBlockNeon, ScanBlockPortable},
#endif
#if defined(TEXTFILECHECK_HAS_SIMD128_SCANNER)
    {"simd128", Always, ClassifyBlockSimd128, ScanBlockPortable},
#endif
};
// The count depends on which records the preprocessor kept, and RunnableScanners writes to list
// without a bounds check.
static_assert(sizeof SCANNERS / sizeof SCANNERS[0] <= MAX_SCANNERS, "room for every record");

}  // namespace

std::size_t RunnableScanners(const Scanner* (&list)[MAX_SCANNERS]) {
    std::size_t count = 0;
    for (const Scanner& scanner : SCANNERS)
        if (scanner.runsHere()) list[count++] = &scanner;
    return count;
}

// The portable record always runs, so the count is at least 1 and the index can't wrap below zero.
const Scanner& ScannerForThisProcessor() {
    const Scanner* list[MAX_SCANNERS];
    return *list[RunnableScanners(list) - 1];
}

const Scanner* FindScanner(const char* name) {
    const Scanner* list[MAX_SCANNERS];
    const std::size_t count = RunnableScanners(list);
    for (std::size_t index = 0; index < count; ++index)
        if (std::strcmp(list[index]->name, name) == 0) return list[index];
    return nullptr;
}

}  // namespace textfilecheck
