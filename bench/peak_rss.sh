#!/usr/bin/env bash
# Peak resident set size of textfilecheck on a small and on a large input.
#
# Usage: bench/peak_rss.sh [-b BINARY] [--small-bytes N] [--large-bytes N]
#                          [--large-file FILE] [--max-ratio X]
#
#   -b BINARY          program to measure (default: build/cli/textfilecheck
#                      under the repository root, i.e. this script's folder/..)
#   --small-bytes N    size of the small input (default 1000000)
#   --large-bytes N    size of the large input (default 2000000000)
#   --large-file FILE  use this regular file as the large input instead of
#                      the stream described below (--large-bytes is ignored)
#   --max-ratio X      exit 1 if peak RSS large / peak RSS small exceeds X
#
# Both inputs come from bench/make_text.py (cached in
# ${TMPDIR:-/tmp}/textfilecheck-bench).  By default the large input is not
# written to disk: a 16 MB generated block is repeated, cut to exactly
# --large-bytes bytes, and fed to the program through a named pipe (FIFO)
# given as INPUT.  A program that needs a seekable regular file (mmap, stat
# for the size, reading twice) will fail on it; use --large-file then.
#
# Peak RSS is taken from GNU time (`/usr/bin/time -f %M`) when present,
# otherwise (or with PEAK_RSS_METHOD=rusage in the environment) from the
# child's ru_maxrss (Python os.wait4), falling back to the highest VmHWM seen
# while polling /proc/PID/status when the program stays below the memory
# Python hands down to its children.
# Figures are in KiB as the kernel reports them (1 MiB = 1024 KiB).
#
# Exit status: 0 ok, 1 above --max-ratio, 2 usage error, 3 a command failed.

set -euo pipefail

