/* A C11 program built the way a user builds one against an installed
 * textfilecheck: cc -std=c11 client.c $(pkg-config --cflags --libs textfilecheck).
 * It sees nothing but the public header.
 *
 * Usage: client INPUT REPORT EXPECTED
 * Analyses INPUT into REPORT, which must equal the file EXPECTED byte for
 * byte, then checks that a missing input gives the failure result and leaves
 * no report behind, and that the version macros agree. Prints the version
 * on success. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <textfilecheck/textfilecheck.h>

enum { PATH_UNITS = 512 };

/* Widens an ASCII path into a zero-terminated char16_t buffer. */
static int Widen(const char* narrow, char16_t* wide) {
    size_t i = 0;
    for (; narrow[i] != '\0'; ++i) {
        if (i + 1 >= PATH_UNITS || (unsigned char)narrow[i] >= 0x80) return 0;
        wide[i] = (char16_t)narrow[i];
    }
    wide[i] = 0;
    return 1;
}

/* Reads a whole file into a new buffer; returns NULL when it cannot. */
static char* ReadAll(const char* name, long* size) {
    FILE* file = fopen(name, "rb");
    char* data;
    if (file == NULL) return NULL;
    if (fseek(file, 0, SEEK_END) != 0 || (*size = ftell(file)) < 0 || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        return NULL;
    }
    data = malloc((size_t)*size + 1);
    if (data != NULL && fread(data, 1, (size_t)*size, file) != (size_t)*size) {
        free(data);
        data = NULL;
    }
    fclose(file);
    return data;
}

static int failures = 0;

static void Check(int condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "c client: FAILED: %s\n", what);
        ++failures;
    }
}

int main(int argc, char** argv) {
    char16_t input[PATH_UNITS], report[PATH_UNITS];
    char *actual, *expected;
    long actualSize = 0, expectedSize = 0;
    FILE* leftover;
    int32_t result;

    if (argc != 4 || !Widen(argv[1], input) || !Widen(argv[2], report)) {
        fprintf(stderr, "usage: client INPUT REPORT EXPECTED (ASCII names)\n");
        return 2;
    }
    remove(argv[2]);
    result = TextFileCheck(input, report);
    fflush(stdout);
    Check(result == TEXTFILECHECK_RESULT_SUCCESS, "analysis returns TEXTFILECHECK_RESULT_SUCCESS");
    Check(result == 999, "the success result is 999");

    actual = ReadAll(argv[2], &actualSize);
    expected = ReadAll(argv[3], &expectedSize);
    Check(expected != NULL, "expected report readable");
    Check(actual != NULL, "report written");
    if (actual != NULL && expected != NULL)
        Check(actualSize == expectedSize && memcmp(actual, expected, (size_t)actualSize) == 0,
              "report equals the expected one byte for byte");
    free(actual);
    free(expected);

    result = TextFileCheck(u"client-missing-input.txt", u"client-never-written.txt");
    Check(result == TEXTFILECHECK_RESULT_FAILURE && result == 1, "missing input returns 1");
    leftover = fopen("client-never-written.txt", "r");
    Check(leftover == NULL, "missing input creates no report");
    if (leftover != NULL) fclose(leftover);

    {
        char numbers[64];
        snprintf(numbers, sizeof numbers, "%d.%d.%d", TEXTFILECHECK_VERSION_MAJOR, TEXTFILECHECK_VERSION_MINOR,
                 TEXTFILECHECK_VERSION_PATCH);
        Check(strcmp(numbers, TEXTFILECHECK_VERSION) == 0, "version numbers match the version string");
    }

    if (failures != 0) return 1;
    printf("version %s\n", TEXTFILECHECK_VERSION);
    return 0;
}
