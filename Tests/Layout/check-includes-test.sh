#!/usr/bin/env bash
# Tools/check-includes.sh against a small project of its own: a file that uses a header only the file
# batched before it includes compiles in the batched build, and the check has to fail on it; so does
# a file the batched build never compiles, and, with --with-tests, a test file that uses an alias the
# test file batched before it declares. With the includes mended the check passes. The project and its
# build folders have spaces in their paths, as a checkout's may; a build folder whose compile commands
# hold no source the check covers fails it, having nothing to check.
#
#   Tests/Layout/check-includes-test.sh <source root>
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <source root>" >&2; exit 2; }
check=$1/Tools/check-includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The project: two batched engine files, two batched test files and a benchmark file that only the
# unbatched build compiles. $1 is what the later engine file starts with, $2 what the benchmark file
# starts with, $3 what the later test file starts with.
make_project() {
  local root=$project
  rm -rf "$root" "$batched" "$single"
  mkdir -p "$root/Runtime/Widgets" "$root/Bench" "$root/Tests/Widgets"
  cat >"$root/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(CheckFixture CXX)
set(CMAKE_CXX_STANDARD 20)
include_directories(${CMAKE_SOURCE_DIR})
add_library(widgets STATIC Runtime/Widgets/Gauge.cpp Runtime/Widgets/Dial.cpp)
add_library(widget_tests OBJECT Tests/Widgets/GaugeTests.cpp Tests/Widgets/DialTests.cpp)
if(FIXTURE_BATCHED)
  set_target_properties(widgets widget_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
else()
  add_library(bench_widgets STATIC Bench/DialBench.cpp)
endif()
EOF
  printf '#pragma once\nstruct Gauge\n{\n    int size = 3;\n};\n' >"$root/Runtime/Widgets/Gauge.h"
  printf '#include "Runtime/Widgets/Gauge.h"\nint GaugeSize() { return Gauge{}.size; }\n' >"$root/Runtime/Widgets/Gauge.cpp"
  printf '%s\nint DialSize() { return 2 * Gauge{}.size; }\n' "$1" >"$root/Runtime/Widgets/Dial.cpp"
  printf '%s\nint BenchDial() { return Gauge{}.size; }\n' "$2" >"$root/Bench/DialBench.cpp"
  printf '%s\nnamespace widgettest\n{\n%s\nint GaugeTestSize() { return Meter{}.size; }\n}\n' \
    "$include" "$alias" >"$root/Tests/Widgets/GaugeTests.cpp"
  printf '%s\nnamespace widgettest\n{\n%s\nint DialTestSize() { return 2 * Meter{}.size; }\n}\n' \
    "${3%%|*}" "${3#*|}" >"$root/Tests/Widgets/DialTests.cpp"
  cmake -S "$root" -B "$batched" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DFIXTURE_BATCHED=ON >/dev/null
  cmake -S "$root" -B "$single" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  # The batched build itself compiles: the later file finds the header its batch mate included.
  cmake --build "$batched" >/dev/null
}
project="$work/my games/project"
batched="$work/my games/build batched"
single="$work/my games/build single"

include='#include "Runtime/Widgets/Gauge.h"'
none='// no include'
alias='using Meter = Gauge;'
# A test file's include and alias, or neither (it leans on its batch mate for both).
own="$include|$alias"
leaning="$none|// no alias"
failures=0
# Each case: what the later engine file, the benchmark file and the later test file start with, the
# check's options, the exit status expected, and the files its report has to name.
while IFS='|' read -r dial bench tests options expected named; do
  make_project "${!dial}" "${!bench}" "${!tests}"
  # The options as words, "@batched" standing for the batched build folder.
  read -r -a words <<<"$options"
  for i in "${!words[@]}"; do [ "${words[$i]}" = @batched ] && words[$i]=$batched; done
  status=0
  output=$(QUARN_JOBS=2 bash "$check" "${words[@]}" "$single" 2>&1) || status=$?
  if [ "$status" != "$expected" ]; then
    echo "FAIL: Dial.cpp $dial, DialBench.cpp $bench, DialTests.cpp $tests, options '$options': exit $status, expected $expected"
    echo "$output"
    failures=$((failures + 1))
    continue
  fi
  for file in $named; do
    if ! grep -q "== .*$file does not compile on its own" <<<"$output"; then
      echo "FAIL: Dial.cpp $dial, DialBench.cpp $bench, DialTests.cpp $tests, options '$options': the report does not name $file"
      echo "$output"
      failures=$((failures + 1))
    fi
  done
done <<'EOF'
none|include|own||1|Runtime/Widgets/Dial.cpp
none|include|own|--batched @batched|1|Runtime/Widgets/Dial.cpp
include|none|own|--batched @batched|1|Bench/DialBench.cpp
none|none|own|--batched @batched|1|Runtime/Widgets/Dial.cpp Bench/DialBench.cpp
include|include|leaning|--with-tests --batched @batched|1|Tests/Widgets/DialTests.cpp
include|include|own||0|
include|include|own|--batched @batched|0|
include|include|own|--with-tests --batched @batched|0|
EOF

# A build of sources outside the areas the check covers: nothing to check, which fails.
rm -rf "$project" "$single"
mkdir -p "$project/Elsewhere"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(CheckFixture CXX)\nadd_library(elsewhere STATIC Elsewhere/Odd.cpp)\n' \
  >"$project/CMakeLists.txt"
printf 'int Odd() { return 1; }\n' >"$project/Elsewhere/Odd.cpp"
cmake -S "$project" -B "$single" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
status=0
output=$(QUARN_JOBS=2 bash "$check" --with-tests "$single" 2>&1) || status=$?
if [ "$status" != 1 ] || ! grep -q "nothing to check" <<<"$output"; then
  echo "FAIL: a build with no source of the checked areas: exit $status, expected 1 and 'nothing to check'"
  echo "$output"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "check-includes: every case as expected"
