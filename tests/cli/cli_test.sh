#!/usr/bin/env bash
# Runs the host program as a user would: usage errors, --help, --version,
# the golden reports, failures, and file names that are not UTF-8.
# Usage: cli_test.sh PROGRAM GOLDEN_DIR VERSION
# Environment: TEXTFILECHECK_RUNNER, the emulator that starts PROGRAM in a
# cross build (split at spaces); TEXTFILECHECK_WINDOWS=1 for a Windows
# PROGRAM, whose console lines and reports end in CR LF, with
# TEXTFILECHECK_OTHER_LIBRARY, a TextFileCheck.dll lacking TextFileCheck.
set -u
program=$1
golden=$2
version=$3
read -ra runner <<<"${TEXTFILECHECK_RUNNER:-}"
windows=${TEXTFILECHECK_WINDOWS:-0}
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

# The console text of a run; a Windows program writes CR LF line endings.
console() {
    if [ "$windows" = 1 ]; then tr -d '\r' <"$1"; else cat "$1"; fi
}

run_program() {  # run_program PROGRAM ARGS...: sets status, out, err
    "${runner[@]}" "$@" >"$work/out" 2>"$work/err"
    status=$?
    out=$(console "$work/out")
    err=$(console "$work/err")
}

run() {  # run ARGS...: runs the program under test
    run_program "$program" "$@"
}

# The golden report as the program writes it: Windows text mode turns each
# LF into CR LF, so there every line must end in CR LF exactly once.
expected_report() {
    if [ "$windows" = 1 ]; then sed 's/$/\r/' "$1"; else cat "$1"; fi
}

run
check "no arguments exit 2" test "$status" -eq 2
check "no arguments message on stderr" test "$err" = "textfilecheck: missing operand
Try 'textfilecheck --help' for more information."
check "no arguments nothing on stdout" test -z "$out"
run a b c
check "three arguments exit 2" test "$status" -eq 2

run --help
check "--help exit 0" test "$status" -eq 0
check "--help usage on stdout" grep -q '^Usage: textfilecheck \[OPTION\]\.\.\. INPUT REPORT$' <<<"$out"
check "--help nothing on stderr" test -z "$err"
run --version
check "--version" test "$(head -n 1 <<<"$out")" = "textfilecheck $version"

for name in tea empty; do
    cp "$golden/$name.txt" "$work/$name.txt"
    (cd "$work" && "${runner[@]}" "$program" "$name.txt" "$name.out" >"$work/out" 2>"$work/err")
    check "$name exit 0" test $? -eq 0
    expected_report "$golden/$name.report" >"$work/$name.expected"
    check "$name report matches golden" cmp "$work/$name.out" "$work/$name.expected"
    check "$name progress lines" test "$(console "$work/out")" = "Analyzing file: $name.txt
Please wait...

Analysis complete!
Report saved to: $name.out"
done

run "$work/missing.txt" "$work/never.txt"
check "missing input exit 1" test "$status" -eq 1
check "missing input message" test "$err" = "Error: Cannot open file '$work/missing.txt'
textfilecheck: '$work/missing.txt': No such file or directory"
check "missing input no report" test ! -e "$work/never.txt"

if [ "$windows" = 1 ]; then
    # Windows file names are UTF-16, not bytes: a name with a character of
    # the ANSI code page (1252) is opened, and the report shows the path in
    # that code page (e with acute accent is the byte 0xE9 there).
    printf 'Odd names work.\n' >"$work/"$'caf\303\251.txt'
    run "$work/"$'caf\303\251.txt' "$work/ansi.out"
    check "code page name exit 0" test "$status" -eq 0
    check "code page name in report" grep -qF "File: $work/"$'caf\351.txt' "$work/ansi.out"

    # Without the library beside it the host program fails on its own.
    mkdir "$work/alone"
    cp "$program" "$work/alone/"
    cp "$golden/tea.txt" "$work/alone/tea.txt"
    run_program "$work/alone/$(basename "$program")" "$work/alone/tea.txt" "$work/alone/tea.out"
    check "no library exit 1" test "$status" -eq 1
    check "no library message" grep -q "^Error: Cannot load library '.*TextFileCheck.dll'\$" <<<"$err"
    check "no library no report" test ! -e "$work/alone/tea.out"

    # A library of that name without the TextFileCheck function is refused.
    cp "$TEXTFILECHECK_OTHER_LIBRARY" "$work/alone/TextFileCheck.dll"
    run_program "$work/alone/$(basename "$program")" "$work/alone/tea.txt" "$work/alone/tea.out"
    check "no function exit 1" test "$status" -eq 1
    check "no function message" grep -q "^Error: Library '.*TextFileCheck.dll' has no function TextFileCheck\$" <<<"$err"
    check "no function no report" test ! -e "$work/alone/tea.out"
else
    # A file name with bytes that are no UTF-8 reaches the file system unchanged.
    raw=$(printf 'raw\377\300name.txt')
    printf 'Odd names work.\n' >"$work/$raw"
    run "$work/$raw" "$work/raw.out"
    check "raw bytes exit 0" test "$status" -eq 0
    check "raw bytes path in report" grep -qF "File: $work/$raw" "$work/raw.out"
fi

echo "$passes passed, $failures failed"
test "$failures" -eq 0
