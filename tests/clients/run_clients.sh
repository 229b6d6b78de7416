#!/usr/bin/env bash
# Builds and runs the three clients against an installed textfilecheck, as a
# user of that prefix would, and checks what the prefix shows them.
# Usage: run_clients.sh PREFIX [FORBIDDEN_DIR...]
# Nothing from the source or build folder is used but the client sources and
# the expected report; no installed text file may name a FORBIDDEN_DIR.
set -euo pipefail
for tool in cc cmake nm pkg-config python3; do
    command -v "$tool" >/dev/null ||
        { echo "clients: $tool is missing (scripts/install-deps gcc cmake binutils pkg-config python3)" >&2; exit 1; }
done
prefix=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
golden=$(cd "$here/../golden" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

pass() { echo "clients: ok: $*"; }
fail() { echo "clients: FAILED: $*" >&2; failures=$((failures + 1)); }

# Every client must find the library through the prefix alone.
unset LD_LIBRARY_PATH CMAKE_PREFIX_PATH PKG_CONFIG_PATH textfilecheck_DIR || true
library=$(find "$prefix" -name 'libtextfilecheck.so.*' -type f -print -quit)
[ -n "$library" ] || { echo "clients: no installed libtextfilecheck.so.* under $prefix" >&2; exit 1; }
libdir=$(dirname "$library")
pc_file=$(find "$prefix" -name textfilecheck.pc -print -quit)
[ -n "$pc_file" ] || { echo "clients: no textfilecheck.pc under $prefix" >&2; exit 1; }
pc_dir=$(dirname "$pc_file")

# --- what the prefix exposes ---------------------------------------------
exports=$(nm -D --defined-only "$library" | awk '{print $NF}' | sort | tr '\n' ' ')
if [ "$exports" = "TextFileCheck " ]; then pass "installed library exports only TextFileCheck"
else fail "installed library exports: $exports"; fi

headers=$(cd "$prefix/include" && find . -type f | sort | tr '\n' ' ')
if [ "$headers" = "./textfilecheck/textfilecheck.h ./textfilecheck/textfilecheck_version.h " ]; then
    pass "installed headers are the public header and its version header"
else fail "installed headers: $headers"; fi

for dir in "$@"; do
    if leaks=$(grep -rIlF -- "$dir" "$prefix"); then fail "installed files name $dir: $leaks"
    else pass "no installed text file names $dir"; fi
done

# --- C11 with pkg-config -------------------------------------------------
mkdir "$work/c"
cp "$golden/tea.txt" "$work/c/tea.txt"
flags=$(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs textfilecheck)
# shellcheck disable=SC2086  # the flags are words
if cc -std=c11 -Wall -Wextra -Wpedantic -Werror "$here/c/client.c" -o "$work/c/client" $flags; then
    pass "C11 client compiles and links with: cc \$(pkg-config --cflags --libs textfilecheck)"
else fail "C11 client does not build"; fi
# The headers the C client's compilation reads from the prefix.
# shellcheck disable=SC2086
seen=$(cc -std=c11 -M "$here/c/client.c" $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags textfilecheck) |
    tr ' \\' '\n\n' | grep -F "$prefix" | xargs -r -n1 basename | sort -u | tr '\n' ' ' || true)
if [ "$seen" = "textfilecheck.h textfilecheck_version.h " ]; then pass "C client includes only the public header"
else fail "C client includes from the prefix: $seen"; fi
undefined=$(nm -D --undefined-only "$work/c/client" | awk '$1 == "U" && $2 !~ /@/ {print $2}' | tr '\n' ' ')
if [ "$undefined" = "TextFileCheck " ]; then pass "C client takes only TextFileCheck from the library"
else fail "C client takes from the library: $undefined"; fi

version=$(PKG_CONFIG_PATH="$pc_dir" pkg-config --modversion textfilecheck)
# run_client NAME DIR MISSING COMMAND...: runs a client in DIR on tea.txt and
# checks its exit status, its console and, through the client, the report.
# MISSING is the input name the client uses for its failing call.
run_client() {
    local name=$1 dir=$2 missing=$3
    shift 3
    if (cd "$dir" && "$@" tea.txt tea.report "$golden/tea.report" >"$work/out" 2>"$work/err"); then
        pass "$name client: results 999 and 1, report equals tests/golden/tea.report"
    else
        fail "$name client: $(cat "$work/err")"
        return 0
    fi
    local expected
    expected=$(printf 'Analyzing file: tea.txt\nPlease wait...\n\nAnalysis complete!\nReport saved to: tea.report\nversion %s' "$version")
    if [ "$(cat "$work/out")" = "$expected" ]; then
        pass "$name client: progress lines on stdout, header version is the package's $version"
    else fail "$name client stdout: $(cat "$work/out")"; fi
    if [ "$(cat "$work/err")" = "Error: Cannot open file '$missing'" ]; then
        pass "$name client: the missing input's error line on stderr"
    else fail "$name client stderr: $(cat "$work/err")"; fi
}
run_client C "$work/c" client-missing-input.txt env LD_LIBRARY_PATH="$libdir" ./client

# --- a separate CMake project with find_package --------------------------
mkdir "$work/cmake"
cp "$golden/tea.txt" "$work/cmake/tea.txt"
if cmake -S "$here/cmake" -B "$work/cmake/build" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_BUILD_TYPE=Release >"$work/cmake.log" 2>&1 &&
    cmake --build "$work/cmake/build" >>"$work/cmake.log" 2>&1; then
    pass "CMake client configures with find_package(textfilecheck 1.0 CONFIG REQUIRED) and builds"
else fail "CMake client does not build: $(tail -n 20 "$work/cmake.log")"; fi
found=$(sed -n 's/^textfilecheck_DIR:PATH=//p' "$work/cmake/build/CMakeCache.txt" 2>/dev/null || true)
if [ "$found" = "$(dirname "$pc_dir")/cmake/textfilecheck" ]; then pass "CMake client found the package in the prefix: $found"
else fail "CMake client found the package at '$found'"; fi
run_client CMake "$work/cmake" cmake-client-missing.txt "$work/cmake/build/cmake_client"
next_major=$((${version%%.*} + 1))
if cmake -S "$here/cmake" -B "$work/cmake/too-new" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DTEXTFILECHECK_WANTED_VERSION="$next_major.0" >"$work/cmake.log" 2>&1; then
    fail "find_package(textfilecheck $next_major.0) accepted version $version"
else pass "find_package(textfilecheck $next_major.0) refuses version $version"; fi

# --- Python 3 with ctypes ------------------------------------------------
mkdir "$work/python"
if python3 "$here/python/client.py" "$library" "$work/python" "$golden/tea.txt" "$golden/tea.report" >"$work/out" 2>"$work/err"; then
    pass "Python client: $(cat "$work/out")"
else fail "Python client: $(cat "$work/err")"; fi

if [ "$failures" -ne 0 ]; then
    echo "clients: $failures checks failed" >&2
    exit 1
fi
echo "clients: all checks passed against $prefix"
