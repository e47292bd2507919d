#!/usr/bin/env bash
# Tools/disk-need.sh over build folders made of sparse files (each as large as a build's share, taking
# no disk) in a folder whose path has a space, each case a line below: the free space given and what the
# folders hold, and what it says: nothing where the space is enough, else one line with the free space
# and what the folders still need.
#   disk-need-test.sh REPOSITORY
set -uo pipefail

root=${1:?usage: disk-need-test.sh REPOSITORY}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gib=$((1024 * 1024))
failures=0

# NAME|FREE-GB|GB IN THE ASAN BUILD, THE ROUTER'S, THE THREAD CHECKER'S ("-": no folder)|WHAT IT SAYS ("" for nothing)
cases=(
  "nothing built, room for all|20|- - -|"
  "nothing built, room for less|10|- - -|10.0 GB free where the build folders are, and they need about 17.0 GB more (about 17 GB in all, 15 GB of it the AddressSanitizer build)"
  "an AddressSanitizer build nearly complete needs what it lacks and the others' share|2.5|14 - -|2.5 GB free where the build folders are, and they need about 3.0 GB more"
  "the same, with room for it|3.5|14 - -|"
  "every build complete needs nothing more|0|15 1 1|"
  "the others' folders hold part of their share|1|15 0.5 0|1.0 GB free where the build folders are, and they need about 1.5 GB more"
  "a build larger than its share lends nothing to the others|1.5|16 - -|1.5 GB free where the build folders are, and they need about 2.0 GB more"
)
for line in "${cases[@]}"; do
  IFS='|' read -r name free held expected <<<"$line"
  builds="$work/a checkout"
  rm -rf "$builds"
  mkdir -p "$builds"
  folders=("$builds/build-asan" "$builds/build-asan-router" "$builds/build-tsan" "$builds/build-check")
  i=0
  for gb in $held; do
    if [ "$gb" != - ]; then
      mkdir -p "${folders[$i]}/Tests"
      truncate -s "$(awk -v gb="$gb" 'BEGIN { printf "%.0f", gb * 1024 * 1024 * 1024 }')" "${folders[$i]}/Tests/part"
    fi
    i=$((i + 1))
  done
  free_kb=$(awk -v gb="$free" -v gib="$gib" 'BEGIN { printf "%.0f", gb * gib }')
  said=$(bash "$root/Tools/disk-need.sh" "$free_kb" "${folders[@]}" 2>&1)
  status=$?
  if [ "$status" != 0 ]; then
    echo "FAIL $name: status $status: $said" >&2
    failures=$((failures + 1))
  elif [ -z "$expected" ] && [ -n "$said" ]; then
    echo "FAIL $name: it said '$said', where the space is enough" >&2
    failures=$((failures + 1))
  elif [ -n "$expected" ] && { [ "$(grep -c . <<<"$said")" != 1 ] || [[ $said != *"$expected"* ]]; }; then
    echo "FAIL $name: it said '$said', not one line with '$expected'" >&2
    failures=$((failures + 1))
  fi
done

# A free space that is not a number (df failed) is an error, named; so is a call without a build folder.
for line in "a free space that is not a number|FREE-KB a number of KiB, given ''|" \
            "no build folder|usage: Tools/disk-need.sh FREE-KB ASAN-BUILD|1024"; do
  IFS='|' read -r name expected free_kb <<<"$line"
  arguments=("$free_kb")
  [ -n "$free_kb" ] || arguments+=("$work/build-asan")
  said=$(bash "$root/Tools/disk-need.sh" "${arguments[@]}" 2>&1)
  status=$?
  if [ "$status" != 2 ] || [[ $said != *"$expected"* ]]; then
    echo "FAIL $name: status $status, said '$said'" >&2
    failures=$((failures + 1))
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "every case passed"