die() { echo "peak_rss.sh: $1" >&2; exit "${2:-2}"; }
usage() { sed -n '2,/^$/{s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}"; }
is_count() { [[ $1 =~ ^[1-9][0-9]*$ ]]; }

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$script_dir/.." && pwd)

binary="$root/build/cli/textfilecheck"
small_bytes=1000000
large_bytes=2000000000
large_file=""
max_ratio=""

while (($#)); do
    case "$1" in
        -b) (($# >= 2)) || die "-b needs a value"; binary=$2; shift 2 ;;
        -b*) binary=${1#-b}; shift ;;
        --small-bytes) (($# >= 2)) || die "$1 needs a value"; small_bytes=$2; shift 2 ;;
        --small-bytes=*) small_bytes=${1#*=}; shift ;;
        --large-bytes) (($# >= 2)) || die "$1 needs a value"; large_bytes=$2; shift 2 ;;
        --large-bytes=*) large_bytes=${1#*=}; shift ;;
        --large-file) (($# >= 2)) || die "$1 needs a value"; large_file=$2; shift 2 ;;
        --large-file=*) large_file=${1#*=}; shift ;;
        --max-ratio) (($# >= 2)) || die "$1 needs a value"; max_ratio=$2; shift 2 ;;
        --max-ratio=*) max_ratio=${1#*=}; shift ;;
        -h|--help) usage; exit 0 ;;
        *) die "unknown argument: $1 (see --help)" ;;
    esac
done

is_count "$small_bytes" || die "--small-bytes must be a positive integer"
is_count "$large_bytes" || die "--large-bytes must be a positive integer"
if [[ -n $max_ratio ]]; then
    [[ $max_ratio =~ ^([0-9]+\.?[0-9]*|\.[0-9]+)$ ]] \
        || die "--max-ratio must be a positive number, got '$max_ratio'"
fi
if [[ -n $large_file ]]; then
    [[ -f $large_file && -r $large_file ]] \
        || die "not a readable regular file: $large_file" 3
fi
command -v python3 >/dev/null || die "python3 is needed" 3
[[ -x $binary && ! -d $binary ]] || die "program not found or not executable: $binary" 3

cache_dir="${TMPDIR:-/tmp}/textfilecheck-bench"
mkdir -p "$cache_dir"
gen_hash=$(sha256sum "$script_dir/make_text.py" | cut -c1-12)

# cached_text BYTES -> prints the path of a cached generated text of that size
cached_text() {
    local path="$cache_dir/text-$1-$gen_hash.txt"
    if [[ ! -s $path ]]; then
        echo "making $path ..." >&2
        python3 "$script_dir/make_text.py" --bytes "$1" "$path.tmp.$$" \
            || { rm -f "$path.tmp.$$"; die "make_text.py failed" 3; }
        mv -f "$path.tmp.$$" "$path"
    fi
    printf '%s\n' "$path"
}

small=$(cached_text "$small_bytes")

work=$(mktemp -d "${TMPDIR:-/tmp}/textfilecheck-rss-run.XXXXXX")
feeder=""
cleanup() {
    if [[ -n $feeder ]]; then
        kill "$feeder" 2>/dev/null || true
        wait "$feeder" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

if [[ ${PEAK_RSS_METHOD:-} != rusage && -x /usr/bin/time ]] && /usr/bin/time -f %M -o "$work/probe" true 2>/dev/null; then
    method="GNU time -f %M"
else
    method="wait4() ru_maxrss / polled VmHWM"
fi

# measure INPUT NAME -> sets rss_kib and secs; exits 3 if the program fails
measure() {
    local input=$1 name=$2 rc=0 line
    if [[ $method == GNU* ]]; then
        /usr/bin/time -f '%e %M' -o "$work/rss" \
            "$binary" "$input" "$work/report" >/dev/null 2>"$work/stderr" || rc=$?
    else
        python3 - "$binary" "$input" "$work/report" "$work/rss" \
            2>"$work/stderr" <<'PY' || rc=$?
import os, resource, sys, time
# A child forked from Python inherits Python's own peak as a floor in
# ru_maxrss, so poll VmHWM of the running program as well and use the exact
# wait4() figure only when it is clearly above that floor.
binary, inp, report, out = sys.argv[1:5]
floor = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
acts = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
t0 = time.monotonic()
pid = os.posix_spawn(binary, [binary, inp, report], os.environ,
                     file_actions=acts)
hwm = 0
status_path = "/proc/%d/status" % pid
while True:
    try:
        with open(status_path) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    hwm = max(hwm, int(line.split()[1]))
                    break
    except (OSError, ValueError):
        pass
    wpid, wstatus, ru = os.wait4(pid, os.WNOHANG)
    if wpid == pid:
        break
    time.sleep(0.002)
t1 = time.monotonic()
if ru.ru_maxrss > floor * 1.1:
    peak = ru.ru_maxrss
elif hwm:
    peak = hwm
else:
    peak = ru.ru_maxrss
    sys.stderr.write("peak_rss.sh: warning: program ended before it could be "
                     "polled; %d KiB is only an upper bound\n" % peak)
with open(out, "w") as f:
    f.write("%.2f %d\n" % (t1 - t0, peak))
if os.WIFEXITED(wstatus):
    sys.exit(os.WEXITSTATUS(wstatus))
sys.exit(128 + os.WTERMSIG(wstatus))
PY
    fi
    if ((rc != 0)); then
        echo "peak_rss.sh: program failed on the $name input (exit $rc):" \
             "$binary $input REPORT" >&2
        tail -c 2000 "$work/stderr" >&2
        if [[ -p $input ]]; then
            echo "peak_rss.sh: the input was a named pipe; if the program" \
                 "needs a regular file, pass --large-file FILE" >&2
        fi
        exit 3
    fi
    line=$(tail -n 1 "$work/rss")
    secs=${line% *} rss_kib=${line##* }
    [[ $rss_kib =~ ^[0-9]+$ ]] || die "could not read peak RSS for the $name input" 3
}

measure "$small" small
small_rss=$rss_kib small_secs=$secs

if [[ -n $large_file ]]; then
    large_input=$large_file
    large_size=$(stat -c %s "$large_file")
    large_desc="file $large_file"
else
    block_bytes=$((16 * 1000 * 1000))
    ((block_bytes > large_bytes)) && block_bytes=$large_bytes
    block=$(cached_text "$block_bytes")
    large_input="$work/large.fifo"
    large_size=$large_bytes
    large_desc="FIFO fed with a ${block_bytes}-byte text repeated"
    mkfifo "$large_input"
    full=$((large_bytes / block_bytes)) rest=$((large_bytes % block_bytes))
    {
        for ((i = 0; i < full; i++)); do cat "$block"; done
        if ((rest > 0)); then head -c "$rest" "$block"; fi
    } >"$large_input" 2>/dev/null &
    feeder=$!
fi

measure "$large_input" large
large_rss=$rss_kib large_secs=$secs
if [[ -n $feeder ]]; then
    # The feeder ends once the program has read everything (or closed the pipe).
    wait "$feeder" 2>/dev/null || true
    feeder=""
fi

python3 - "$method" "$small_bytes" "$small_rss" "$small_secs" \
    "$large_size" "$large_rss" "$large_secs" "$large_desc" "$max_ratio" <<'PY'
import sys
method, sb, sr, ss, lb, lr, ls, desc, max_ratio = sys.argv[1:10]
sb, sr, lb, lr = int(sb), int(sr), int(lb), int(lr)
print("peak RSS via %s (KiB; MiB = KiB / 1024)" % method)
print("%-6s %14s %12s %10s %9s" % ("input", "bytes", "peak KiB", "peak MiB", "wall s"))
for name, b, r, s in (("small", sb, sr, ss), ("large", lb, lr, ls)):
    print("%-6s %14d %12d %10.1f %9s" % (name, b, r, r / 1024, s))
ratio = lr / sr if sr else float("inf")
print("large input: %s" % desc)
print("summary: peak RSS large/small = %.2f for a %.0fx larger input"
      % (ratio, lb / sb))
if max_ratio:
    if ratio > float(max_ratio):
        print("FAIL: ratio %.2f above the allowed %s" % (ratio, max_ratio))
        sys.exit(1)
    print("OK: ratio %.2f within the allowed %s" % (ratio, max_ratio))
PY
