/* The floor of a scan of one file on threads: THREADS threads each read one
 * share of FILE (its size split into THREADS stretches of about equal size)
 * by position in reads of 64 KiB, as `cat FILE > /dev/null` reads the whole
 * file on one, and with --histogram also count every byte by value, the
 * least per-byte work the report needs (four tables of 32-bit counts
 * against the stalls of adding to one, summed at the end). What a scan on
 * as many threads spends beyond this is its own work per byte.
 *
 *   read_floor [--histogram] FILE THREADS
 *
 * Prints the bytes read and, with --histogram, how many were newlines, so
 * that the work cannot be left out. Exit status 0, 1 when FILE cannot be
 * read, 2 on a usage error. */
#define _FILE_OFFSET_BITS 64
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { MAX_THREADS = 256, READ_BYTES = 64 * 1024 };

struct share {
    int descriptor;
    int histogram;
    off_t begin;
    off_t end;
    unsigned long long bytes;
    unsigned long long counts[256];
    int failed;
};

static void* read_share(void* argument) {
    struct share* share = argument;
    unsigned char* buffer = malloc(READ_BYTES);
    uint32_t tables[4][256];
    if (buffer == NULL) {
        share->failed = 1;
        return NULL;
    }
    memset(tables, 0, sizeof tables);
    for (off_t at = share->begin; at < share->end;) {
        size_t wanted = READ_BYTES;
        if ((off_t)wanted > share->end - at) wanted = (size_t)(share->end - at);
        const ssize_t got = pread(share->descriptor, buffer, wanted, at);
        if (got <= 0) {
            share->failed = 1;
            break;
        }
        if (share->histogram) {
            ssize_t i = 0;
            for (; i + 4 <= got; i += 4) {
                ++tables[0][buffer[i]];
                ++tables[1][buffer[i + 1]];
                ++tables[2][buffer[i + 2]];
                ++tables[3][buffer[i + 3]];
            }
            for (; i < got; ++i) ++tables[0][buffer[i]];
            /* A read is far shorter than 2^32 bytes: fold after each. */
            for (int value = 0; value < 256; ++value) {
                share->counts[value] +=
                    (unsigned long long)tables[0][value] + tables[1][value] + tables[2][value] + tables[3][value];
                tables[0][value] = tables[1][value] = tables[2][value] = tables[3][value] = 0;
            }
        }
        share->bytes += (unsigned long long)got;
        at += got;
    }
    free(buffer);
    return NULL;
}

int main(int argc, char** argv) {
    int histogram = 0;
    if (argc > 1 && strcmp(argv[1], "--histogram") == 0) {
        histogram = 1;
        ++argv;
        --argc;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: read_floor [--histogram] FILE THREADS\n");
        return 2;
    }
    const long threads = strtol(argv[2], NULL, 10);
    if (threads < 1 || threads > MAX_THREADS) {
        fprintf(stderr, "read_floor: THREADS must be 1 to %d\n", MAX_THREADS);
        return 2;
    }
    const int descriptor = open(argv[1], O_RDONLY);
    struct stat status;
    if (descriptor < 0 || fstat(descriptor, &status) != 0) {
        perror(argv[1]);
        return 1;
    }
    static struct share shares[MAX_THREADS];
    pthread_t handles[MAX_THREADS];
    for (long k = 0; k < threads; ++k) {
        shares[k].descriptor = descriptor;
        shares[k].histogram = histogram;
        shares[k].begin = status.st_size / threads * k;
        shares[k].end = k + 1 == threads ? status.st_size : status.st_size / threads * (k + 1);
    }
    for (long k = 1; k < threads; ++k)
        if (pthread_create(&handles[k], NULL, read_share, &shares[k]) != 0) {
            fprintf(stderr, "read_floor: a thread did not start\n");
            return 1;
        }
    read_share(&shares[0]);
    unsigned long long bytes = shares[0].bytes;
    unsigned long long newlines = shares[0].counts['\n'];
    int failed = shares[0].failed;
    for (long k = 1; k < threads; ++k) {
        pthread_join(handles[k], NULL);
        bytes += shares[k].bytes;
        newlines += shares[k].counts['\n'];
        failed |= shares[k].failed;
    }
    if (failed) {
        fprintf(stderr, "read_floor: a read of %s failed\n", argv[1]);
        return 1;
    }
    if (histogram) printf("%llu bytes, %llu newlines\n", bytes, newlines);
    else printf("%llu bytes\n", bytes);
    return 0;
}
