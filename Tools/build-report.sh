#!/usr/bin/env bash
# Where a finished build's time went, read from its .ninja_log: task-seconds per area (the first two
# folders of each output, so Scripts/Kits and Tests/Kits are apart), the heaviest translation units,
# and the time spent linking. A task-second is one second of one build job, so the sum divided by the
# job count is about what the build takes on that many cores.
#
#   Tools/build-report.sh [build folder, default build-asan] [how many units, default 20]
#
# A log that several builds appended to keeps the last entry of each output, as ninja does.
set -euo pipefail
dir=${1:-build-asan}
count=${2:-20}
log=$dir/.ninja_log
[ -f "$log" ] || { echo "no .ninja_log in $dir" >&2; exit 1; }

# .ninja_log v5: start and end in milliseconds, mtime, output, command hash.
awk -F'\t' '!/^#/ { last[$4] = ($2 - $1) / 1000 } END { for (o in last) printf "%.3f\t%s\n", last[o], o }' "$log" >"$dir/.build-report.tmp"
trap 'rm -f "$dir/.build-report.tmp"' EXIT

awk -F'\t' '
  { t = $1; o = $2; total += t
    if (o ~ /\.(o|gch|pch)$/) {
      n = split(o, p, "/"); area = (n > 2 && p[2] != "CMakeFiles") ? p[1] "/" p[2] : p[1]
      if (area ~ /^CMakeFiles/) area = "(top)"
      compile[area] += t; units[area]++; ctotal += t
    } else if (o ~ /\.a$/) { archive += t } else if (o ~ /^(Tests|Bench)\//) { testlink += t } else { otherlink += t }
  }
  END {
    printf "== task-seconds per area (compiling)\n"
    for (a in compile) printf "%8.1f s  %4d units  %s\n", compile[a], units[a], a | "sort -rn"
    close("sort -rn")
    printf "== totals\n"
    printf "%8.1f s  compiling\n", ctotal
    printf "%8.1f s  linking test and benchmark programs\n", testlink
    printf "%8.1f s  linking other programs and other steps\n", otherlink
    printf "%8.1f s  archiving static libraries\n", archive
    printf "%8.1f s  all tasks\n", total
  }' "$dir/.build-report.tmp"

echo "== $count heaviest translation units (seconds)"
awk -F'\t' '$2 ~ /\.(o|gch|pch)$/' "$dir/.build-report.tmp" | sort -rn | head -"$count" |
  awk -F'\t' '{ o = $2; gsub(/CMakeFiles\/[^\/]+\.dir\//, "", o); printf "%7.1f  %s\n", $1, o }'
