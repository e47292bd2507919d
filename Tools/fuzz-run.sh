#!/usr/bin/env bash
# Runs every fuzz target of a build: first over its committed seed corpus, then on new inputs for the
# given seconds (default 10), each input under a time limit and the whole run under a memory limit.
# Fails when any target reports a crash, a sanitizer finding, a leak, a time-out or running out of
# memory, or when a target listed by the build is missing. Prints each target with the seconds it
# got, the inputs it ran and its result; a failing target's log tail and its saved input follow.
#
#   Tools/fuzz-run.sh <build dir> [seconds per target]
#
# The build is a fuzz build (-DQUARN_FUZZ=ON, or clang with -DQUARN_ASAN=ON -DQUARN_FUZZ_TARGETS=ON);
# its fuzz-targets.txt lists the targets with their programs and seed folders. A target whose seed
# folder is missing or empty is asked to write its seeds (QUARN_FUZZ_SEEDS) into the run's folder;
# one that writes none fails. Environment:
#   QUARN_FUZZ_ONLY      a regular expression: only the targets whose names match
#   QUARN_FUZZ_TIMEOUT   seconds one input may take (default 10)
#   QUARN_FUZZ_RSS_MB    memory limit of a target in MB (default 2560)
#   QUARN_JOBS           how many targets run at once (default: every core)
# A failing input is kept in <build dir>/fuzz-artifacts/<target>/; new inputs of a run are thrown away.
# Run as root, the targets see /tmp, /var/tmp and /dev/shm read-only (a mount namespace of their own),
# the run's folder and the artifacts' excepted: a target that writes outside TMPDIR fails there instead
# of leaving its files where nothing looks. Elsewhere the run says once that they are not watched.
# A list that leaves no target to run fails.
set -uo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ "${1:-}" = "--help" ]; then
  echo "usage: Tools/fuzz-run.sh <build dir> [seconds per target]" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
seconds=${2:-10}
case "$seconds" in '' | *[!0-9]*) echo "seconds per target must be a whole number: $seconds" >&2; exit 2 ;; esac
list="$build/fuzz-targets.txt"
if [ ! -f "$list" ]; then
  echo "$list is missing: configure the build with -DQUARN_FUZZ=ON (or -DQUARN_ASAN=ON -DQUARN_FUZZ_TARGETS=ON with clang)" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
timeout=${QUARN_FUZZ_TIMEOUT:-10}
rss=${QUARN_FUZZ_RSS_MB:-2560}
only=${QUARN_FUZZ_ONLY:-}

