/* The floor of a batch of reports: creates COUNT files of BYTES bytes each in
 * the folder DIR (made if missing) on THREADS threads, as `textfilecheck -d
 * DIR -j THREADS` creates one report per input, and does nothing else. What
 * the batch spends beyond this is its reading and analysis.
 *
 *   report_floor DIR COUNT BYTES THREADS
 *
 * Each file is opened with O_CREAT | O_TRUNC, written with one write() and
 * closed, named like the batch's reports (fNNNNN.txt.report); the threads
 * take the next file number from one shared counter, as the batch takes its
 * next input. Exit status 0, or 1 when a file cannot be written. */
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { MAX_THREADS = 256 };

struct job {
    const char* dir;
    long count;
    const char* text;
    size_t bytes;
    atomic_long next;
    atomic_int failed;
};

static void* make_files(void* argument) {
    struct job* job = argument;
    char path[4096];
    for (;;) {
        const long index = atomic_fetch_add(&job->next, 1);
        if (index >= job->count) break;
        snprintf(path, sizeof path, "%s/f%05ld.txt.report", job->dir, index);
        const int descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (descriptor < 0 || write(descriptor, job->text, job->bytes) != (ssize_t)job->bytes ||
            close(descriptor) != 0) {
            perror(path);
            atomic_store(&job->failed, 1);
            break;
        }
    }
    return NULL;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fputs("usage: report_floor DIR COUNT BYTES THREADS\n", stderr);
        return 2;
    }
    const long count = strtol(argv[2], NULL, 10);
    const long bytes = strtol(argv[3], NULL, 10);
    const long threads = strtol(argv[4], NULL, 10);
    if (count < 0 || bytes < 0 || threads < 1 || threads > MAX_THREADS) {
        fputs("report_floor: COUNT and BYTES must be 0 or more, THREADS 1 to 256\n", stderr);
        return 2;
    }
    if (mkdir(argv[1], 0777) != 0 && errno != EEXIST) {
        perror(argv[1]);
        return 1;
    }
    char* text = malloc((size_t)bytes + 1);
    if (text == NULL) return 1;
    for (long k = 0; k < bytes; ++k) text[k] = k % 71 == 70 ? '\n' : (char)('a' + k % 26);

    struct job job = {argv[1], count, text, (size_t)bytes, 0, 0};
    pthread_t ids[MAX_THREADS];
    long started = 0;
    for (; started < threads - 1; ++started)
        if (pthread_create(&ids[started], NULL, make_files, &job) != 0) break;
    make_files(&job);
    for (long k = 0; k < started; ++k) pthread_join(ids[k], NULL);
    free(text);
    return atomic_load(&job.failed) ? 1 : 0;
}
