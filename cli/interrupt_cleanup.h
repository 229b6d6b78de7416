// What the host undoes when a signal (SIGINT, SIGTERM, SIGHUP, SIGPIPE; on
// Windows Ctrl+C and Ctrl+Break) ends it: its temporary files are removed,
// so that an earlier report stays as it was and no half-written report is
// left behind, and a progress line on the terminal is erased. Then the
// signal's default action ends the process, so that its parent sees that
// signal as the cause (128 + the signal's number in a shell).
//
// The handler may run on any thread at any moment; it only reads slots
// that hold paths, each taken and given back with one atomic exchange.
#ifndef TEXTFILECHECK_CLI_INTERRUPT_CLEANUP_H
#define TEXTFILECHECK_CLI_INTERRUPT_CLEANUP_H

#include <cstddef>

#include "host_platform.h"

namespace textfilecheck_cli {

// Installs the handlers, before any thread starts. A signal that the
// program was started with ignored (as nohup ignores SIGHUP) stays ignored.
void InstallInterruptCleanup();

// Lists path, which must stay valid until ForgetOnInterrupt, as a file to
// remove on a signal; returns a slot number, or -1 when every slot is in use.
int RemoveOnInterrupt(const NativeChar* path);
// Takes the file off the list again (a slot of -1 does nothing).
void ForgetOnInterrupt(int slot, const NativeChar* path);

// The terminal on which a progress line may be shown, erased on a signal;
// -1 for none.
void SetTerminalToErase(int descriptor);

// Called by the platform's handler: removes every listed file and erases
// the progress line. Async-signal-safe.
void CleanUpOnInterrupt();

// A temporary file of the host's, removed when the object ends, or by a
// signal before that, unless Keep() was called after it was renamed.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void Own(const NativeString& path);
    // The file is no longer the host's (it was renamed to a report).
    void Keep();
    const NativeString& Path() const { return path_; }

private:
    NativeString path_;
    int slot_ = -1;
};

}  // namespace textfilecheck_cli

#endif
