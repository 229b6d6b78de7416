// A counter of the record named for test messages, and rows that pin
// counters by name: {FIELD(totalLines), 4} reads as what it checks.
#ifndef TEXTFILECHECK_TESTS_RECORD_FIELDS_H
#define TEXTFILECHECK_TESTS_RECORD_FIELDS_H

#include "text_statistics.h"

namespace textfilecheck::testing {

struct Field {
    const char* name;
    Count TextStatistics::*member;
};

// One counter and the value a test expects in it.
struct FieldValue {
    Field field;
    Count value;
};

}  // namespace textfilecheck::testing

// The counter of TextStatistics called name, with its name as text.
// clang-format off
#define FIELD(name) ::textfilecheck::testing::Field{#name, &::textfilecheck::TextStatistics::name}
// clang-format on

#endif
