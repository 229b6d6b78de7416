/*
 * textfilecheck: analyse one plain-text file and write a statistics report.
 *
 * This is the library's only public header, usable from C11 and C++. The
 * library exports exactly one function, TextFileCheck; everything else in it
 * is hidden.
 */
#ifndef TEXTFILECHECK_TEXTFILECHECK_H
#define TEXTFILECHECK_TEXTFILECHECK_H

#include <stdint.h>

#include "textfilecheck/textfilecheck_version.h"

#ifndef __cplusplus
#include <uchar.h> /* char16_t in C11 */
#endif

#if defined(TEXTFILECHECK_STATIC)
#define TEXTFILECHECK_API
#elif defined(_WIN32)
#if defined(TEXTFILECHECK_BUILDING)
#define TEXTFILECHECK_API __declspec(dllexport)
#else
#define TEXTFILECHECK_API __declspec(dllimport)
#endif
#else
#define TEXTFILECHECK_API __attribute__((visibility("default")))
#endif

/* Result of a call that scanned the whole input and wrote the whole report. */
#define TEXTFILECHECK_RESULT_SUCCESS 999
/* Result of a call that did no analysis or could not finish it. */
#define TEXTFILECHECK_RESULT_FAILURE 1

/*
 * The longest path a call takes, its terminating zero included: on Windows
 * 32767 UTF-16 code units, the longest path the system opens (in the form
 * "\\?\C:\...", which the call uses for a path longer than MAX_PATH);
 * elsewhere 4096 bytes of the converted path, Linux's PATH_MAX. A longer
 * path is refused as one that cannot be opened.
 */
#if defined(_WIN32)
#define TEXTFILECHECK_PATH_LIMIT 32767
#else
#define TEXTFILECHECK_PATH_LIMIT 4096
#endif

/*
 * The lines a failed call writes to standard error, as printf formats of the
 * path they name (shown as it converts, '?' for what did not). The library
 * prints exactly these; the README and TextFileCheck(3) are checked against
 * them.
 */
/* The input is missing, unreadable, a directory, its path too long or not
 * exactly convertible. No report file is touched. */
#define TEXTFILECHECK_ERROR_OPEN_INPUT "Error: Cannot open file '%s'\n"
/* The report cannot be created, its path is too long or not exactly
 * convertible, or it names the input file itself (a regular file, not a
 * device). */
#define TEXTFILECHECK_ERROR_CREATE_REPORT "Error: Cannot create output file '%s'\n"
/* Reading the input failed part-way. */
#define TEXTFILECHECK_ERROR_READ_INPUT "Error: Cannot read file '%s'\n"
/* Writing or closing the report failed. */
#define TEXTFILECHECK_ERROR_WRITE_REPORT "Error: Cannot write output file '%s'\n"
/* The call's working memory could not be allocated: no file is touched. The
 * path shown is the input's. */
#define TEXTFILECHECK_ERROR_NO_MEMORY "Error: Not enough memory to analyze file '%s'\n"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Reads the text file at inputPath once and writes a fixed-layout statistics
 * report into the file at outputPath, which is created or emptied.
 *
 * Arguments: two zero-terminated strings of UTF-16 code units. The caller
 * owns both and they are only read during the call. Each path is converted to
 * the narrow encoding that the platform's file functions take (UTF-8 on
 * Linux, where a lone surrogate U+DC80..U+DCFF stands for the raw byte
 * 0x80..0xFF so that any file name can be given; the ANSI code page on
 * Windows, without best-fit look-alikes). A path that does not convert
 * exactly is refused as one that cannot be opened, since its replacement
 * character would name another file: on Linux a lone surrogate outside
 * U+DC80..U+DCFF, on Windows a character the code page lacks or whose bytes
 * do not convert back to it; the error line shows '?' for it. A path may
 * be at most TEXTFILECHECK_PATH_LIMIT - 1 long (4095 bytes converted on
 * Linux, 32766 UTF-16 units on Windows); the error line of a longer one
 * shows as much of it as the call's buffer holds (on Linux its first 4095
 * bytes, on Windows up to three bytes a unit of it). A null pointer counts
 * as an empty path.
 *
 * Console: before the scan "Analyzing file: <input>" and "Please wait..." on
 * standard output; after the report "Analysis complete!" and
 * "Report saved to: <report>". On failure one line on standard error, one of
 * the TEXTFILECHECK_ERROR_ formats above, and nothing on standard output
 * after it.
 *
 * Result: TEXTFILECHECK_RESULT_SUCCESS (999) when the whole input was read
 * and the whole report written and closed; TEXTFILECHECK_RESULT_FAILURE (1)
 * otherwise. When the input cannot be opened no report file is touched.
 *
 * The report is the same byte for byte whatever locale the calling process
 * or thread has set (its decimal point is always '.'); the call does not
 * change the locale.
 *
 * Stack and memory: the call takes at most 16 KiB of the calling thread's
 * stack on every path (about 3.5 KiB measured on x86-64 Linux), so it runs on
 * threads with stacks as small as 64 KiB. Everything large lives in one heap
 * block of about 630 KiB (1 MiB on Windows, whose converted paths take up
 * to 96 KiB each; most of it touched only as the input and the paths need
 * it), allocated at the start of the call and freed before it returns; the
 * converted paths are held there too. Calls on
 * different threads may run at the same time; only their console lines may
 * interleave.
 *
 * Threads: by default the call does all its work on the calling thread and
 * creates no thread. The environment variable TEXTFILECHECK_THREADS, read at
 * each call, may allow more: a number N greater than 1 allows up to N
 * threads, "auto" up to the number of online processors (either at most 32),
 * and any other value one. Within that cap the call decides by the input: a regular file of at
 * least 2 MiB is split at newlines into segments of at least 1 MiB that
 * threads of the call scan side by side, with a report byte for byte the
 * same as one thread's; smaller files, pipes, devices and (on Windows) every
 * input are scanned on the calling thread. Each extra thread takes a heap
 * block of its own of about 230 KiB and little stack; all are joined before
 * the call returns. A thread that cannot be started leaves its share to the
 * others, and a read error in any segment fails the whole call as it would
 * on one thread. A host that runs several calls at once may set the
 * variable to 1 so that they do not compete for the processors.
 */
TEXTFILECHECK_API int32_t TextFileCheck(const char16_t* inputPath, const char16_t* outputPath);

#ifdef __cplusplus
}
#endif

#endif /* TEXTFILECHECK_TEXTFILECHECK_H */
