#!/usr/bin/env bash
# Measures a cold build: configures a snapshot of a commit (HEAD, or QUARN_REV) in a fresh folder,
# builds it with -j2 (or QUARN_JOBS) with ccache out of the way, runs its tests, and prints the wall
# and CPU time of each stage, then where the build's time went (Tools/build-report.sh: task-seconds per
# area, the 20 slowest translation units, linking). The snapshot keeps edits made to the work tree
# meanwhile out of the measurement.
#
#   Tools/build-time.sh [build folder] [-- extra cmake options]
#   Tools/build-time.sh build-time -- -DQUARN_ASAN=ON
#   QUARN_REV=main~5 Tools/build-time.sh build-time-before
#
# CPU time (user + sys of every process the stage ran) is steadier than wall time on a machine
# that other work shares; compare both. The folder is deleted first.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build-time
if [ $# -gt 0 ] && [ "$1" != "--" ]; then dir=$1; shift; fi
[ "${1:-}" = "--" ] && shift
jobs=${QUARN_JOBS:-2}
export CCACHE_DISABLE=1

rev=${QUARN_REV:-HEAD}
rev_id=$(git rev-parse --short "$rev")
rm -rf "$dir" "$dir.src"
mkdir -p "$dir.src"
git archive "$rev" | tar -x -C "$dir.src"
report=()

# Runs one stage and records its wall, user and sys seconds (bash's own accounting of the stage's
# processes, children included).
stage() {
  local name=$1; shift
  local status=0 timing
  timing=$(mktemp)
  { TIMEFORMAT='%R %U %S'; time "$@" 2>&4 || status=$?; } 4>&2 2>"$timing"
  report+=("$(awk -v n="$name" '{ printf "%-10s wall %8.1f s   cpu %8.1f s (user %.1f, sys %.1f)", n, $1, $2 + $3, $2, $3 }' "$timing")")
  rm -f "$timing"
  return $status
}

stage configure cmake -S "$dir.src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_BENCH=OFF "$@" >/dev/null
stage build cmake --build "$dir" -j"$jobs" >"$dir/build-time.build.log" 2>&1 || { tail -50 "$dir/build-time.build.log"; exit 1; }
test_status=0
stage tests bash -c "cd '$dir' && ctest -j$jobs --output-on-failure >build-time.test.log 2>&1" || test_status=$?

echo "== cold build of $rev ($rev_id) in '$dir' with -j$jobs (ccache off), options: ${*:-none}"
printf '%s\n' "${report[@]}"
tail -3 "$dir/build-time.test.log" | sed 's/^/tests: /'

bash Tools/build-report.sh "$dir" 20
exit $test_status
