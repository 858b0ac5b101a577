#!/bin/sh
# Runs the benchmarks by hand; the test suite never does. Builds what it needs
# in BUILD_DIR (default build/bench, -DCHARS_BENCH=ON), then:
#   1. the micro-benchmarks (Google Benchmark);
#   2. complete runs of chars2inc against bench/minimal_run (and its static
#      twin) with hyperfine: standard input from /dev/null, standard output to a
#      file, ROUNDS rounds of RUNS runs of each program, the order swapped every
#      round; each round gives the ratio of the medians, and the median of those
#      ratios is the figure;
#   3. the instruction count of one complete run of each under callgrind.
# Usage: bench/run.sh [micro|process|callgrind|all]   (default all)
#        bench/run.sh compare PROGRAM_A PROGRAM_B   (step 2 for any two builds)
# Environment: BUILD_DIR, BUILD_TYPE (default Release, as packaged), ROUNDS
# (default 10), RUNS (default 100), WARMUP (default 20).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
caller=$(pwd)
what=${1:-all}
build=$(cd "$root" && mkdir -p "${BUILD_DIR:-build/bench}" && cd "${BUILD_DIR:-build/bench}" && pwd)
rounds=${ROUNDS:-10}
runs=${RUNS:-100}
warmup=${WARMUP:-20}

need() {
    command -v "$1" >/dev/null 2>&1 && return 0
    echo "bench/run.sh: $1 is missing (Debian package $2)" >&2
    exit 1
}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DCHARS_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j 2 --target chars2inc chars_microbench minimal_run minimal_run_static >/dev/null

converter=$build/chars2inc
minimal=$build/bench/minimal_run
minimal_static=$build/bench/minimal_run_static

# A scratch folder with a sheet: the sample if there is one, else random pixels
# (the time of a run does not depend on the pixels).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -f "$root/examples/Chars.raw" ]; then
    cp "$root/examples/Chars.raw" "$work/Chars.raw"
else
    head -c 12288 /dev/urandom >"$work/Chars.raw"
fi
cd "$work"

# Each program must do its whole run before its time means anything.
for program in "$converter" "$minimal" "$minimal_static"; do
    rm -f Chars.inc
    "$program" </dev/null >chart.out || { echo "bench/run.sh: $program failed" >&2; exit 1; }
    size=$(wc -c <Chars.inc)
    [ "$size" = 6185 ] || { echo "bench/run.sh: $program wrote $size bytes to Chars.inc" >&2; exit 1; }
done

echo "machine: $(nproc) cores, $(uname -sr), load average $(cut -d' ' -f1-3 /proc/loadavg)"

if [ "$what" = micro ] || [ "$what" = all ]; then
    echo
    echo "=== micro-benchmarks"
    # Debian's libbenchmark calls itself a debug build; our code is optimised.
    "$build/bench/chars_microbench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>&1 |
        grep -v -e '_mean ' -e '_stddev ' -e 'Library was built as DEBUG'
fi

# paired_ratio A B: the median over the rounds of median(A) / median(B), and
# the median over the rounds of each program's own median time.
paired_ratio() {
    round=1
    : >ratios
    while [ "$round" -le "$rounds" ]; do
        if [ $((round % 2)) = 1 ]; then first=$1 second=$2; else first=$2 second=$1; fi
        hyperfine -N --runs "$runs" --warmup "$warmup" --output=./chart.out \
            --export-csv round.csv "$first" "$second" </dev/null >/dev/null 2>hyperfine.log ||
            { cat hyperfine.log >&2; exit 1; }
        awk -F, -v a="$1" -v b="$2" '
            $1 == a { ma = $4 } $1 == b { mb = $4 }
            END { printf "%.4f %.1f %.1f\n", ma / mb, ma * 1e6, mb * 1e6 }' round.csv >>ratios
        round=$((round + 1))
    done
    awk -v a="$(basename "$1")" -v b="$(basename "$2")" '
        function median(v, n,   i, j, t) {
            for (i = 2; i <= n; ++i)
                for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        { r[NR] = $1; ta[NR] = $2; tb[NR] = $3 }
        END {
            n = NR; ra = median(ta, n); rb = median(tb, n); lo = r[1]; hi = r[1]
            for (i = 2; i <= n; ++i) { if (r[i] < lo) lo = r[i]; if (r[i] > hi) hi = r[i] }
            printf "  %s / %s: median ratio %.3f (rounds %.3f .. %.3f); medians %.0f us / %.0f us\n",
                   a, b, median(r, n), lo, hi, ra, rb
        }' ratios
}

# Instructions of one complete run, dynamic loading included.
instructions() {
    rm -f Chars.inc
    env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" </dev/null >chart.out 2>callgrind.log
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' callgrind.log
}

if [ "$what" = compare ]; then
    need hyperfine hyperfine
    [ $# = 3 ] || { echo "usage: bench/run.sh compare PROGRAM_A PROGRAM_B" >&2; exit 2; }
    a=$(cd "$caller" && realpath "$2")
    b=$(cd "$caller" && realpath "$3")
    for program in "$a" "$b"; do
        rm -f Chars.inc
        "$program" </dev/null >chart.out || { echo "bench/run.sh: $program failed" >&2; exit 1; }
    done
    echo
    echo "=== complete runs: $rounds rounds x $runs runs each (warm-up $warmup), stdin /dev/null, stdout to a file"
    paired_ratio "$a" "$b"
    if command -v valgrind >/dev/null 2>&1; then
        ia=$(instructions "$a")
        ib=$(instructions "$b")
        echo "  instructions (callgrind, empty environment): $ia / $ib = $(awk -v a="$ia" -v b="$ib" 'BEGIN { printf "%.2f", a / b }')"
    fi
    exit 0
fi

if [ "$what" = process ] || [ "$what" = all ]; then
    need hyperfine hyperfine
    echo
    echo "=== complete runs: $rounds rounds x $runs runs each (warm-up $warmup), stdin /dev/null, stdout to a file"
    paired_ratio "$converter" "$minimal"
    paired_ratio "$converter" "$minimal_static"
fi

if [ "$what" = callgrind ] || [ "$what" = all ]; then
    need valgrind valgrind
    echo
    echo "=== instructions of one complete run (valgrind --tool=callgrind, empty environment)"
    ic=$(instructions "$converter")
    im=$(instructions "$minimal")
    is=$(instructions "$minimal_static")
    printf "  %-20s %9d\n" chars2inc "$ic" minimal_run "$im" minimal_run_static "$is"
    awk -v c="$ic" -v m="$im" -v s="$is" 'BEGIN {
        printf "  chars2inc / minimal_run        %.2f\n", c / m
        printf "  chars2inc / minimal_run_static %.2f\n", c / s }'
fi
