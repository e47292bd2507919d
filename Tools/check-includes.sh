#!/usr/bin/env bash
# Checks that every source file of the engine (Runtime, Platform, Scripts, Classes, Tools) compiles on
# its own, so that a file that uses a header it does not include fails here instead of hiding behind
# the files batched before it.
#
#   Tools/check-includes.sh <build folder> [target ...]
#
# The build folder must be configured with batching off (test.sh's ThreadSanitizer build is) and have
# built the named targets; their sources have just been compiled one by one there, so only the other
# engine sources are checked, each with -fsyntax-only on its own command line. The standard library's
# headers come from one precompiled header made here, so what is checked is the project's includes;
# QUARN_JOBS sets the parallelism (default: every core).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <build folder> [target ...]" >&2; exit 2; }
dir=$1; shift
jobs=${QUARN_JOBS:-$(nproc)}
[ -f "$dir/build.ninja" ] || { echo "no build in $dir" >&2; exit 1; }
root=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$dir/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

engine_source='^('"$root"'/)?(Runtime|Platform|Scripts|Classes|Tools)/.*\.(cpp|cc|c)$'
# The source file of each compile command: the argument after -c.
sources_of() { awk '{ for (i = 1; i < NF; ++i) if ($i == "-c") print $(i + 1) }'; }

ninja -C "$dir" -t commands >"$work/all.commands"
if [ $# -gt 0 ]; then ninja -C "$dir" -t commands "$@" | sources_of | sort -u >"$work/built"; else : >"$work/built"; fi

# One command per engine source not already compiled on its own, made a syntax check: no ccache, no
# object, no dependency file.
awk -v pattern="$engine_source" -v builtfile="$work/built" '
  BEGIN { while ((getline line < builtfile) > 0) built[line] = 1 }
  / -c / {
    src = ""; for (i = 1; i < NF; ++i) if ($i == "-c") src = $(i + 1)
    if (src !~ pattern || (src in built) || (src in seen)) next
    seen[src] = 1
    out = ""
    for (i = 1; i <= NF; ++i) {
      if ($i == "env" || $i ~ /^CCACHE_/ || $i ~ /ccache$/) continue
      if ($i == "-o" || $i == "-MT" || $i == "-MF") { ++i; continue }
      if ($i == "-MD" || $i == "-c") continue
      if ($i ~ /^-Winvalid-pch$/) continue
      out = out " " $i
    }
    print out
  }' "$work/all.commands" >"$work/check.commands"
count=$(wc -l <"$work/check.commands")
if [ "$count" -eq 0 ]; then echo "check-includes: nothing to check"; exit 0; fi

# The precompiled standard headers, made with the flags of the first command (without its source).
{
  for h in algorithm array atomic cmath cstddef cstdint cstdio cstdlib cstring deque functional map memory \
           mutex optional set string string_view tuple type_traits unordered_map unordered_set utility variant vector; do
    echo "#include <$h>"
  done
} >"$work/std.h"
first=$(head -1 "$work/check.commands")
read -r -a pch_command <<<"$first"
unset 'pch_command[${#pch_command[@]}-1]'
(cd "$dir" && "${pch_command[@]}" -x c++-header "$work/std.h" -o "$work/std.pch")

export work
: >"$work/failed"
# Each check runs from the build folder, where the commands' relative paths point.
(cd "$dir" && sed "s|\$| -fsyntax-only -include-pch $work/std.pch|" "$work/check.commands" |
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
