/* Compiled as C11: the public header must be plain C, and the library must
 * be callable through it. Takes a writable folder as its argument. */
#include <stdio.h>
#include <string.h>

#include "textfilecheck/textfilecheck.h"

static int Check(int condition, const char* what) {
    if (!condition) fprintf(stderr, "c_abi_test: %s\n", what);
    return condition ? 0 : 1;
}

/* Widens an ASCII path into a char16_t buffer. */
static void Widen(const char* narrow, char16_t* wide, size_t capacity) {
    size_t i = 0;
    for (; narrow[i] != '\0' && i + 1 < capacity; ++i) wide[i] = (char16_t)(unsigned char)narrow[i];
    wide[i] = 0;
}

/* The console's error formats are C string literals as well. */
static const char* const ERROR_FORMATS[] = {
    TEXTFILECHECK_ERROR_OPEN_INPUT,   TEXTFILECHECK_ERROR_CREATE_REPORT, TEXTFILECHECK_ERROR_READ_INPUT,
    TEXTFILECHECK_ERROR_WRITE_REPORT, TEXTFILECHECK_ERROR_NO_MEMORY,
};

int main(int argc, char** argv) {
    char inputName[512], reportName[512], line[256];
    char16_t input[512], report[512];
    int failures = 0, sawWords = 0;
    size_t i;
    FILE* file;
    if (argc != 2) return 2;
    snprintf(inputName, sizeof inputName, "%s/c_abi_input.txt", argv[1]);
    snprintf(reportName, sizeof reportName, "%s/c_abi_report.txt", argv[1]);
    file = fopen(inputName, "w");
    if (file == NULL) return 2;
    fputs("Hello from C.\n", file);
    fclose(file);

    Widen(inputName, input, 512);
    Widen(reportName, report, 512);
    failures += Check(TextFileCheck(input, report) == TEXTFILECHECK_RESULT_SUCCESS, "success result");
    file = fopen(reportName, "r");
    failures += Check(file != NULL, "report exists");
    if (file != NULL) {
        while (fgets(line, sizeof line, file) != NULL)
            if (strcmp(line, "  Total Words:              3\n") == 0) sawWords = 1;
        fclose(file);
    }
    failures += Check(sawWords, "report counts three words");
    failures += Check(TextFileCheck(u"", report) == TEXTFILECHECK_RESULT_FAILURE, "failure result");
    for (i = 0; i < sizeof ERROR_FORMATS / sizeof ERROR_FORMATS[0]; ++i) {
        const char* end = strstr(ERROR_FORMATS[i], "'%s'\n");
        failures += Check(strncmp(ERROR_FORMATS[i], "Error: ", 7) == 0 && end != NULL && end[5] == '\0',
                          "error format: \"Error: \", then the path quoted, then the newline");
    }
    return failures == 0 ? 0 : 1;
}
