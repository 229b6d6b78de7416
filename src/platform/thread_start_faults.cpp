/*
 * Reads one mask bit per start; capping the shift at 63 keeps it defined from start 64 on.
 */
#include "platform/thread_start.h"

namespace textfilecheck {

bool PlantedStartFailure(ThreadStartFaults* faults) {
    if (faults == nullptr) return false;
    const unsigned attempt = faults->attempts++;
    const unsigned bit = attempt < 63 ? attempt : 63;
    return ((faults->failing >> bit) & 1u) != 0;
}

}  // namespace textfilecheck
