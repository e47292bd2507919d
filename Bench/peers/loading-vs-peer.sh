#!/usr/bin/env bash
# Our level load beside a peer engine's, in one run: the loading benchmark (Bench/LoadingBench.cpp,
# its case LoadSceneBesidePlainRead/0: 10,000 game objects with transforms read through the persistent
# manager and integrated all at once, to awake; its mean time per load, and its fastest load) and
# Godot 3 loading the same scene of 10,000 Spatial nodes from its binary .scn (godot3_loading.gd beside
# this script; best of 7 loads), in turn, for a number of rounds. Prints each round's figures and the
# ratios peer / ours (how many times faster ours is), with our mean and with our best beside the
# peer's best, then the medians over the rounds.
#
#   Bench/peers/loading-vs-peer.sh [BUILD_DIR]      (default build-rel, an optimised build holding
#                                                    Bench/bench_loadingbench)
#   LOADING_ROUNDS=3         rounds (default 3)
#   LOADING_CPUS=2           pins both programs to these processors (a taskset list), to steady the
#                            figures on a loaded machine; unset, they run where the system puts them
#   LOADING_PEER=PROGRAM     the peer program run in godot3-server's place, with its arguments (the
#                            tests' stand-in); default godot3-server
# The peer comes from Debian's godot3-server package: ./setup.sh --bench installs it.
#
# Ends with status 1, saying why on stderr and giving no ratio for the round, when the benchmark does
# not list the case compared (it names the cases it has), or when a round's figure of ours or of the
# peer's is missing or not a number of microseconds from 0.001 to 1e9 (one that overflows to inf or
# underflows to 0 included); with status 2 when the benchmark or the peer is missing.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build-rel}"
bench="$build/Bench/bench_loadingbench"
# The case compared: the benchmark's argument 0, the load that awakes all it read at once (1 hands
# the objects over to be integrated one at a time, as a scene's shared assets are).
bench_case='LoadSceneBesidePlainRead/0'
rounds="${LOADING_ROUNDS:-3}"
peer_program="${LOADING_PEER:-godot3-server}"
peer_script="$here/godot3_loading.gd"

if [ ! -x "$bench" ]; then
  echo "loading-vs-peer: $bench is missing; build it in an optimised build:" >&2
  echo "  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_BATCH_BUILD=ON" >&2
  echo "  cmake --build $build --target bench_loadingbench" >&2
  exit 2
fi
if ! command -v "$peer_program" >/dev/null 2>&1; then
  if [ -n "${LOADING_PEER:-}" ]; then
    echo "loading-vs-peer: the peer program $peer_program (LOADING_PEER) is not there" >&2
  else
    echo "loading-vs-peer: the peer godot3-server is not installed; ./setup.sh --bench installs it" >&2
  fi
  exit 2
fi
case "$rounds" in
  '' | *[!0-9]* | 0) echo "loading-vs-peer: LOADING_ROUNDS must be a positive number" >&2; exit 2 ;;
esac

# A filter that matches no case makes the benchmark print nothing and still succeed, so the case is
# looked up in the benchmark's own list first.
if ! cases="$("$bench" --benchmark_list_tests 2>&1)"; then
  echo "loading-vs-peer: $bench could not list its cases:" >&2
  printf '%s\n' "$cases" >&2
  exit 1
fi
if ! grep -qxF -- "$bench_case" <<<"$cases"; then
  echo "loading-vs-peer: $bench has no case $bench_case, the one compared (bench_case in $0); it has:" >&2
  printf '%s\n' "$cases" | sed 's/^/  /' >&2
  exit 1
fi

