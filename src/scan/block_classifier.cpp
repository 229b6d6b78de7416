// Which classifiers this build holds and which one the scanner calls.
#include "scan/block_classifier.h"

namespace textfilecheck {

// Fills list in rising order of preference, since FastestClassifier takes the last entry; a new
// classifier must be placed accordingly.
std::size_t RunnableClassifiers(NamedClassifier (&list)[MAX_CLASSIFIERS]) {
    std::size_t count = 0;
    list[count++] = {"portable", ClassifyBlockPortable};
#if defined(TEXTFILECHECK_HAS_SSE2_CLASSIFIER)
    list[count++] = {"sse2", ClassifyBlockSse2};
#endif
#if defined(TEXTFILECHECK_HAS_AVX2_CLASSIFIER)
    // Being built in is not enough here: the processor is asked at run time.
    if (ProcessorHasAvx2()) list[count++] = {"avx2", ClassifyBlockAvx2};
#endif
#if defined(TEXTFILECHECK_HAS_NEON_CLASSIFIER)
    list[count++] = {"neon", ClassifyBlockNeon};
#endif
    return count;
}

BlockClassifier FastestClassifier() {
    NamedClassifier list[MAX_CLASSIFIERS];
    // The portable entry is always listed, so the index is at least 0.
    return list[RunnableClassifiers(list) - 1].classify;
}

}  // namespace textfilecheck
