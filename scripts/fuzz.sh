#!/usr/bin/env bash
# Runs the fuzz targets built in a build directory, each for a bounded time, and reports per target the executions,
# the coverage (libFuzzer's cov: edges, ft: features) and the findings. Usage (make fuzz calls it):
#   scripts/fuzz.sh BUILD_DIR SECONDS PARALLEL TARGET...
# The seeds are made afresh from tests/data, ../shared/data (when present) and fuzz/seeds; the corpus each target
# grows is kept in BUILD_DIR/corpus/<target> for the next run. A finding is saved as BUILD_DIR/findings/<target>/
# crash-*, timeout-*, oom-* or leak-* (replay: BUILD_DIR/fuzz/fuzz_<target> <file>); the log of each run is
# BUILD_DIR/logs/<target>.log. The status is 1 when any target had a finding.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
seconds=$2
parallel=$3
shift 3
targets=("$@")
shared=../shared/data
data=tests/data

# Seeds: small files, or the first part of a large one (the readers meet the end of a file anywhere anyway).
seeds=$build/seeds
rm -rf "$seeds"
for t in "${targets[@]}"; do mkdir -p "$seeds/$t"; [ -d "fuzz/seeds/$t" ] && cp fuzz/seeds/"$t"/* "$seeds/$t/"; done
seedFrom() {  # target, file, bytes
  [ -f "$2" ] && [ -d "$seeds/$1" ] && head -c "$3" "$2" > "$seeds/$1/$(basename "$2")"
}
seedLines() {  # target, file, lines
  [ -f "$2" ] && [ -d "$seeds/$1" ] && head -n "$3" "$2" > "$seeds/$1/$(basename "$2")"
}
for f in "$data"/*.pdb "$shared"/*.pdb "$shared"/*.pqr; do seedLines structure "$f" 120; done
for f in "$shared"/*.dcd; do seedFrom dcd "$f" 16384; done
for f in "$data"/*.xtc "$shared"/*.xtc; do seedFrom xtc "$f" 8192; done
seedLines voronota "$shared/1ubi.vertices" 40

mkdir -p "$build/logs" "$build/findings"
status=0
run() {
  local t=$1 binary=$build/fuzz/fuzz_$1 maxLen=4096
  case $t in structure | dcd | reference) maxLen=16384 ;; xtc) maxLen=8192 ;; cmdline) maxLen=1024 ;; esac
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxLen" -close_fd_mask=3
                 -print_final_stats=1 -artifact_prefix="$build/findings/$t/")
  [ -f "fuzz/$t.dict" ] && options+=(-dict="fuzz/$t.dict")
  mkdir -p "$build/corpus/$t" "$build/findings/$t" "$build/tmp/$t"
  # Files the target writes go to a directory of this run, removed afterwards even when the target crashed.
  TMPDIR="$build/tmp/$t" nice "$binary" "${options[@]}" "$build/corpus/$t" "$seeds/$t" > "$build/logs/$t.log" 2>&1
  local rc=$?
  rm -rf "$build/tmp/$t"
  return $rc
}
summary() {
  local t=$1 log=$build/logs/$1.log
  local execs cov ft
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  local found
  found=$(ls "$build/findings/$t" 2>/dev/null | wc -l)
  printf '%-13s %8ss %12s executions  cov %6s  ft %7s  findings %s\n' "$t" "$seconds" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$found"
  [ "$found" -eq 0 ] || ls "$build/findings/$t" | sed "s|^|    $build/findings/$t/|"
}

echo "Fuzzing ${targets[*]}: ${seconds} s each, ${parallel} at a time (logs in $build/logs)"

for t in "${targets[@]}"; do
  rm -f "$build/findings/$t"/* 2>/dev/null
  run "$t" &

  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
done
wait
for t in "${targets[@]}"; do
  summary "$t"
  [ -z "$(ls "$build/findings/$t" 2>/dev/null)" ] || status=1
done
exit $status
