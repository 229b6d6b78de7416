/*
 * Returns a used statistics record to its start values in place.
 */
#include "text_statistics.h"

#include <new>
#include <type_traits>

namespace textfilecheck {

static_assert(std::is_trivially_destructible_v<TextStatistics>, "the record is reused without being destroyed");

// Empty parentheses after the type would zero the whole record first.
void ResetStatistics(TextStatistics& stats) { new (&stats) TextStatistics; }

}  // namespace textfilecheck
