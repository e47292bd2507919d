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
# project's includes; QUARN_JOBS sets the parallelism (default: every core). The compile commands are
# read as the build's compile database (JSON) and split as the shell splits them, so a checkout whose
# path has spaces is checked as any other; a build folder whose commands hold no source of the checked
# areas fails, as a check of nothing.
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

checked_areas='Runtime Platform Scripts Classes Tools Bench'
if [ $with_tests = 1 ]; then checked_areas="$checked_areas Tests"; fi

# The builds' compile commands, as ninja runs them (JSON, one entry per command), and the commands of
# the named targets (one per line). Each command is split into its arguments the way the shell that
# ninja starts splits it, so paths with spaces or quotes stay whole.
ninja -C "$dir" -t compdb >"$work/commands.json"
if [ $# -gt 0 ]; then ninja -C "$dir" -t commands "$@" >"$work/built.commands"; else : >"$work/built.commands"; fi
if [ -n "$batched" ]; then ninja -C "$batched" -t compdb >"$work/batched.json"; fi

# One syntax check per source of the checked areas not already compiled on its own (nor, with
# --batched, alone or first in its batch in the batched build), made from its compile command: no
# ccache, no object, no dependency file, no precompiled header of the build's own (it was never made);
# a test target's header list is still included as text. Checks that share their group (E for the
# engine, T for the tests) and the options a precompiled header must share with its user (optimisation,
# sanitizers, language standard, -pthread and other code-generation switches) share one precompiled
# header, made with the first such command's options. Writes $work/check.commands (source, tab, the
# check as a shell command), $work/pch.commands (one shell command per precompiled header, after its
# header <n>.h) and $work/compiler (the first check's compiler); prints what it counted.
python3 - "$work" "$dir" "$root" "$checked_areas" "$batched" <<'EOF'
import json, os, re, shlex, sys

work, build, root, areas, batched = sys.argv[1:6]
areas = areas.split()
std_headers = ("algorithm array atomic cmath cstddef cstdint cstdio cstdlib cstring deque functional map memory "
               "mutex optional set string string_view tuple type_traits unordered_map unordered_set utility variant "
               "vector").split()

def source_of(arguments, directory):
    for i, argument in enumerate(arguments[:-1]):
        if argument == "-c":
            return os.path.normpath(os.path.join(directory, arguments[i + 1]))
    return None

def compiles(compdb):
    """(source, arguments) of every compile command of a build."""
    with open(compdb) as f:
        entries = json.load(f)
    for entry in entries:
        arguments = shlex.split(entry["command"])
        source = source_of(arguments, entry["directory"])
        if source is not None:
            yield source, arguments

def area_of(source):
    relative = os.path.relpath(source, root)
    if relative.startswith(".." + os.sep) or not re.search(r"\.(cpp|cc|c)$", relative):
        return None
    top = relative.split(os.sep, 1)[0]
    return top if top in areas else None

built = set()
with open(os.path.join(work, "built.commands")) as f:
    for line in f:
        arguments = shlex.split(line)
        source = source_of(arguments, build) if arguments else None
        if source is not None:
            built.add(source)

checks = {}
for source, arguments in compiles(os.path.join(work, "commands.json")):
    if area_of(source) is None or source in built or source in checks:
        continue
    group = "T" if area_of(source) == "Tests" else "E"
    key = [group]
    command = []
    i = 0
    while i < len(arguments):
        a = arguments[i]
        if (re.match(r"-(O|std=|f|m)", a) and not a.startswith("-fdiagnostics")) or a == "-pthread":
            key.append(a)
        if a == "env" or a.startswith("CCACHE_") or a.endswith("ccache"):
            pass
        elif a in ("-o", "-MT", "-MF"):
            i += 1
        elif a in ("-MD", "-Winvalid-pch"):
            pass
        elif a == "-c":
            i += 1  # the source goes last
        elif a == "-Xclang" and i + 1 < len(arguments) and arguments[i + 1] == "-include-pch":
            i += 3
        else:
            command.append(a)
        i += 1
    checks[source] = (tuple(key), command)
count = len(checks)
with open(os.path.join(work, "count"), "w") as f:
    f.write(f"{count}\n")

if batched:
    # The batched build's compiled sources with their places: each batch's members, read from the batch
    # files the build generates (named <n>_cxx.cxx under CMakeFiles), and the files it compiles alone
    # (place 1). A file stays if the batched build does not compile it, or puts it after another.
    places = {}
    for source, _ in compiles(os.path.join(work, "batched.json")):
        if re.search(r"/CMakeFiles/.*_cxx\.cxx$", source):
            with open(source) as f:
                members = re.findall(r'^#include "(.*)"$', f.read(), re.M)
            for place, member in enumerate(members, 1):
                member = os.path.normpath(member)
                places[member] = max(places.get(member, 0), place)
        else:
            places.setdefault(source, 1)
    if not places:
        sys.exit(f"check-includes: the batched build {batched} compiles nothing: it cannot tell which files need the check")
    if checks and not any(source in places for source in checks):
        sys.exit(f"check-includes: the batched build {batched} compiles none of the files of {build}: not a build of the same sources")
    checks = {s: c for s, c in checks.items() if places.get(s, 0) != 1}
    print(f"check-includes: {len(checks)} of {count} files follow another in a batch or are not built batched")

keys = {}
with open(os.path.join(work, "check.commands"), "w") as out:
    for source, (key, command) in checks.items():
        if key not in keys:
            n = keys[key] = len(keys) + 1
            with open(os.path.join(work, f"{n}.h"), "w") as header:
                header.writelines(f"#include <{h}>\n" for h in std_headers)
                if key[0] == "T":
                    header.write("#include <gtest/gtest.h>\n#include <gmock/gmock.h>\n")
            with open(os.path.join(work, "pch.commands"), "a") as pch:
                pch.write(shlex.join(command + ["-fpch-instantiate-templates", "-x", "c++-header",
                                                os.path.join(work, f"{n}.h"), "-o", os.path.join(work, f"{n}.pch")]) + "\n")
        out.write(os.path.relpath(source, root) + "\t" + shlex.join(command + [source, "-fsyntax-only", "-include-pch",
                                                       os.path.join(work, f"{keys[key]}.pch")]) + "\n")
if checks:
    with open(os.path.join(work, "compiler"), "w") as f:
        f.write(next(iter(checks.values()))[1][0] + "\n")
EOF
count=$(cat "$work/count")
if [ "$count" -eq 0 ]; then
  echo "check-includes: the compile commands of $dir hold no source of ${checked_areas// /, }: nothing to check" >&2
  exit 1
fi
checks=$(wc -l <"$work/check.commands")
if [ "$checks" -eq 0 ]; then
  echo "check-includes: every file compiles alone or first in its batch in $batched: nothing needs the check"
  exit 0
fi
# The checks use clang's precompiled headers: a folder configured with another compiler would fail every file.
compiler=$(cat "$work/compiler")
if ! "$compiler" --version 2>/dev/null | grep -q clang; then
  echo "check-includes: $dir builds with $compiler; configure it with -DCMAKE_CXX_COMPILER=clang++" >&2
  exit 1
fi

# The generated sources (the shader grammar and scanner, the embedded shader texts): cheap to make,
# and included by files checked here.
generated=$(ninja -C "$dir" -t targets all | awk -F': ' '$2 == "CUSTOM_COMMAND" && $1 ~ /\.(h|hh|hpp|inc|c|cc|cpp)$/ && $1 !~ /^\// { print $1 }')
# Each is made by its own command alone (the last of its chain): ninja would first build the libraries
# its target is ordered after.
while IFS= read -r output; do
  if [ -n "$output" ]; then ninja -C "$dir" -t commands "$output" | tail -1; fi
done <<<"$generated" | sort -u >"$work/generate.commands"
(cd "$dir" && while IFS= read -r command; do sh -c "$command" >/dev/null; done <"$work/generate.commands")

# The precompiled headers: the standard library's for the engine, with the test framework's for the
# tests; one for each group and set of code-generation options. The templates those headers use are
# instantiated once in the header instead of in every file: that took a third off the tests' checks
# and a sixth off the engine's.
(cd "$dir" && while IFS= read -r command; do bash -c "$command"; done <"$work/pch.commands")

export work tab=$'\t'
: >"$work/failed"
# Each check runs from the build folder, where the commands' relative paths point.
(cd "$dir" && xargs -d '\n' -P "$jobs" -I{} bash -c '
    src=${1%%"$tab"*} cmd=${1#*"$tab"}
    if ! out=$(eval "$cmd" 2>&1); then
      { echo "== $src does not compile on its own:"; grep -m5 "error:" <<<"$out"; } >>"$work/failed"
    fi' _ {} <"$work/check.commands")
if [ -s "$work/failed" ]; then
  cat "$work/failed"
  echo "check-includes: $(grep -c '^== ' "$work/failed") of $checks files do not compile on their own"
  exit 1
fi
echo "check-includes: $checks files compile on their own"
