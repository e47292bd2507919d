#!/usr/bin/env bash
# Runs the ctest tests a pattern selects, each one many times, several processes at once on a few
# processors, to find tests that fail only now and then: on a busy machine the threads of a test meet
# in orders a quiet one never shows.
#
#   Tools/repeat-tests.sh <build dir> <ctest -R pattern> <runs per test> [processes at once] [processors]
#
# Defaults: 6 processes at once on processors 0,1 (taskset -c). Every run is the test's ctest command
# with its environment and working folder, under its timeout, except that each run has a preferences
# file of its own (the one ctest names lies in the build folder, shared by every run of an area). Prints
# each test's runs and failures; a failed run's output is kept in <build dir>/repeat-failures/. Exits
# non-zero when any run failed.
set -uo pipefail

if [ $# -lt 3 ] || [ $# -gt 5 ]; then
  echo "usage: Tools/repeat-tests.sh <build dir> <ctest -R pattern> <runs per test> [processes at once] [processors]" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
pattern=$2
runs=$3
parallel=${4:-6}
cpus=${5:-0,1}
case "$runs$parallel" in '' | *[!0-9]*) echo "runs and processes must be whole numbers" >&2; exit 2 ;; esac

work=$(mktemp -d "${TMPDIR:-/tmp}/repeat-tests.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
failures="$build/repeat-failures"
mkdir -p "$failures"

# One folder per test: its command (one word a line), environment, working folder and timeout.
source "$(dirname "${BASH_SOURCE[0]}")/test-list.sh"
read_test_list "$build" "$pattern" ""
names=()
for ((t = 0; t < count; ++t)); do
  dir="$work/test$t"
  mkdir -p "$dir"
  listed -r ".tests[$t].name" >"$dir/name"
  listed -r ".tests[$t].command[]" >"$dir/command"
  listed -r ".tests[$t].properties[]? | select(.name == \"ENVIRONMENT\") | .value[]" >"$dir/environment"
  listed -r "[.tests[$t].properties[]? | select(.name == \"WORKING_DIRECTORY\") | .value][0] // \"$build\"" >"$dir/cwd"
  listed -r "[.tests[$t].properties[]? | select(.name == \"TIMEOUT\") | .value][0] // 1500" >"$dir/timeout"
  names+=("$(cat "$dir/name")")
done

# One run: 0 passed (77, all skipped, counts as passed), else failed with its output kept.
run_one() {
  local dir=$1 run=$2 out="$work/run.$1.$2"
  local name; name=$(cat "$work/$dir/name")
  mkdir -p "$out/test-prefs"
  local -a command environment
  mapfile -t command <"$work/$dir/command"
  mapfile -t environment < <(sed "s|^QUARN_PREFS_PATH=.*/|QUARN_PREFS_PATH=$out/test-prefs/|" "$work/$dir/environment")
  (cd "$(cat "$work/$dir/cwd")" &&
    env "${environment[@]}" timeout "$(cat "$work/$dir/timeout")" taskset -c "$cpus" "${command[@]}") >"$out/log" 2>&1
  local status=$?
  if [ $status -ne 0 ] && [ $status -ne 77 ]; then
    # A parameterised suite's name holds slashes: the kept log stays in the one folder.
    local kept="$failures/${name//\//_}.$run.$$.log" why
    why=$(past_the_limit "$status")
    cp "$out/log" "$kept"
    echo "$dir" >>"$work/failed"
    echo "FAILED $name run $run (status $status$why): $kept"
  fi
  rm -rf "$out"
}

: >"$work/failed"
for ((run = 1; run <= runs; ++run)); do
  for ((t = 0; t < count; ++t)); do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
    run_one "test$t" "$run" &
  done
done
wait

status=0
for ((t = 0; t < count; ++t)); do
  failed=$(grep -cx "test$t" "$work/failed")
  echo "${names[$t]}: $runs runs, $failed failed"
  [ "$failed" -eq 0 ] || status=1
done
exit $status
