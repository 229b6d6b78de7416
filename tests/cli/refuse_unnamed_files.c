/* Preloaded into the host program by unnamed_files_test.py: every open of a
 * file without a name (O_TMPFILE) fails with EOPNOTSUPP, as on a file
 * system that cannot make one, so that the program takes its other way of
 * making a new report. Every other open goes straight to the kernel. Each
 * refusal appends one byte to the file named by
 * TEXTFILECHECK_REFUSALS_FILE, so that the test knows the other way ran.
 * Linux only. */
#define _GNU_SOURCE
/* Plain names for open and open64 alike, whatever the build's file offsets. */
#undef _FILE_OFFSET_BITS
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

static int Refused(int flags) {
    if ((flags & O_TMPFILE) != O_TMPFILE) return 0;
    const char* log = getenv("TEXTFILECHECK_REFUSALS_FILE");
    if (log != NULL) {
        const long descriptor = syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            if (syscall(SYS_write, descriptor, "x", 1) != 1) abort();
            syscall(SYS_close, descriptor);
        }
    }
    errno = EOPNOTSUPP;
    return 1;
}

static int OpenAt(int folder, const char* path, int flags, mode_t mode) {
    if (Refused(flags)) return -1;
    return (int)syscall(SYS_openat, folder, path, flags, mode);
}

/* The mode argument is there only for the flags that create a file. */
static mode_t ModeArgument(int flags, va_list arguments) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(arguments, unsigned) : 0;
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAt(AT_FDCWD, path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAt(folder, path, flags, mode);
}

/* The checked forms that fortified callers reach when no mode is given. */
int __open_2(const char* path, int flags) { return OpenAt(AT_FDCWD, path, flags, 0); }

/* The 64-bit names are the same functions where file offsets are 64-bit. */
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));
int __open64_2(const char* path, int flags) __attribute__((alias("__open_2")));
