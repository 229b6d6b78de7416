// The test build's stand-in for the call's one heap block: it allocates as
// the library does, but fails while a CallMemoryFailure is alive.
#ifndef TEXTFILECHECK_TESTS_CALL_MEMORY_HOOK_H
#define TEXTFILECHECK_TESTS_CALL_MEMORY_HOOK_H

namespace textfilecheck::testing {

// While one exists, every call's block allocation fails (and nothing else:
// fopen and the C library allocate as usual).
class CallMemoryFailure {
public:
    CallMemoryFailure();
    ~CallMemoryFailure();
    CallMemoryFailure(const CallMemoryFailure&) = delete;
    CallMemoryFailure& operator=(const CallMemoryFailure&) = delete;
};

// How many call blocks have been asked for so far in this process.
int CallMemoryRequests();

}  // namespace textfilecheck::testing

#endif
