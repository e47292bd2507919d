#!/usr/bin/env bash
# Runs a command with a temporary folder of its own (TMPDIR) and, with --home, a home of its own too
# (HOME, the XDG folders and, where the session names none, a runtime folder), all removed when it
# ends. Fails when the command fails, with its status, or when it leaves anything in the temporary
# folder, naming what it left (status 1):
#
#   Tools/own-temporary.sh [--home] command [arguments...]
#
# The test command runs each test stage under it: every test program makes its home and temporary
# folder inside the one it is given and removes them, so anything found afterwards is what a test
# process left behind, under its own name (a sound client's folder, a crashed program's root). A
# program run without a test framework's start of its own (the player itself) gets --home.
set -uo pipefail

home=0
if [ "${1:-}" = "--home" ]; then
  home=1
  shift
fi
if [ $# -lt 1 ]; then
  echo "usage: Tools/own-temporary.sh [--home] command [arguments...]" >&2
  exit 2
fi

# Kept short: sockets made under it have 107 bytes for their whole path.
root=$(mktemp -d "${TMPDIR:-/tmp}/quarn-XXXXXX") || exit 2
trap 'rm -rf "$root"' EXIT
# Open to pass through, as the shared temporary folder is: tests run stores as other users too.
chmod 711 "$root" || exit 2
mkdir -m 1777 "$root/tmp" || exit 2
if [ "$home" = 1 ]; then
  mkdir -m 700 "$root/home" || exit 2
  export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share" \
         XDG_CACHE_HOME="$root/home/.cache"
  # Without a runtime folder the sound server's client makes one in the temporary folder and leaves it
  # there. A session's own stays: the sound server it names is reached through it.
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$root/run" || exit 2
    export XDG_RUNTIME_DIR="$root/run"
  fi
fi
export TMPDIR="$root/tmp"

"$@"
status=$?

left=$(cd "$root/tmp" && find . -mindepth 1 -maxdepth 2 -printf '%P\n' | sort)
if [ -n "$left" ]; then
  echo "own-temporary: '$1' left in its temporary folder:" >&2
  echo "$left" | sed 's/^/  /' >&2
  if [ "$status" = 0 ]; then
    status=1
  fi
fi
exit "$status"
