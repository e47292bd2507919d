#!/usr/bin/env bash
# Runs the ctest tests a pattern selects once more as an unprivileged user, for a run as root: root
# writes in a folder whatever its mode says, so a test that locks a folder by its mode, or leaves one
# without write permission, shows what it does to a user who is not root only in a run as one.
#
#   Tools/unprivileged-run.sh <build dir> <ctest -R pattern> [uid, 1000 [arguments...]]
#
# The arguments are added to each test's command (a test program's --gtest_filter=..., say).
# Each test runs with its ctest command, environment and working folder, as the user (its own group, no
# others), with a home, a temporary folder and preferences files of its own in a folder made in TMPDIR and
# removed at the end. Fails when a test fails (its output is printed) or leaves anything in that
# temporary folder. Where the user cannot reach what the runs need (the programs, their working folders,
# the sanitizer suppression files, TMPDIR: a checkout or a temporary folder closed to others), it says
# in one line which tests were skipped and what is out of reach, and passes.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: Tools/unprivileged-run.sh <build dir> <ctest -R pattern> [uid, 1000 [arguments...]]" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
pattern=$2
uid=${3:-1000}
added=("${@:4}")
if [ "$(id -u)" != 0 ]; then
  echo "unprivileged run: only root runs tests as another user" >&2
  exit 2
fi
as_user() { setpriv --reuid="$uid" --regid="$uid" --clear-groups -- "$@"; }

source "$(dirname "${BASH_SOURCE[0]}")/test-list.sh"
read_test_list "$build" "$pattern" "unprivileged run"

# "'path' is 0700, uid 0's", or "'path' is missing".
described() {
  local mode owner
  if mode=$(stat -c %a "$1" 2>/dev/null) && owner=$(stat -c %u "$1"); then
    printf "'%s' is %04d, uid %s's\n" "$1" "$mode" "$owner"
  else
    echo "'$1' is missing"
  fi
}

# Why the user cannot get at path: the first folder on its way it may not pass, or the path itself.
out_of_reach() {
  local path=$1 test_flag=$2 at="" part
  local -a parts
  IFS=/ read -ra parts <<<"${path#/}"
  for part in "${parts[@]}"; do
    at="$at/$part"
    [ "$at" = "$path" ] && break
    if ! as_user test -x "$at"; then
      described "$at"
      return
    fi
  done
  if ! as_user test "$test_flag" "$path"; then
    described "$path"
  fi
}

# Each suppression file a sanitizer option names, quoted or not ("print_suppressions" is another option).
suppression_files() {
  local rest=":$1" separated='[:, ]suppressions=(.*)'
  while [[ $rest =~ $separated ]]; do
    rest=${BASH_REMATCH[1]}
    case $rest in
      \'*) rest=${rest#\'}; echo "${rest%%\'*}"; rest=${rest#*\'} ;;
      \"*) rest=${rest#\"}; echo "${rest%%\"*}"; rest=${rest#*\"} ;;
      *) echo "${rest%%[: ,]*}" ;;
    esac
  done
}

# The tests' own folders go in it.
work=$(mktemp -d "${TMPDIR:-/tmp}/quarn-user-XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
chmod 711 "$work" || exit 2
user_root="$work/u"
mkdir -m 700 "$user_root" && mkdir -m 700 "$user_root/home" "$user_root/tmp" "$user_root/test-prefs" || exit 2
chown -R "$uid:$uid" "$user_root" || exit 2

# What every run needs, and each test's program and working folder: told once, all skipped.
skip=""
why=$(out_of_reach "$user_root" -w)
[ -z "$why" ] || skip="uid $uid cannot write in the temporary folder '$user_root': $why"
for ((t = 0; t < count && ${#skip} == 0; ++t)); do
  program=$(listed -r ".tests[$t].command[0]")
  cwd=$(listed -r "[.tests[$t].properties[]? | select(.name == \"WORKING_DIRECTORY\") | .value][0] // \"$build\"")
  why=$(out_of_reach "$program" -x)
  [ -z "$why" ] || { skip="uid $uid cannot run '$program': $why"; break; }
  why=$(out_of_reach "$cwd" -x)
  [ -z "$why" ] || { skip="uid $uid cannot enter '$cwd': $why"; break; }
  while IFS= read -r variable; do
    while IFS= read -r file; do
      [ -n "$file" ] || continue
      why=$(out_of_reach "$file" -r)
      [ -z "$why" ] || { skip="uid $uid cannot read '$file': $why"; break 2; }
    done < <(case $variable in *_OPTIONS=*) suppression_files "${variable#*=}" ;; esac)
  done < <(listed -r ".tests[$t].properties[]? | select(.name == \"ENVIRONMENT\") | .value[]")
done
if [ -n "$skip" ]; then
  # Named by the tests it is for: one run's line is told from another's.
  names=$(listed -r '[.tests[].name] | join(", ")')
  echo "unprivileged run of $names: skipped, $skip"
  exit 0
fi

status=0
for ((t = 0; t < count; ++t)); do
  name=$(listed -r ".tests[$t].name")
  mapfile -t command < <(listed -r ".tests[$t].command[]")
  cwd=$(listed -r "[.tests[$t].properties[]? | select(.name == \"WORKING_DIRECTORY\") | .value][0] // \"$build\"")
  # The preferences file ctest names lies in the build folder, root's.
  mapfile -t environment < <(listed -r ".tests[$t].properties[]? | select(.name == \"ENVIRONMENT\") | .value[]" |
                             sed "s|^QUARN_PREFS_PATH=.*/|QUARN_PREFS_PATH=$user_root/test-prefs/|")
  start=$(date +%s)
  # root's runtime folder is not the user's: without one, each test program makes its own.
  (cd "$cwd" && as_user env -u XDG_RUNTIME_DIR HOME="$user_root/home" TMPDIR="$user_root/tmp" "${environment[@]}" \
                        "${command[@]}" "${added[@]}") >"$work/log" 2>&1
  result=$?
  seconds=$(($(date +%s) - start))
  if [ $result -eq 0 ] || [ $result -eq 77 ]; then
    echo "unprivileged run: $name passed as uid $uid ($seconds s)"
  else
    echo "unprivileged run: $name FAILED as uid $uid (status $result$(past_the_limit "$result"), $seconds s):"
    cat "$work/log"
    status=1
  fi
done

left=$(cd "$user_root/tmp" && find . -mindepth 1 -maxdepth 2 -printf '%P\n' | sort)
if [ -n "$left" ]; then
  echo "unprivileged run: the tests left in their temporary folder:" >&2
  echo "$left" | sed 's/^/  /' >&2
  status=1
fi
exit $status