# The run's folder holds the new inputs and everything the targets write (preference files synced on
# every input, caches, player data folders): it goes to memory where the machine has a memory file
# system, and is removed at the end, with whatever a target that stopped early left behind.
base=${TMPDIR:-/tmp}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  base=/dev/shm
fi
work=$(mktemp -d "$base/quarn-fuzz-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp" "$work/home"
export TMPDIR="$work/tmp"
# Nothing a target does reaches the user's own preferences, data or caches.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
       XDG_CONFIG_HOME="$work/home/.config" QUARN_PREFS_PATH="$work/home/prefs.bin"

# As the tests run: leaks fail (Mesa's and fontconfig's process-lifetime caches are the only ones
# suppressed), undefined behaviour stops the target, and a player a target starts sends its hardware
# report to a closed local port.
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The path quoted: the sanitizers split their options at spaces, commas and colons.
export LSAN_OPTIONS="suppressions=\"$source_dir/Tests/lsan.supp\":print_suppressions=0"
export QUARN_TEST=1
export QUARN_SURVEY_HOST=http://127.0.0.1:9
export LP_NUM_THREADS=0

# The shared temporary folders made read-only for the command that follows, in a mount namespace of its
# own; the folders given as arguments before "--" stay writable.
confine_script='
  while [ "$1" != -- ]; do writable+=("$1"); shift; done
  shift
  for shared in /tmp /var/tmp /dev/shm; do
    if [ -d "$shared" ]; then mount --bind "$shared" "$shared" && mount -o remount,bind,ro "$shared" || exit 125; fi
  done
  for folder in "${writable[@]}"; do mount --bind "$folder" "$folder" && mount -o remount,bind,rw "$folder" || exit 125; done
  exec "$@"'
confine=()
mkdir -p "$build/fuzz-artifacts"
if [ "$(id -u)" = 0 ] && unshare --mount --propagation private bash -c "$confine_script" _ "$work" -- true 2>"$work/confine.err"; then
  confine=(unshare --mount --propagation private bash -c "$confine_script" _ "$work" "$build/fuzz-artifacts" --)
elif [ "$(id -u)" = 0 ]; then
  echo "fuzz-run: /tmp, /var/tmp and /dev/shm cannot be made read-only to the targets ($(head -n 1 "$work/confine.err")): a target that writes there is not caught"
else
  echo "fuzz-run: not run as root: /tmp, /var/tmp and /dev/shm stay writable to the targets, and a target that writes there is not caught"
fi

# One target: its line of the table in $work/<name>.line and, when it failed, its report in
# $work/<name>.report.
run_target() {
  local name=$1 program=$2 corpus=$3
  local log="$work/$name.log" artifacts="$build/fuzz-artifacts/$name" result=ok runs=- start status elapsed first input
  start=$(date +%s)
  if [ -x "$program" ] && { [ ! -d "$corpus" ] || [ -z "$(ls -A "$corpus")" ]; }; then
    # A target whose seeds are not kept in the tree (movies, which the libraries encode at run time)
    # writes them itself when QUARN_FUZZ_SEEDS names a folder.
    local written="$work/$name.seeds"
    mkdir -p "$written"
    (cd "$work" && QUARN_FUZZ_SEEDS="$written" "${confine[@]}" "$program" -runs=0 "$written") </dev/null >"$work/$name.seeds.log" 2>&1
    if [ -n "$(ls -A "$written")" ]; then
      corpus=$written
    fi
  fi
  if [ ! -x "$program" ]; then
    result="not built ($program)"
  elif [ ! -d "$corpus" ] || [ -z "$(ls -A "$corpus")" ]; then
    result="no seed corpus ($corpus)"
  else
    rm -rf "$artifacts"
    mkdir -p "$artifacts" "$work/$name"
    # The first folder receives the run's new inputs; the committed seeds are only read.
    (cd "$work/$name" && "${confine[@]}" "$program" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss" \
       -malloc_limit_mb="$rss" -print_final_stats=1 -artifact_prefix="$artifacts/" "$work/$name" "$corpus") </dev/null >"$log" 2>&1
    status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    [ -n "$runs" ] || runs=-
    if [ $status -ne 0 ]; then
      if grep -q 'ERROR: LeakSanitizer' "$log"; then result="FAILED: leak"
      elif grep -q 'ALARM: working on the last Unit\|ERROR: libFuzzer: timeout' "$log"; then result="FAILED: time-out"
      elif grep -q 'out-of-memory\|ERROR: libFuzzer: out-of-memory' "$log"; then result="FAILED: out of memory"
      elif grep -q 'runtime error:' "$log"; then result="FAILED: undefined behaviour"
      elif grep -q 'ERROR: AddressSanitizer' "$log"; then result="FAILED: memory error"
      else result="FAILED: exit status $status"
      fi
    fi
  fi
  elapsed=$(($(date +%s) - start))
  printf '%-24s %7d %9s  %s\n' "$name" "$elapsed" "$runs" "$result" >"$work/$name.line"
  if [ "$result" != ok ]; then
    {
      if [ -f "$log" ]; then
        # The report from its first line on (the frames nearest the fault), else the end of the log.
        first=$(grep -n -m 1 -E '==[0-9]+==ERROR|runtime error:|ERROR: libFuzzer|ALARM: working' "$log" | cut -d: -f1)
        echo "---- $name: its report"
        if [ -n "$first" ]; then
          sed -n "$((first > 2 ? first - 2 : 1)),$((first + 45))p" "$log" | sed 's/^/    /'
        else
          tail -n 60 "$log" | sed 's/^/    /'
        fi
        for input in "$artifacts"/*; do
          [ -e "$input" ] && echo "---- $name: failing input kept in $input"
        done
        echo "----"
      fi
    } >"$work/$name.report"
  fi
}

# The targets run side by side, as many at a time as QUARN_JOBS says (default: every core); each is
# one process on one core, so the seconds each gets stay the same. The table keeps the list's order.
jobs=${QUARN_JOBS:-$(nproc)}
case "$jobs" in '' | *[!0-9]* | 0) jobs=1 ;; esac
names=()
running=0
while IFS=$'\t' read -r name program corpus; do
  [ -n "$name" ] || continue
  if [ -n "$only" ] && ! [[ $name =~ $only ]]; then
    continue
  fi
  names+=("$name")
  run_target "$name" "$program" "$corpus" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done <"$list"
wait

if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz-run: no target to run: $list lists none${only:+ that matches QUARN_FUZZ_ONLY '$only'}" >&2
  exit 1
fi

failed=()
printf '%-24s %7s %9s  %s\n' target seconds inputs result
for name in "${names[@]}"; do
  cat "$work/$name.line"
  if [ -f "$work/$name.report" ]; then
    failed+=("$name")
    cat "$work/$name.report"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}"
  exit 1
fi
