#!/usr/bin/env bash
# Bench/peers/loading-vs-peer.sh against stand-ins for the benchmark and the peer (the test build has
# no benchmark programs, and the peer is not installed for the tests):
#   loading-vs-peer-test.sh REPOSITORY                a ratio only from two figures: given both in every
#                                                     round it prints the rounds' and the medians'; a
#                                                     figure missing, zero, outside 0.001 us to 1e9 us
#                                                     (overflowing to inf or underflowing included) or
#                                                     failed in any round, of ours or of the peer's, or
#                                                     a case the benchmark does not list, ends it
#                                                     nonzero with a message on stderr and no ratio for
#                                                     that round
#   loading-vs-peer-test.sh --registered REPOSITORY   the case the script compares is one that
#                                                     Bench/LoadingBench.cpp registers
set -uo pipefail

registered=0
if [ "${1:-}" = "--registered" ]; then
  registered=1
  shift
fi
root=${1:?usage: loading-vs-peer-test.sh [--registered] REPOSITORY}
script="$root/Bench/peers/loading-vs-peer.sh"
source_file="$root/Bench/LoadingBench.cpp"

bench_case=$(sed -n "s/^bench_case='\(.*\)'$/\1/p" "$script")
if [ -z "$bench_case" ]; then
  echo "loading-vs-peer-test: $script sets no bench_case='...', the case it compares"
  exit 1
fi

if [ "$registered" -eq 1 ]; then
  # The names the benchmark library gives a registration: its function's name, with "/N" for each
  # ->Arg(N). A registration with any other call that names cases is not read: the check says so
  # rather than guess.
  cases=()
  unread=()
  while IFS= read -r registration; do
    name=$(sed -E 's/^BENCHMARK\(([A-Za-z0-9_]+)\).*/\1/' <<<"$registration")
    args=()
    while IFS= read -r call; do
      case "$call" in
        '') ;;
        '->Arg('*')') args+=("${call:6:${#call}-7}") ;;
        '->Unit('*) ;;
        *) unread+=("$registration") ;;
      esac
    done < <(grep -oE -- '->[A-Za-z]+\([^)]*\)' <<<"$registration")
    if [ ${#args[@]} -eq 0 ]; then
      cases+=("$name")
    else
      for arg in "${args[@]}"; do cases+=("$name/${arg// /}"); done
    fi
  done < <(tr '\n' ' ' <"$source_file" | grep -oE 'BENCHMARK\([A-Za-z0-9_]+\)[^;]*;')
  if [ ${#unread[@]} -gt 0 ]; then
    echo "loading-vs-peer-test: cannot tell the case names of these registrations in $source_file:"
    printf '  %s\n' "${unread[@]}"
    exit 1
  fi
  if ! printf '%s\n' "${cases[@]}" | grep -qxF -- "$bench_case"; then
    echo "loading-vs-peer-test: $script compares $bench_case, which $source_file does not register; it registers:"
    printf '  %s\n' "${cases[@]}"
    exit 1
  fi
  echo "loading-vs-peer-test: $bench_case is registered by $source_file"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/Bench" "$work/tmp"

# The benchmark's stand-in answers as the real program does: its list of cases for
# --benchmark_list_tests; for a filter that names one exactly, the next round's entry of FAKE_OURS
# ("mean:best" in microseconds, "none" for a run that timed nothing, "fail" for a crash) as JSON laid
# out as the library writes it; for a filter that names none, only a line on stderr, and success.
cat >"$work/build/Bench/bench_loadingbench" <<'EOF'
#!/usr/bin/env bash
filter=
for arg in "$@"; do
  case "$arg" in
    --benchmark_list_tests) printf '%s\n' $FAKE_LIST; exit 0 ;;
    --benchmark_filter=*) filter=${arg#--benchmark_filter=} ;;
  esac
done
matched=
for name in $FAKE_LIST; do
  [ "$filter" = "^$name\$" ] && matched=$name
done
if [ -z "$matched" ]; then
  echo "Failed to match any benchmarks against regex: $filter" >&2
  exit 0
fi
round=$(($(cat "$FAKE_STATE/ours" 2>/dev/null || echo 0) + 1))
echo "$round" >"$FAKE_STATE/ours"
read -ra entries <<<"$FAKE_OURS"
entry=${entries[round - 1]}
case "$entry" in
  fail) echo "stand-in benchmark: crashed" >&2; exit 134 ;;
  none) printf '{\n  "benchmarks": [\n    {\n      "name": "%s",\n      "error_occurred": true,\n      "error_message": "the scene could not be written"\n    }\n  ]\n}\n' "$matched" ;;
  *) printf '{\n  "benchmarks": [\n    {\n      "name": "%s",\n      "time_unit": "ms",\n      "best_workload_us": %.16e,\n      "workload_cpu_us": 1.0e+00,\n      "workload_us": %.16e\n    }\n  ]\n}\n' \
       "$matched" "${entry#*:}" "${entry%%:*}" ;;
esac
EOF
# The peer's stand-in: its version, or the next round's entry of FAKE_PEER (a best load in
# microseconds, "none" or "fail").
cat >"$work/peer" <<'EOF'
#!/usr/bin/env bash
if [ "${1:-}" = "--version" ]; then
  echo "3.2.3.stand-in"
  exit 0
