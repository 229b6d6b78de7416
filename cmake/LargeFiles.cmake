# Files past 2 GiB on 32-bit builds: off_t, fopen, fstat, stat, ftello, pread,
# open, lseek and fseeko take their 64-bit forms (fopen64, stat64, ...).
# Without this a 32-bit glibc build cannot even open a file of 3 GiB
# (EOVERFLOW). Harmless on 64-bit systems, where the two forms are one.
# mingw-w64 honours it as well (a 64-bit off_t for ftello/fseeko).
add_compile_definitions(_FILE_OFFSET_BITS=64)
