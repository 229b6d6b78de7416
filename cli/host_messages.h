// The host program's own lines and checks around the library's calls: its
// messages on standard error, the refusal to replace a file that is not a
// report, the reason behind a failed call, and the final check of standard
// output.
#ifndef TEXTFILECHECK_CLI_HOST_MESSAGES_H
#define TEXTFILECHECK_CLI_HOST_MESSAGES_H

#include <string>

#include "host_platform.h"

namespace textfilecheck_cli {

// Writes "textfilecheck: TEXT" and a newline to standard error in one call,
// so that lines of several threads never mix.
void PrintHostMessage(const std::string& text);

// Prints the message and the pointer to --help, and returns the exit status
// of wrong arguments.
int UsageError(const std::string& text);

// The path between single quotes, as the messages show it, with each
// control character shown as '?'.
std::string Quoted(const NativeString& path);

// True when replacing path might lose data: it is a regular file that is
// neither empty nor a whole report, or one that cannot be read to tell.
// Prints the refusal when it returns true, and gives it in reason if asked.
bool RefuseToReplace(const NativeString& path, std::string* reason = nullptr);

// After a failed call: one line with the reason the host finds, from its own
// look at the two paths, for the first of them that shows one. Prints
// nothing when it finds none. An empty report is a temporary file of the
// host's, which has no reason to show.
void PrintFailureReason(const NativeString& input, const NativeString& report);
// The same line's text, without "textfilecheck: "; "" when none is found.
std::string FailureReason(const NativeString& input, const NativeString& report);

// Flushes and closes standard output as coreutils' close_stdout does: a
// write error anywhere on it is reported and turns the status into 1.
int FinishStandardOutput(int status);

}  // namespace textfilecheck_cli

#endif
