#!/usr/bin/env bash
# Checks that every source file of the engine (Runtime, Platform, Scripts, Classes, Tools) and of the
# benchmarks (Bench), and if asked of the tests, compiles on its own, so that a file that uses a header it
# does not include fails here instead of hiding behind the files batched before it.
#
#   Tools/check-includes.sh [--with-tests] [--batched <batched build folder>] <build folder> [target ...]
#
# The tests' files are checked only with --with-tests (test.sh passes it, with --batched): each takes
# about half as long again as an engine file.
# The build folder must be configured with clang and batching off; it need not be built (test.sh's
# build-check never is). Sources of the named targets, if any, count as compiled on their own already
# and are left out. Each other source is checked with -fsyntax-only on its own command line. The
# standard library's headers (and, for the tests, the test framework's, which their targets'
# precompiled header holds) come from precompiled headers made here, so what is checked is the
# project's includes; QUARN_JOBS sets the parallelism (default: every core).
#
# With --batched, the batches of that build folder (configured with batching on, as test.sh's sanitizer
# build is; configured is enough, its batch files are written then) decide which sources need the
# check: a file it compiles alone, or first in its batch, has nothing before it to lean on and so
# compiles on its own there. Only the files placed after another in a batch, and the files it does not
# compile at all (the benchmarks), are checked.
set -euo pipefail
with_tests=0
batched=
while [ $# -gt 0 ]; do
  case "$1" in
    --with-tests) with_tests=1; shift ;;
    --batched) [ $# -ge 2 ] || { echo "$0: --batched needs a build folder" >&2; exit 2; }; batched=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: $0 [--with-tests] [--batched <batched build folder>] <build folder> [target ...]" >&2; exit 2; }
dir=$1; shift
jobs=${QUARN_JOBS:-$(nproc)}
[ -f "$dir/build.ninja" ] || { echo "no build in $dir" >&2; exit 1; }
if [ -n "$batched" ] && [ ! -f "$batched/build.ninja" ]; then echo "no build in $batched" >&2; exit 1; fi
root=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$dir/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

checked_areas='Runtime|Platform|Scripts|Classes|Tools|Bench'
if [ $with_tests = 1 ]; then checked_areas="$checked_areas|Tests"; fi
checked_source='^('"$root"'/)?('"$checked_areas"')/.*\.(cpp|cc|c)$'
test_source='^('"$root"'/)?Tests/'
# The source file of each compile command: the argument after -c.
sources_of() { awk '{ for (i = 1; i < NF; ++i) if ($i == "-c") print $(i + 1) }'; }

ninja -C "$dir" -t commands >"$work/all.commands"
if [ $# -gt 0 ]; then ninja -C "$dir" -t commands "$@" | sources_of | sort -u >"$work/built"; else : >"$work/built"; fi

# One command per source not already compiled on its own, made a syntax check: no ccache, no object, no
# dependency file, no precompiled header of the build's own (it was never made); a test target's header
# list is still included as text. Each line starts with its group: E for the engine or T for the
# tests, joined to the options a precompiled header must share with its user (optimisation, sanitizers,
# language standard, -pthread and other code-generation switches).
awk -v pattern="$checked_source" -v tests="$test_source" -v builtfile="$work/built" '
  BEGIN { while ((getline line < builtfile) > 0) built[line] = 1 }
  / -c / {
    src = ""; for (i = 1; i < NF; ++i) if ($i == "-c") src = $(i + 1)
    if (src !~ pattern || (src in built) || (src in seen)) next
    seen[src] = 1
    out = ""; key = (src ~ tests) ? "T" : "E"
    for (i = 1; i <= NF; ++i) {
      if (($i ~ /^-(O|std=|f|m)/ && $i !~ /^-fdiagnostics/) || $i == "-pthread") key = key $i
      if ($i == "env" || $i ~ /^CCACHE_/ || $i ~ /ccache$/) continue
      if ($i == "-o" || $i == "-MT" || $i == "-MF") { ++i; continue }
      if ($i == "-MD" || $i == "-c") continue
      if ($i ~ /^-Winvalid-pch$/) continue
      if ($i == "-Xclang" && $(i + 1) == "-include-pch") { i += 3; continue }
      out = out " " $i
    }
    print key out
  }' "$work/all.commands" >"$work/check.commands"
count=$(wc -l <"$work/check.commands")

if [ -n "$batched" ]; then
  # The batched build's compiled sources: each batch's members with their places (source, place), read
  # from the batch files the build generates (named <n>_cxx.cxx under CMakeFiles), and the files it
  # compiles alone (place 1).
  ninja -C "$batched" -t commands | sources_of | sort -u | while read -r src; do
    case "$src" in
      /*) ;;
      *) src=$batched/$src ;;
    esac
    case "$src" in
      */CMakeFiles/*_cxx.cxx) sed -n 's/^#include "\(.*\)"$/\1/p' "$src" | awk '{ print $0 "\t" NR }' ;;
      *) printf '%s\t1\n' "$src" ;;
    esac
  done >"$work/places"
  # A file stays if the batched build does not compile it, or puts it after another file in a batch.
  awk -v placefile="$work/places" '
    BEGIN {
      while ((getline line < placefile) > 0) {
        split(line, f, "\t"); compiled[f[1]] = 1
        if (f[2] + 0 > 1) later[f[1]] = 1
      }
    }
    { n = split($0, f, " "); s = f[n]; if (!(s in compiled) || (s in later)) print }' \
    "$work/check.commands" >"$work/selected"
  echo "check-includes: $(wc -l <"$work/selected") of $count files follow another in a batch or are not built batched"
  mv "$work/selected" "$work/check.commands"
  count=$(wc -l <"$work/check.commands")
fi
if [ "$count" -eq 0 ]; then echo "check-includes: nothing to check"; exit 0; fi
# The checks use clang's precompiled headers: a folder configured with another compiler would fail every file.
compiler=$(awk 'NR == 1 { print $2 }' "$work/check.commands")
if ! "$compiler" --version 2>/dev/null | grep -q clang; then
  echo "check-includes: $dir builds with $compiler; configure it with -DCMAKE_CXX_COMPILER=clang++" >&2
  exit 1
fi

# The generated sources (the shader grammar and scanner, the embedded shader texts): cheap to make,
# and included by files checked here.
generated=$(ninja -C "$dir" -t targets all | awk -F': ' '$2 == "CUSTOM_COMMAND" && $1 ~ /\.(h|hh|hpp|inc|c|cc|cpp)$/ && $1 !~ /^\// { print $1 }')
# Each is made by its own command alone (the last of its chain): ninja would first build the libraries
# its target is ordered after.
for output in $generated; do ninja -C "$dir" -t commands "$output" | tail -1; done | sort -u >"$work/generate.commands"
(cd "$dir" && while read -r command; do sh -c "$command" >/dev/null; done <"$work/generate.commands")

# The precompiled headers: the standard library's for the engine, with the test framework's for the
# tests; one for each group and set of code-generation options, made with the first such command's
# flags (without its source). The templates those headers use are instantiated once in the header
# instead of in every file: that took a third off the tests' checks and a sixth off the engine's.
# Commands then name their header by number instead of their key.
std_headers="algorithm array atomic cmath cstddef cstdint cstdio cstdlib cstring deque functional map memory
             mutex optional set string string_view tuple type_traits unordered_map unordered_set utility variant vector"
cut -d' ' -f1 "$work/check.commands" | sort -u >"$work/keys"
n=0
while read -r key; do
  n=$((n + 1))
  {
    for h in $std_headers; do echo "#include <$h>"; done
    if [ "${key:0:1}" = T ]; then echo "#include <gtest/gtest.h>"; echo "#include <gmock/gmock.h>"; fi
  } >"$work/$n.h"
  first=$(grep -m1 -F -- "$key " "$work/check.commands")
  read -r -a pch_command <<<"${first#"$key "}"
  unset 'pch_command[${#pch_command[@]}-1]'
  (cd "$dir" && "${pch_command[@]}" -fpch-instantiate-templates -x c++-header "$work/$n.h" -o "$work/$n.pch")
  awk -v key="$key" -v n="$n" '$1 == key { $1 = n } { print }' "$work/check.commands" >"$work/renumbered" &&
    mv "$work/renumbered" "$work/check.commands"
done <"$work/keys"

export work
: >"$work/failed"
# Each check runs from the build folder, where the commands' relative paths point.
(cd "$dir" && sed -E "s|^([0-9]+) (.*)\$|\2 -fsyntax-only -include-pch $work/\1.pch|" "$work/check.commands" |
  xargs -d '\n' -P "$jobs" -I{} bash -c '
    cmd=$1
    if ! out=$(eval "$cmd" 2>&1); then
      src=$(awk "{ print \$NF }" <<<"${cmd% -fsyntax-only*}")
      { echo "== $src does not compile on its own:"; grep -m5 "error:" <<<"$out"; } >>"$work/failed"
    fi' _ {})
if [ -s "$work/failed" ]; then
  cat "$work/failed"
  echo "check-includes: $(grep -c '^== ' "$work/failed") of $count files do not compile on their own"
  exit 1
fi
echo "check-includes: $count files compile on their own"
