#!/usr/bin/env bash
# Says, in one line, when the disk of the test command's build folders has less free space than they
# still need, so that a run that would fill the disk midway says so at its start (the run goes on).
#
#   Tools/disk-need.sh FREE-KB ASAN-BUILD [OTHER-BUILD...]
#
# FREE-KB is the free space of the disk the build folders are on, in KiB (df's "Avail"). Complete, the
# folders hold about 17 GB: 15 GB the AddressSanitizer build ASAN-BUILD, 2 GB the other builds together
# (the router's and the thread checker's, and the include check's folder, which is only configured).
# What they still need is what each of the two lacks of its share, from what its folders hold now
# (their apparent size); a folder that does not exist holds nothing, and one that holds more than its
# share lends nothing to the other. The estimate is of the build folders alone, taken to be on one disk:
# the compiler's cache and the packages setup.sh installs are not in it. Prints nothing when the space
# is enough; fails (status 2), saying how to use it, only on a FREE-KB that is not a number or without
# an ASAN-BUILD.
set -uo pipefail

if [ $# -lt 2 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: Tools/disk-need.sh FREE-KB ASAN-BUILD [OTHER-BUILD...] (FREE-KB a number of KiB, given '${1:-}')" >&2
  exit 2
fi
free=$1
asan=$2
shift 2
gib=$((1024 * 1024))
# The shares, in GiB: the AddressSanitizer build's, and the other builds' together.
asan_share=15
other_share=2

# What the folders given hold now, in KiB.
disk_need_held() {
  local total=0 folder size
  for folder in "$@"; do
    [ -e "$folder" ] || continue
    size=$(du -sk --apparent-size -- "$folder" 2>/dev/null | cut -f1)
    total=$((total + ${size:-0}))
  done
  echo "$total"
}
# What a share of SHARE KiB still lacks, with the folders after it holding part of it.
disk_need_lack() {
  local share=$1 held
  shift
  held=$(disk_need_held "$@")
  echo $((held < share ? share - held : 0))
}

need=$(($(disk_need_lack $((asan_share * gib)) "$asan") + $(disk_need_lack $((other_share * gib)) "$@")))
if [ "$free" -lt "$need" ]; then
  awk -v free="$free" -v need="$need" -v gib="$gib" -v asan="$asan_share" -v all=$((asan_share + other_share)) 'BEGIN {
    printf "disk: %.1f GB free where the build folders are, and they need about %.1f GB more (about %d GB in all, %d GB of it the AddressSanitizer build): the run goes on, but may fail midway when the disk is full\n", free / gib, need / gib, all, asan
  }'
fi
exit 0
