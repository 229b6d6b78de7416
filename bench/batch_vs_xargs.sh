#!/usr/bin/env bash
# Many small files: `textfilecheck -d DIR -j N` (one process, N threads)
# against `xargs -P N` starting one `textfilecheck INPUT REPORT` per file.
#
# Usage: bench/batch_vs_xargs.sh [-n RUNS] [-j N] [-b BINARY] [--files COUNT] [SOURCE]
#
#   -n RUNS        timed rounds (default 3); each round runs the batch, then
#                  xargs, on the same files
#   -j N           analyses at once for both (default: nproc)
#   -b BINARY      program to time (default: build/cli/textfilecheck under the
#                  repository root)
#   --files COUNT  number of files (default 10000)
#   SOURCE         the text the files are cut from, in order, each of 1 to
#                  20 KB (sizes from a fixed seed), starting over at its end;
#                  default: 20 MB made once by bench/make_text.py
#
# The files are cut once into ${TMPDIR:-/tmp}/textfilecheck-bench and read
# once to warm the page cache; each command runs once untimed before the
# timed rounds, and both must give the same reports. Prints the median
# files per second of each and their ratio (above 1: the batch is faster).
#
# Exit status: 0 ok, 2 usage error, 3 a command failed or the reports differ.

set -euo pipefail

die() { echo "batch_vs_xargs.sh: $1" >&2; exit "${2:-2}"; }
usage() { sed -n '2,/^$/{s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}"; }

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$script_dir/.." && pwd)

runs=3
jobs=$(nproc)
binary="$root/build/cli/textfilecheck"
count=10000
source_text=""
while (($#)); do
    case "$1" in
        -n) (($# >= 2)) || die "-n needs a value"; runs=$2; shift 2 ;;
        -j) (($# >= 2)) || die "-j needs a value"; jobs=$2; shift 2 ;;
        -b) (($# >= 2)) || die "-b needs a value"; binary=$2; shift 2 ;;
        --files) (($# >= 2)) || die "--files needs a value"; count=$2; shift 2 ;;
        -h | --help) usage; exit 0 ;;
        --) shift; break ;;
        -*) die "unknown option: $1 (see --help)" ;;
        *) break ;;
    esac
done
(($# <= 1)) || die "at most one SOURCE (see --help)"
(($# == 1)) && source_text=$1
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "-n must be a positive integer, got '$runs'"
[[ $jobs =~ ^[1-9][0-9]*$ ]] || die "-j must be a positive integer, got '$jobs'"
[[ $count =~ ^[1-9][0-9]*$ ]] || die "--files must be a positive integer, got '$count'"
[[ -x $binary && ! -d $binary ]] || die "program not found or not executable: $binary" 3
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

cache="${TMPDIR:-/tmp}/textfilecheck-bench"
mkdir -p "$cache"
if [[ -z $source_text ]]; then
    source_text="$cache/text-20MB.txt"
    [[ -s $source_text ]] || python3 "$script_dir/make_text.py" --bytes 20000000 "$source_text"
fi
[[ -r $source_text && -s $source_text ]] || die "cannot read SOURCE: $source_text" 3

# The files, cut once per source and count.
key=$( (stat -c '%s %Y' "$source_text"; realpath "$source_text"; echo "$count") | md5sum | cut -c1-12)
files="$cache/batch-$key"
if [[ ! -f $files/.complete ]]; then
    rm -rf "$files"
    mkdir -p "$files/in"
    python3 "$script_dir/cut_files.py" "$source_text" "$files/in" "$count"
    touch "$files/.complete"
fi
cat "$files"/in/* >/dev/null
total_bytes=$(du -sb "$files/in" | cut -f1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$files/in"
ls >"$work/names"

run_batch() {
    rm -rf "$work/batch"
    xargs -a "$work/names" "$binary" -q -d "$work/batch" -j "$jobs" >/dev/null
}
run_xargs() {
    rm -rf "$work/xargs" && mkdir "$work/xargs"
    xargs -a "$work/names" -P "$jobs" -I{} "$binary" {} "$work/xargs/{}.report" >/dev/null
}
seconds() {  # seconds COMMAND: wall time of one run
    python3 -c 'import subprocess, sys, time
start = time.perf_counter_ns()
status = subprocess.call(["bash", "-c", sys.argv[1]])
print((time.perf_counter_ns() - start) / 1e9)
sys.exit(status)' "$1"
}

# xargs -a passes every name to one textfilecheck -d when they fit one
# command line (10,000 short names do), as a shell glob would.
export -f run_batch run_xargs
export work binary jobs
run_batch || die "the batch failed" 3
run_xargs || die "xargs failed" 3
diff -r "$work/batch" "$work/xargs" >/dev/null || die "the batch and xargs give different reports" 3
[[ $(ls "$work/batch" | wc -l) -eq $count ]] || die "the batch made $(ls "$work/batch" | wc -l) reports, not $count" 3

batch_times=()
xargs_times=()
for ((round = 0; round < runs; ++round)); do
    batch_times+=("$(seconds run_batch)") || die "the batch failed" 3
    xargs_times+=("$(seconds run_xargs)") || die "xargs failed" 3
done

python3 - "$count" "$total_bytes" "$jobs" "${batch_times[*]}" "${xargs_times[*]}" <<'EOF'
import statistics, sys
count, total, jobs = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
batch = [float(t) for t in sys.argv[4].split()]
xargs = [float(t) for t in sys.argv[5].split()]
b, x = statistics.median(batch), statistics.median(xargs)
print(f"{count} files, {total / 1e6:.1f} MB, N = {jobs}, median of {len(batch)} rounds")
print(f"textfilecheck -d DIR -j {jobs}: {b:7.3f} s  {count / b:9.0f} files/s  (rounds: {' '.join(f'{t:.3f}' for t in batch)})")
print(f"xargs -P {jobs} textfilecheck:  {x:7.3f} s  {count / x:9.0f} files/s  (rounds: {' '.join(f'{t:.3f}' for t in xargs)})")
print(f"ratio (batch files/s over xargs files/s): {x / b:.2f}")
EOF