fi
round=$(($(cat "$FAKE_STATE/peer" 2>/dev/null || echo 0) + 1))
echo "$round" >"$FAKE_STATE/peer"
read -ra entries <<<"$FAKE_PEER"
entry=${entries[round - 1]}
echo "Godot Engine v3.2.3.stand-in"
case "$entry" in
  fail) echo "stand-in peer: crashed"; exit 1 ;;
  none) echo "ERROR: cannot save the scene" ;;
  *) echo "peer_load_us $entry" ;;
esac
EOF
chmod +x "$work/build/Bench/bench_loadingbench" "$work/peer"

ours_and_other="$bench_case LoadSceneBesidePlainRead/other"
stale_cases="LoadSceneRenamed/0 LoadSceneRenamed/1"
# 401 digits: a whole number past the largest double, which awk reads as inf.
huge_digits="1$(printf '%0400d' 0)"
failures=0
# Each case: its name; rounds; the cases the benchmark lists; our figures and the peer's, round by
# round; the exit status expected; how many lines with a ratio ("peer / ours") stdout may have; what
# stderr (for a failure) or stdout (for a success) has to say.
while IFS='|' read -r name rounds list ours peer expected ratio_lines said; do
  [ -z "$name" ] && continue
  rm -rf "$work/state"
  mkdir -p "$work/state"
  status=0
  FAKE_LIST=$list FAKE_OURS=$ours FAKE_PEER=$peer FAKE_STATE="$work/state" LOADING_ROUNDS=$rounds \
    LOADING_PEER="$work/peer" TMPDIR="$work/tmp" bash "$script" "$work/build" >"$work/out" 2>"$work/err" || status=$?
  problems=()
  [ "$status" -eq "$expected" ] || problems+=("ended with status $status, not $expected")
  ratios=$(grep -c 'peer / ours' "$work/out")
  [ "$ratios" -eq "$ratio_lines" ] || problems+=("printed $ratios line(s) with a ratio, not $ratio_lines")
  if grep -qw 'inf\|nan' "$work/out"; then problems+=("printed an endless ratio"); fi
  if [ "$expected" -eq 0 ]; then
    grep -qF -- "$said" "$work/out" || problems+=("did not print '$said'")
  else
    grep -qF -- "$said" "$work/err" || problems+=("did not say '$said' on stderr")
  fi
  if [ -n "$(ls -A "$work/tmp")" ]; then
    problems+=("left its work folder behind")
    rm -rf "${work:?}/tmp/"*
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    echo "FAIL $name:"
    printf '  %s\n' "${problems[@]}"
    echo "  stdout:"; sed 's/^/    /' "$work/out"
    echo "  stderr:"; sed 's/^/    /' "$work/err"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
done <<EOF
figures in every round|2|$ours_and_other|2000:1000 4000:2000|8000 8000|0|3|median of 2 rounds: ours mean 3.00 ms, best 1.50 ms; peer best 8.00 ms; peer / ours 3.00 (mean), 6.00 (best)
each round's own ratio|2|$ours_and_other|2000:1000 4000:2000|8000 8000|0|3|round 2: ours mean 4.00 ms, best 2.00 ms; peer best 8.00 ms; peer / ours 2.00 (mean), 4.00 (best)
a case the benchmark does not list|1|$stale_cases|2000:1000|8000|1|0|has no case $bench_case
the cases it does list, named|1|$stale_cases|2000:1000|8000|1|0|  LoadSceneRenamed/1
no figure of ours in round 1|2|$ours_and_other|none 2000:1000|8000 8000|1|0|round 1 has no figure of ours
no figure of ours in round 2|2|$ours_and_other|2000:1000 none|8000 8000|1|1|round 2 has no figure of ours
the benchmark crashing|1|$ours_and_other|fail|8000|1|0|the benchmark failed (status 134)
a zero figure of ours|1|$ours_and_other|0:0|8000|1|0|round 1 has no figure of ours
no figure of the peer's in round 1|2|$ours_and_other|2000:1000 2000:1000|none 8000|1|0|round 1 has no figure of the peer's
no figure of the peer's in round 3|3|$ours_and_other|2000:1000 2000:1000 2000:1000|8000 8000 none|1|2|round 3 has no figure of the peer's
the peer crashing|1|$ours_and_other|2000:1000|fail|1|0|the peer $work/peer failed (status 1)
a figure of ours past a double's range|1|$ours_and_other|1e400:1e400|8000|1|0|round 1 has no figure of ours
a best of ours below a double's normal range|1|$ours_and_other|2000:1e-320|8000|1|0|round 1 has no figure of ours
a mean of ours too large to be a load|2|$ours_and_other|2000:1000 1e300:1000|8000 8000|1|1|round 2 has no figure of ours
a best of ours too small to be a load|1|$ours_and_other|2000:1e-300|8000|1|0|round 1 has no figure of ours
a peer's figure past a double's range|1|$ours_and_other|2000:1000|$huge_digits|1|0|round 1 has no figure of the peer's
a peer's figure too large to be a load|1|$ours_and_other|2000:1000|100000000000000|1|0|round 1 has no figure of the peer's
figures at the ends of the range|1|$ours_and_other|1000000000:0.001|1000000000|0|2|peer / ours 1.00 (mean), 1000000000000.00 (best)
EOF

if [ "$failures" -ne 0 ]; then
  echo "loading-vs-peer-test: $failures case(s) failed"
  exit 1
fi
echo "loading-vs-peer-test: every case passed"
