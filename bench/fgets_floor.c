/* The floor of the piece design: read a file with fgets(buffer, 80, stream),
 * as the scan's pieces are defined, and touch every byte of every piece.
 * Prints a sum of the bytes so that nothing is optimised away.
 *
 *   fgets_floor FILE */
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: fgets_floor FILE\n", stderr);
        return 2;
    }
    FILE* stream = fopen(argv[1], "r");
    if (stream == NULL) {
        perror(argv[1]);
        return 1;
    }
    char buffer[80];
    unsigned long sum = 0;
    while (fgets(buffer, sizeof buffer, stream) != NULL)
        for (const char* byte = buffer; *byte != '\0'; ++byte) sum += (unsigned char)*byte;
    const int failed = ferror(stream);
    fclose(stream);
    printf("%lu\n", sum);
    return failed ? 1 : 0;
}
