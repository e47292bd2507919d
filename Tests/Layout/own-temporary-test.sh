#!/usr/bin/env bash
# Tools/own-temporary.sh over small commands, each case a line below: the status it ends with, what
# it names on standard error, and that nothing it made is left where it made it.
#   own-temporary-test.sh REPOSITORY
set -uo pipefail

root=${1:?usage: own-temporary-test.sh REPOSITORY}
script="$root/Tools/own-temporary.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect CASE STATUS ERROR-TEXT [--home] COMMAND...: runs the script under a temporary folder of the
# test's own and checks its status, that ERROR-TEXT (when not empty) is on its standard error, and that
# the folder is empty again afterwards.
expect() {
  local name=$1 want=$2 text=$3 status=0
  shift 3
  mkdir "$work/case"
  TMPDIR="$work/case" bash "$script" "$@" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" != "$want" ]; then
    echo "FAIL $name: status $status, expected $want; its error output:" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  elif [ -n "$text" ] && ! grep -qF -- "$text" "$work/err"; then
    echo "FAIL $name: error output lacks '$text':" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  elif [ -n "$(ls -A "$work/case")" ]; then
    echo "FAIL $name: left $(ls -A "$work/case") behind" >&2
    failures=$((failures + 1))
  fi
  rm -rf "$work/case"
}

expect "a command that leaves nothing passes" 0 "" bash -c 'touch "$TMPDIR/x" && rm "$TMPDIR/x"'
expect "its status is kept" 3 "" bash -c 'exit 3'
expect "a file left fails and is named" 1 "  stray.txt" bash -c 'touch "$TMPDIR/stray.txt"'
expect "a folder left is named with what is in it" 1 "  pulse-abc/socket" bash -c 'mkdir "$TMPDIR/pulse-abc" && touch "$TMPDIR/pulse-abc/socket"'
expect "a failure that leaves something keeps its status" 4 "  core" bash -c 'touch "$TMPDIR/core"; exit 4'
expect "without a command it tells how to use it" 2 "usage:"
# With --home the command's home, XDG folders and runtime folder are new ones under the script's
# folder; a session's runtime folder is kept.
XDG_RUNTIME_DIR= expect "--home gives a home and a runtime folder of its own" 0 "" --home bash -c \
  '[ "$(cd "$HOME/.." && pwd)" = "$(cd "$TMPDIR/.." && pwd)" ] && [ -d "$HOME" ] && [ "$XDG_CONFIG_HOME" = "$HOME/.config" ] &&
   [ -d "$XDG_RUNTIME_DIR" ] && [ "$(cd "$XDG_RUNTIME_DIR/.." && pwd)" = "$(cd "$HOME/.." && pwd)" ] && mkdir -p "$HOME/.config/a"'
mkdir "$work/session"
XDG_RUNTIME_DIR="$work/session" expect "--home keeps the session's runtime folder" 0 "" --home bash -c \
  '[ "$XDG_RUNTIME_DIR" = "'"$work"'/session" ]'
if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "every case passed"
