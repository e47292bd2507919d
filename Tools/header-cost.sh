#!/usr/bin/env bash
# Ranks the project's headers by what they cost a full build: the number of translation units that
# include them (directly or not, from ninja's dependency log of a finished build) times the time it
# takes to parse the header alone. A header near the top is worth slimming: forward declarations
# instead of includes, bodies moved to its .cpp.
#
#   Tools/header-cost.sh [build folder] [how many, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
count=${2:-10}
[ -f "$dir/build.ninja" ] || { echo "no finished build in $dir" >&2; exit 1; }
# The sources the folder was configured from (build-time.sh builds a snapshot beside it).
root=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$dir/CMakeCache.txt")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Object files and their headers; a header counts once per object file. A header's line is the whole
# path after the indent: the checkout's path may have spaces.
ninja -C "$dir" -t deps | awk -v root="$root/" '
  /^[^ ]/ { object = $1; next }
  /^    / { h = substr($0, 5); if (h !~ /^\//) next; if (index(h, root) != 1) next
            h = substr(h, length(root) + 1); if (h ~ /\.(h|hpp)$/ && h !~ /^build/) n[h]++ }
  END { for (h in n) print n[h], h }' | sort -rn | awk 'NR <= 60' >"$tmp/counts"

# Parse time of each header alone, with the project's flags.
while read -r uses header; do
  echo "#include \"$header\"" >"$tmp/probe.cpp"
  start=$(date +%s%N)
  g++ -std=c++20 -fsyntax-only -I"$root" "$tmp/probe.cpp" 2>/dev/null || true
  ms=$((($(date +%s%N) - start) / 1000000))
  echo "$((uses * ms)) $uses $ms $header"
done <"$tmp/counts" | sort -rn | awk -v n="$count" 'NR <= n' |
  awk 'BEGIN { printf "%10s %6s %8s  %s\n", "cost (ms)", "units", "parse ms", "header" }
       { printf "%10d %6d %8d  %s\n", $1, $2, $3, $4 }'
