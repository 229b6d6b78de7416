#!/usr/bin/env bash
# Compare the wall time of textfilecheck with `wc -lwc` on the same files.
#
# Usage: bench/compare_wc.sh [-n RUNS] [-b BINARY] [--before BINARY] [--cpu N] [--min-speedup X] [FILE...]
#
#   -n RUNS          timed rounds (default 5); each round runs, in this order,
#                    the program with TEXTFILECHECK_THREADS=1 (one thread),
#                    the program as it runs by default (the variable unset),
#                    the program with TEXTFILECHECK_THREADS=auto (every
#                    processor), `LC_ALL=C.UTF-8 wc -lwc`, `LC_ALL=C wc -lwc`,
#                    and a plain fgets(buffer, 80) loop that touches every
#                    byte (bench/fgets_floor.c, the floor of the piece design)
#   -b BINARY        program to time (default: build/cli/textfilecheck under the
#                    repository root, i.e. this script's folder/..)
#   --before BINARY  also time this build (an earlier one, say) with
#                    TEXTFILECHECK_THREADS=1 and with TEXTFILECHECK_THREADS=auto
#                    in every round, last, so that a change is measured before
#                    and after in one run
#   --cpu N          run every command that uses one processor (the program
#                    on one thread, both wc, the fgets floor, --before) on
#                    processor N only, so that they are compared on the same
#                    processor where processors differ or are shared with
#                    other work; the default and all-processors runs stay free
#   --min-speedup X  exit 1 unless the program on one thread is at least X
#                    times as fast as `LC_ALL=C.UTF-8 wc -lwc` (median against
#                    median) on every file
#   FILE...          input texts, each measured on its own; default: a 100 MB
#                    text made once by bench/make_text.py and cached in
#                    ${TMPDIR:-/tmp}/textfilecheck-bench
#
# Each file is read once to warm the page cache and every command is run once
# untimed before the timed rounds.  Times come from a monotonic clock
# (Python's time.perf_counter_ns around each child process); MB means 10^6
# bytes.  The ratio column is each command's median over the median of
# `LC_ALL=C.UTF-8 wc -lwc`: below 1 means faster than that wc.
#
# Exit status: 0 ok, 1 below --min-speedup, 2 usage error, 3 a command failed.

set -euo pipefail