pin=()
if [ -n "${LOADING_CPUS:-}" ]; then
  pin=(taskset -c "$LOADING_CPUS")
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/loading-vs-peer.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A figure is a time in microseconds from 0.001 (a nanosecond) to 1e9 (over a quarter of an hour for
# one load): anything outside is no measurement of a load, and awk reads a figure past a double's range
# as inf, or below it as 0 or a denormal, which would give a ratio of 0.00 or inf. A zero or an empty
# figure is refused the same way.
figure_min_us=0.001
figure_max_us=1e9
is_figure() {
  awk -v v="$1" -v lo="$figure_min_us" -v hi="$figure_max_us" \
    'BEGIN { exit !(v ~ /^([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/ && v + 0 >= lo + 0 && v + 0 <= hi + 0) }'
}

# Our figures: the benchmark's mean and fastest wall time of one load, in microseconds ("mean best").
# Runs in a command substitution, where a failure has to be returned: an exit would end only that.
ours_us() {
  local status=0
  "${pin[@]}" "$bench" --benchmark_filter="^$bench_case\$" --benchmark_format=json \
    >"$work/ours.json" 2>"$work/ours.err" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "loading-vs-peer: the benchmark failed (status $status):" >&2
    cat "$work/ours.err" >&2
    return 1
  fi
  local mean best
  mean="$(sed -n 's/^ *"workload_us": *\([-0-9.eE+]*\),\{0,1\}$/\1/p' "$work/ours.json" | head -n 1)"
  best="$(sed -n 's/^ *"best_workload_us": *\([-0-9.eE+]*\),\{0,1\}$/\1/p' "$work/ours.json" | head -n 1)"
  if ! is_figure "$mean" || ! is_figure "$best"; then
    echo "loading-vs-peer: the benchmark's case $bench_case printed no workload_us and best_workload_us from" \
      "$figure_min_us to $figure_max_us (workload_us '$mean', best_workload_us '$best'); what it printed:" >&2
    cat "$work/ours.err" "$work/ours.json" >&2
    return 1
  fi
  echo "$mean $best"
}

# The peer's figure: its best load of 7, in microseconds. Its home and data folders are the run's
# own, so that it writes nothing under the user's.
peer_us() {
  local scene="$work/peer" status=0
  rm -rf "$scene"
  mkdir -p "$scene/home"
  (cd "$scene" && HOME="$scene/home" XDG_DATA_HOME="$scene/home" XDG_CONFIG_HOME="$scene/home" \
    XDG_CACHE_HOME="$scene/home" "${pin[@]}" "$peer_program" --no-window -s "$peer_script" -- "$scene") \
    >"$work/peer.out" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "loading-vs-peer: the peer $peer_program failed (status $status):" >&2
    cat "$work/peer.out" >&2
    return 1
  fi
  local value
  value="$(sed -n 's/^peer_load_us \([0-9]*\)$/\1/p' "$work/peer.out" | head -n 1)"
  if ! is_figure "$value"; then
    echo "loading-vs-peer: the peer $peer_program printed no peer_load_us figure from $figure_min_us to" \
      "$figure_max_us ('$value'); what it printed:" >&2
    cat "$work/peer.out" >&2
    return 1
  fi
  echo "$value"
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "load of 10,000 game objects with transforms (ours, $bench_case) beside 10,000 Spatial nodes (Godot 3 $("$peer_program" --version 2>/dev/null | tail -n 1))"
[ ${#pin[@]} -gt 0 ] && echo "both pinned to processors $LOADING_CPUS"
for list in mean best peer ratio_mean ratio_best; do : >"$work/$list.list"; done
for round in $(seq 1 "$rounds"); do
  if ! ours="$(ours_us)"; then
    echo "loading-vs-peer: round $round has no figure of ours; no ratio is given" >&2
    exit 1
  fi
  read -r mean best <<<"$ours"
  if ! peer="$(peer_us)"; then
    echo "loading-vs-peer: round $round has no figure of the peer's; no ratio is given" >&2
    exit 1
  fi
  ratio_mean="$(awk -v o="$mean" -v p="$peer" 'BEGIN { printf "%.2f", p / o }')"
  ratio_best="$(awk -v o="$best" -v p="$peer" 'BEGIN { printf "%.2f", p / o }')"
  echo "$mean" >>"$work/mean.list"
  echo "$best" >>"$work/best.list"
  echo "$peer" >>"$work/peer.list"
  echo "$ratio_mean" >>"$work/ratio_mean.list"
  echo "$ratio_best" >>"$work/ratio_best.list"
  awk -v r="$round" -v m="$mean" -v b="$best" -v p="$peer" -v xm="$ratio_mean" -v xb="$ratio_best" \
    'BEGIN { printf "round %d: ours mean %.2f ms, best %.2f ms; peer best %.2f ms; peer / ours %s (mean), %s (best)\n", r, m / 1000, b / 1000, p / 1000, xm, xb }'
done
awk -v m="$(median <"$work/mean.list")" -v b="$(median <"$work/best.list")" -v p="$(median <"$work/peer.list")" \
  -v xm="$(median <"$work/ratio_mean.list")" -v xb="$(median <"$work/ratio_best.list")" -v n="$rounds" \
  'BEGIN { printf "median of %d rounds: ours mean %.2f ms, best %.2f ms; peer best %.2f ms; peer / ours %.2f (mean), %.2f (best)\n", n, m / 1000, b / 1000, p / 1000, xm, xb }'
