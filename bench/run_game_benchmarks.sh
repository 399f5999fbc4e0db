#!/bin/sh
# Runs the whole-game benchmarks of a build and writes each one's figures as JSON into a folder, with the
# machine's load average at the start of each (the figures are thread CPU time, but a busy machine still
# slows memory-bound work).
# Usage: bench/run_game_benchmarks.sh <build-dir> <out-dir>
set -eu
build=${1:?build directory}
out=${2:?output directory}
mkdir -p "$out"
for name in game stress memory physics; do
    program="$build/bench/bench_${name}_bench"
    [ -x "$program" ] || { echo "missing $program (build target bench_${name}_bench)" >&2; exit 1; }
    echo "bench_${name}_bench, load average $(cut -d' ' -f1-3 /proc/loadavg)"
    "$program" --benchmark_out="$out/${name}.json" --benchmark_out_format=json
done