die() { echo "compare_wc.sh: $1" >&2; exit "${2:-2}"; }
usage() { sed -n '2,/^$/{s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}"; }

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$script_dir/.." && pwd)

runs=5
binary="$root/build/cli/textfilecheck"
min_speedup=""
before=""
cpu=""
file=""

while (($#)); do
    case "$1" in
        -n) (($# >= 2)) || die "-n needs a value"; runs=$2; shift 2 ;;
        -n*) runs=${1#-n}; shift ;;
        -b) (($# >= 2)) || die "-b needs a value"; binary=$2; shift 2 ;;
        -b*) binary=${1#-b}; shift ;;
        --before) (($# >= 2)) || die "--before needs a value"; before=$2; shift 2 ;;
        --before=*) before=${1#*=}; shift ;;
        --cpu) (($# >= 2)) || die "--cpu needs a value"; cpu=$2; shift 2 ;;
        --cpu=*) cpu=${1#*=}; shift ;;
        --min-speedup) (($# >= 2)) || die "--min-speedup needs a value"
                       min_speedup=$2; shift 2 ;;
        --min-speedup=*) min_speedup=${1#*=}; shift ;;
        -h|--help) usage; exit 0 ;;
        --) shift; break ;;
        -*) die "unknown option: $1 (see --help)" ;;
        *) break ;;
    esac
done
files=("$@")

[[ $runs =~ ^[1-9][0-9]*$ ]] || die "-n must be a positive integer, got '$runs'"
if [[ -n $cpu ]]; then
    [[ $cpu =~ ^[0-9]+$ ]] || die "--cpu must be a processor number, got '$cpu'"
fi
if [[ -n $min_speedup ]]; then
    [[ $min_speedup =~ ^([0-9]+\.?[0-9]*|\.[0-9]+)$ ]] \
        || die "--min-speedup must be a positive number, got '$min_speedup'"
fi
command -v python3 >/dev/null || die "python3 is needed for timing" 3
[[ -x $binary && ! -d $binary ]] || die "program not found or not executable: $binary" 3
if [[ -n $before ]]; then
    [[ -x $before && ! -d $before ]] || die "program not found or not executable: $before" 3
fi

cache_dir="${TMPDIR:-/tmp}/textfilecheck-bench"
if ((${#files[@]} == 0)); then
    mkdir -p "$cache_dir"
    # The cache name carries a hash of the generator so edits regenerate it.
    gen_hash=$(sha256sum "$script_dir/make_text.py" | cut -c1-12)
    file="$cache_dir/text-100000000-$gen_hash.txt"
    if [[ ! -s $file ]]; then
        echo "making $file ..." >&2
        python3 "$script_dir/make_text.py" --bytes 100000000 "$file.tmp.$$" \
            || { rm -f "$file.tmp.$$"; die "make_text.py failed" 3; }
        mv -f "$file.tmp.$$" "$file"
    fi
    files=("$file")
fi
for file in "${files[@]}"; do
    [[ -f $file && -r $file ]] || die "not a readable regular file: $file" 3
done
command -v cc >/dev/null || die "a C compiler (cc) is needed for the fgets floor" 3

if ! locale -a 2>/dev/null | grep -qiE '^c\.utf-?8$'; then
    echo "compare_wc.sh: warning: locale C.UTF-8 not listed by 'locale -a';" \
         "wc may silently fall back to the C locale" >&2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/textfilecheck-bench-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/fgets_floor" "$script_dir/fgets_floor.c" || die "cannot build the fgets floor" 3

# measure FILE: one table of medians for FILE.
measure() {
python3 - "$runs" "$binary" "$1" "$work" "$min_speedup" "$before" "$cpu" <<'PY'
import os, subprocess, sys, time

runs = int(sys.argv[1])
binary, path, work, min_speedup, before, cpu = sys.argv[2:8]
report = os.path.join(work, "report")
size = os.path.getsize(path)

def env_with(**values):
    env = dict(os.environ)
    env.pop("TEXTFILECHECK_THREADS", None)
    for key, value in values.items():
        env[key] = value
    return env

prog_name = os.path.basename(binary)
# Each command, and whether it uses one processor (pinned with --cpu).
commands = [
    (prog_name + " (1 thread)", [binary, path, report], env_with(TEXTFILECHECK_THREADS="1"), True),
    (prog_name + " (default)", [binary, path, report], env_with(), False),
    (prog_name + " (auto)", [binary, path, report], env_with(TEXTFILECHECK_THREADS="auto"), False),
    ("wc -lwc (LC_ALL=C.UTF-8)", ["wc", "-lwc", path], env_with(LC_ALL="C.UTF-8"), True),
    ("wc -lwc (LC_ALL=C)", ["wc", "-lwc", path], env_with(LC_ALL="C"), True),
    ("fgets(buffer, 80) floor", [os.path.join(work, "fgets_floor"), path], env_with(), True),
]
if before:
    commands.append(("before (1 thread)", [before, path, report], env_with(TEXTFILECHECK_THREADS="1"), True))
    commands.append(("before (auto)", [before, path, report], env_with(TEXTFILECHECK_THREADS="auto"), False))
REFERENCE = 3  # LC_ALL=C.UTF-8 wc -lwc

def pin_to_cpu():
    os.sched_setaffinity(0, {int(cpu)})

def run(name, argv, env, one_processor):
    err_path = os.path.join(work, "stderr")
    pin = pin_to_cpu if cpu and one_processor else None
    with open(os.devnull, "wb") as out, open(err_path, "wb") as err:
        t0 = time.perf_counter_ns()
        rc = subprocess.call(argv, stdout=out, stderr=err, env=env, preexec_fn=pin)
        t1 = time.perf_counter_ns()
    if rc != 0:
        with open(err_path, "rb") as f:
            tail = f.read()[-2000:].decode("utf-8", "replace")
        sys.stderr.write("compare_wc.sh: command failed (exit %d): %s\n%s"
                         % (rc, " ".join(argv), tail))
        sys.exit(3)
    return (t1 - t0) / 1e9

# One untimed run of each (also checks that they all work).
for name, argv, env, one_processor in commands:
    run(name, argv, env, one_processor)

times = [[] for _ in commands]
for _ in range(runs):
    for i, (name, argv, env, one_processor) in enumerate(commands):
        times[i].append(run(name, argv, env, one_processor))

def median(xs):
    xs = sorted(xs)
    n = len(xs)
    return xs[n // 2] if n % 2 else (xs[n // 2 - 1] + xs[n // 2]) / 2

med = [median(t) for t in times]
mb = size / 1e6
print("file: %s" % path)
print("size: %d bytes (%.1f MB), %d timed runs each, medians" % (size, mb, runs))
if cpu:
    print("one-processor commands pinned to processor %s" % cpu)
w = max(len(c[0]) for c in commands)
print("%-*s  %10s  %10s  %10s  %14s" % (w, "command", "median s", "min s",
                                        "MB/s", "ratio to wc"))
for (name, _, _, _), t, m in zip(commands, times, med):
    print("%-*s  %10.4f  %10.4f  %10.1f  %14.3f"
          % (w, name, m, min(t), mb / m if m > 0 else float("inf"), m / med[REFERENCE]))

print("summary: time ratios against LC_ALL=C.UTF-8 wc -lwc: one thread %.3f, "
      "default %.3f, all processors %.3f; against LC_ALL=C wc -lwc: one thread %.3f"
      % (med[0] / med[REFERENCE], med[1] / med[REFERENCE], med[2] / med[REFERENCE],
         med[0] / med[4]))
if before:
    print("summary: one thread against LC_ALL=C.UTF-8 wc -lwc: %.3f before, %.3f now"
          % (med[6] / med[REFERENCE], med[0] / med[REFERENCE]))
    print("summary: all processors against LC_ALL=C.UTF-8 wc -lwc: %.3f before, %.3f now"
          % (med[7] / med[REFERENCE], med[2] / med[REFERENCE]))
if min_speedup:
    need = float(min_speedup)
    speedup = med[REFERENCE] / med[0]
    if speedup < need:
        print("FAIL: speedup of one thread over LC_ALL=C.UTF-8 wc -lwc is %.2fx, "
              "below the required %.2fx" % (speedup, need))
        sys.exit(1)
    print("OK: speedup of one thread over LC_ALL=C.UTF-8 wc -lwc is %.2fx "
          "(required %.2fx)" % (speedup, need))
PY
}

status=0
for file in "${files[@]}"; do
    cat "$file" >/dev/null  # warm the page cache
    set +e
    measure "$file"
    result=$?
    set -e
    if ((result != 0)); then
        ((result == 1)) || exit "$result"
        status=1
    fi
done
exit "$status"
