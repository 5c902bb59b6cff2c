#!/usr/bin/env bash
# Benchmark of the default analysis on a small and a large structure: the run's timing table, the peak memory
# and the CPU time of the process. The program keeps to one thread by itself: the thread settings of the
# environment are removed, and the CPU time (user + system) of every run stays at or below its wall-clock time.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
velk="${1:-$root/build/velk}"
# The small structures come with the tests; the large one (6zu5.pdb) from the shared structure collection
# beside the repository, or from VELK_DATA.
fixtures="$root/tests/data"
data="${VELK_DATA:-$root/../shared/data}"
unset OPENBLAS_NUM_THREADS GOTO_NUM_THREADS OMP_NUM_THREADS OMP_THREAD_LIMIT OMP_MAX_ACTIVE_LEVELS

if [ ! -x /usr/bin/time ]; then
  echo "bench: /usr/bin/time is needed for the peak memory (Debian package 'time')" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Log lines "name....... : value" as "name  value" (names may end in " : " themselves).
item() {
  awk '{ i = index($0, "... : "); if (i == 0) next
         name = substr($0, 1, i - 1); value = substr($0, i + 6)
         sub(/\.+$/, "", name); sub(/ : ?$/, "", name)
         printf "  %-36s %s\n", name, value }'
}

run() {  # label, structure, extra words (a reference structure, options)...
  local label="$1" file="$2"
  shift 2
  if [ ! -f "$file" ]; then
    echo "== $label: $file not found, skipped"
    return
  fi
  local words=("${@/#$fixtures\//}")
  echo "== $label: $(basename "$file") ${words[*]}"
  /usr/bin/time -f "%e %M %U %S" -o "$work/usage" "$velk" "$file" -o "$work/out" "$@" > "$work/log" 2>&1 || {
    echo "velk failed:"; tail -20 "$work/log"; return 1; }
  { grep -E "^(Number of atoms read|Number of interactions|Reduced Hessian size|Number of frames read|Number of frames projected|Number of computed modes|Initial RMSD|Final RMSD)" "$work/log"
    sed -n '/ Timing : /,/^Total time/p' "$work/log" | grep -E " s$"; } | item
  read -r seconds kilobytes user system < "$work/usage"
  awk -v s="$seconds" -v k="$kilobytes" -v u="$user" -v y="$system" \
    'BEGIN { printf "wall clock %.2f s, CPU (user + system) %.2f s, peak memory %.1f MB\n\n", s, u + y, k / 1024 }'
}

run "default analysis" "$fixtures/adk_open.pdb"
run "modes only" "$fixtures/adk_open.pdb" -s 0
# A reference structure: chain alignment, superposition, best-amplitude fit and the fitted trajectory (the
# same modes and frame count as the default analysis), then the nonlinear transition with two rebuilt sets of modes.
if [ -f "$fixtures/adk_closed.pdb" ]; then
  run "with a reference" "$fixtures/adk_open.pdb" "$fixtures/adk_closed.pdb"
  run "nonlinear transition" "$fixtures/adk_open.pdb" "$fixtures/adk_closed.pdb" --nlin --nIter 2
fi
# Trust-region dynamics, adk_open toward adk_closed: a run without steps and one with three; one step (network
# rebuilt, spring gradient, trust-region solve, atoms moved) costs a third of the difference.
if [ -f "$fixtures/adk_open.pdb" ] && [ -f "$fixtures/adk_closed.pdb" ]; then
  echo "== trust-region dynamics: adk_open.pdb adk_closed.pdb -d 1 --nIter 0 / 3"
  wall() {  # seconds of one run with the given extra words
    local start end
    start=$(date +%s.%N)
    "$velk" "$fixtures/adk_open.pdb" "$fixtures/adk_closed.pdb" -o "$work/dyn" -d 1 "$@" > "$work/log" 2>&1 || {
      echo "velk failed:"; tail -20 "$work/log"; return 1; }
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
  }
  none=$(wall --nIter 0)
  three=$(wall --nIter 3)
  grep -E "^RMSD to the reference" "$work/log" | item
  awk -v a="$none" -v b="$three" 'BEGIN { printf "without steps %.2f s, three steps %.2f s: %.2f s per step\n\n", a, b, (b - a) / 3 }'
fi
# Principal components of a trajectory: the 98 frames of adk_dims.dcd (the 3,341 atoms of adk_open.pdb)
# superposed, averaged, projected on the residues' rigid motions and solved for ten components, then the ten
# trajectory files, or (-s 0) the table of the frames' amplitudes instead.
if [ -f "$fixtures/adk_dims.dcd" ]; then
  run "principal components of a DCD trajectory" "$fixtures/adk_open.pdb" --dcd "$fixtures/adk_dims.dcd"
  run "principal components, table only" "$fixtures/adk_open.pdb" --dcd "$fixtures/adk_dims.dcd" -s 0
fi
if [ -f "$data/6zu5.pdb" ]; then
  run "default analysis" "$data/6zu5.pdb"
  run "modes only" "$data/6zu5.pdb" -s 0
else
  echo "== large structure: $data/6zu5.pdb not found (the shared structure collection beside the repository;"
  echo "   set VELK_DATA to its folder): the runs on 6zu5 are skipped"
  echo
fi

# Scale, optional because it takes minutes: VELK_BENCH_SCALE="4 8" solves the modes (-s 0) of 4 and of 8 copies
# of 6zu5 placed side by side along x, 260 A apart (the copies do not touch), after one copy, and prints the
# time and peak memory of each against one copy. The files are built here and removed after their run.
if [ -n "${VELK_BENCH_SCALE:-}" ] && [ -f "$data/6zu5.pdb" ]; then
  for copies in 1 $VELK_BENCH_SCALE; do
    copied="$work/6zu5_x$copies.pdb"
    for ((k = 0; k < copies; k++)); do
      awk -v shift="$((260 * k))" '/^(ATOM  |HETATM)/ {
             $0 = substr($0, 1, 30) sprintf("%8.3f", substr($0, 31, 8) + shift) substr($0, 39) }
           /^(ATOM  |HETATM|TER)/' "$data/6zu5.pdb"
    done > "$copied"
    echo "END" >> "$copied"
    run "modes of $copies side-by-side copies of 6zu5" "$copied" -s 0
    rm -f "$copied"
    read -r seconds kilobytes _ < "$work/usage"
    if [ "$copies" = 1 ]; then
      oneSeconds="$seconds" oneKilobytes="$kilobytes"
    else
      awk -v c="$copies" -v s="$seconds" -v k="$kilobytes" -v s1="$oneSeconds" -v k1="$oneKilobytes" \
        'BEGIN { printf "%d copies against one: %.2f times the time, %.2f times the memory\n\n", c, s / s1, k / k1 }'
    fi
  done
fi

# Trust-region subproblem solver: one dynamics-step problem of adk (Hessian and spring gradient toward the
# closed form), solved at three gradient sizes; the time is per solve, set-up of the solver included.
trs="$(dirname "$velk")/velk_trs_bench"
if [ -x "$trs" ] && [ -f "$fixtures/adk_open.pdb" ] && [ -f "$fixtures/adk_closed.pdb" ]; then
  echo "== trust-region solver: adk_open.pdb toward adk_closed.pdb"
  "$trs" "$fixtures/adk_open.pdb" "$fixtures/adk_closed.pdb"
fi
