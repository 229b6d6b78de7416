#!/usr/bin/env bash
# Runs the host program as a user would: usage errors, --help, --version,
# the golden reports, failures, and file names that are not UTF-8.
# Usage: cli_test.sh PROGRAM GOLDEN_DIR VERSION
set -u
program=$1
golden=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

check() {  # check NAME CONDITION...
    local name=$1
    shift
    if "$@"; then
        passes=$((passes + 1))
    else
        echo "FAILED: $name" >&2
        failures=$((failures + 1))
    fi
}

run() {  # run ARGS...: sets status, out, err
    "$program" "$@" >"$work/out" 2>"$work/err"
    status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

run
check "no arguments exit 2" test "$status" -eq 2
check "no arguments usage on stderr" test "$err" = "Usage: textfilecheck INPUT REPORT"
check "no arguments nothing on stdout" test -z "$out"
run a b c
check "three arguments exit 2" test "$status" -eq 2

run --help
check "--help exit 0" test "$status" -eq 0
check "--help usage on stdout" grep -q '^Usage: textfilecheck INPUT REPORT$' "$work/out"
check "--help nothing on stderr" test -z "$err"
run --version
check "--version" test "$out" = "textfilecheck $version"

for name in tea empty; do
    cp "$golden/$name.txt" "$work/$name.txt"
    (cd "$work" && "$program" "$name.txt" "$name.out" >"$work/out" 2>"$work/err")
    check "$name exit 0" test $? -eq 0
    check "$name report matches golden" cmp "$work/$name.out" "$golden/$name.report"
    check "$name progress lines" test "$(cat "$work/out")" = "Analyzing file: $name.txt
Please wait...

Analysis complete!
Report saved to: $name.out"
done

run "$work/missing.txt" "$work/never.txt"
check "missing input exit 1" test "$status" -eq 1
check "missing input message" test "$err" = "Error: Cannot open file '$work/missing.txt'"
check "missing input no report" test ! -e "$work/never.txt"

# A file name with bytes that are no UTF-8 reaches the file system unchanged.
raw=$(printf 'raw\377\300name.txt')
printf 'Odd names work.\n' >"$work/$raw"
run "$work/$raw" "$work/raw.out"
check "raw bytes exit 0" test "$status" -eq 0
check "raw bytes path in report" grep -qF "File: $work/$raw" "$work/raw.out"

echo "$passes passed, $failures failed"
test "$failures" -eq 0
