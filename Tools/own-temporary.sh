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
#
# Sent TERM, INT or HUP, it hands the signal on to the command and the processes the command started,
# waits for them to end, removes its folders as at any end, and ends by that signal. A process of the
# command's that is still running 10 s after the command ended is named and ended, and fails the run:
# one in the command's process group, and one that left it (a setsid child, a job of a shell with job
# control), which the script finds among its descendants (see below). A process the command had
# another program start (a service that a bus starts on its behalf) is not its descendant, and is not
# seen.
# A folder that a test left without write or search permission is given them back first (run as root,
# which removes it whatever its mode, it needs none), and, run as root, a file or folder it left
# immutable or append-only (a test ended while it held a folder by the flag) has the flag cleared, so
# that nothing of its own stays behind; what it cannot remove (another user's folder, when not run as
# root, or a flag, which a user who is not root may not clear) it names, and fails. A mount the command
# left in its folders (a folder bound there) is named and fails the run; nothing is changed or removed
# inside it, nor the folders that hold it.
set -uo pipefail

# The script makes itself the reaper of its descendants' orphans (PR_SET_CHILD_SUBREAPER, 36, which an
# exec keeps) by starting again through perl, which leaves the signals' dispositions as they are: a
# process that leaves the command's process group and outlives its parent is then the script's child,
# not init's, and so still found under the script, wherever it went and whichever user it runs as.
# (A shell that is not interactive ends at an exec that fails, without execfail, before its own word.)
if [ "${QUARN_OWN_TEMPORARY_REAPER:-}" != "$$" ]; then
  shopt -s execfail
  QUARN_OWN_TEMPORARY_REAPER=$$ exec perl -e 'require "syscall.ph";
    if (syscall(&SYS_prctl, 36, 1, 0, 0, 0) != 0) {
      print STDERR "own-temporary: cannot become the reaper of its command'"'"'s orphans: $!\n";
      exit 2;
    }
    exec { $ARGV[0] } @ARGV or do { print STDERR "own-temporary: cannot start $ARGV[0]: $!\n"; exit 2 };' \
    "$BASH" "${BASH_SOURCE[0]}" "$@"
  echo "own-temporary: cannot start perl to become the reaper of its command's orphans" >&2
  exit 2
fi
unset QUARN_OWN_TEMPORARY_REAPER

home=0
if [ "${1:-}" = "--home" ]; then
  home=1
  shift
fi
if [ $# -lt 1 ]; then
  echo "usage: Tools/own-temporary.sh [--home] command [arguments...]" >&2
  exit 2
fi

made=$(mktemp -d "${TMPDIR:-/tmp}/quarn-XXXXXX") || exit 2
# The walks below start from / (see there), so the folder's path is a whole one, and one without links,
# as the mount table names mount points.
if ! root=$(cd "$made" && pwd -P); then
  rmdir "$made"
  exit 2
fi
removed=0
unlocked=0
# The mounts at the folder or inside it, which no walk goes into, by the mount table's paths (with its
# escapes undone), and as find patterns that match them and what is inside them.
mounts=()
inside_mounts=(-false)
find_mounts() {
  local _ _parent _device _from point pattern
  mounts=()
  inside_mounts=(-false)
  while read -r _ _parent _device _from point _; do
    printf -v point '%b' "$point"
    [[ $point == "$root" || $point == "$root"/* ]] || continue
    mounts+=("$point")
    pattern=${point//\\/\\\\}
    pattern=${pattern//\*/\\*}
    pattern=${pattern//\?/\\?}
    pattern=${pattern//\[/\\[}
    inside_mounts+=(-o -path "$pattern" -o -path "$pattern/*")
  done </proc/self/mountinfo
}
# What a test locked is made removable before it is listed and removed. Run as root, the immutable and
# the append-only flag are cleared wherever they may be set (folders and regular files: a flag binds
# root too, and only root may clear one; chattr changes no link's target); root removes a folder
# whatever its mode. Run as a user who is not root, folders are given write and search permission (find
# makes each one passable before it goes into it). Each walk starts from / (GNU find stops where it
# cannot go back to the folder it started in, a current folder the user cannot enter), stays on the
# folder's file system and goes into no mount (a folder bound from the same file system is on it). Any
# user may make folders in the 1777 tmp and swap one for a link while a walk goes on, so each entry is
# acted on from the folder that holds it (-execdir, -delete), never by a path through folders. find runs
# no -execdir under a PATH with a relative folder, so the walks take PATH's absolute folders alone.
walk_path=
IFS=: read -r -a path_folders <<<"$PATH"
for folder in "${path_folders[@]}"; do
  [[ $folder == /* ]] && walk_path+=${walk_path:+:}$folder
done
unlock() {
  [ "$unlocked" = 1 ] && return 0
  unlocked=1
  find_mounts
  if [ "$EUID" = 0 ]; then
    (cd / && PATH=$walk_path find "$root" -xdev \( "${inside_mounts[@]}" \) -prune -o \( -type d -o -type f \) \
      -execdir chattr -f -i -a -- {} +) >/dev/null 2>&1
  else
    (cd / && PATH=$walk_path find "$root" -xdev \( "${inside_mounts[@]}" \) -prune -o -type d ! -perm -u=rwx \
      -execdir chmod u+rwx -- {} \;) 2>/dev/null
  fi
}
remove() {
  [ "$removed" = 1 ] && return 0
  removed=1
  unlock
  (cd / && find "$root" -xdev -depth ! \( "${inside_mounts[@]}" \) -delete) 2>/dev/null
  if [ -e "$root" ]; then
    echo "own-temporary: cannot remove its folder $root; what stays there:" >&2
    (cd / && find "$root" -mindepth 1 -print \( "${inside_mounts[@]}" \) -prune 2>&1) | sed 's/^/  /' >&2
    return 1
  fi
}
trap remove EXIT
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

# The command runs in a process group of its own (job control on while it starts), which the script
# waits for: a signal sent to the script reaches the command and every process it started, and the
# folders go only once none of them is left to write there again (a test program's own child outlives
# a test runner that was ended).
set -m
"$@" <&0 &
child=$!
set +m
signal=
signals=0

# The processes under the script but for the one reading them, as "PID GROUP" lines: each process's
# parent and group from /proc/PID/stat, which any user may read, whoever the process runs as (the fields
# after the last ")", as the name before it may hold any text). A process that ended stays a zombie
# until its parent reaps it: that is no process left running.
descendants() {
  local self=$BASHPID file line pid state parent group queue children
  local -A below=() group_of=()
  for file in /proc/[0-9]*/stat; do
    line=
    { IFS= read -r -d '' line <"$file"; } 2>/dev/null
    line=${line##*) }
    state=${line%% *}
    line=${line#* }
    parent=${line%% *}
    line=${line#* }
    group=${line%% *}
    # A process that ended between the listing and the read has no fields.
    [[ $parent =~ ^[0-9]+$ && $group =~ ^[0-9]+$ ]] || continue
    [ "$state" = Z ] || [ "$state" = X ] && continue
    pid=${file#/proc/}
    pid=${pid%/stat}
    below[$parent]+=" $pid"
    group_of[$pid]=$group
  done
  queue=${below[$$]:-}
  while [ -n "${queue// /}" ]; do
    children=
    for pid in $queue; do
      [ "$pid" = "$self" ] && continue
      echo "$pid ${group_of[$pid]}"
      children+=" ${below[$pid]:-}"
    done
    queue=$children
  done
}
# Sends signal $1 to the command's process group, and to each process under the script outside it, once.
signal_all() {
  local pid group
  kill -s "$1" -- "-$child" 2>/dev/null
  while read -r pid group; do
    [ "$group" = "$child" ] || kill -s "$1" "$pid" 2>/dev/null
  done < <(descendants)
}
forward() {
  signal=$1
  signals=$((signals + 1))
  signal_all "$1"
}
trap 'forward TERM' TERM
trap 'forward INT' INT
trap 'forward HUP' HUP
# A trapped signal ends a wait early: the command is waited for again until it has ended.
while :; do
  received=$signals
  wait "$child"
  status=$?
  [ "$signals" != "$received" ] || break
done
if [ -n "$signal" ]; then
  status=$((128 + $(kill -l "$signal")))
fi

# The processes of the command's group, and those under the script that left it, that outlive the
# command get 10 s to end, then TERM, then KILL; unless the command was ended by a signal, they fail the
# run, named. (Process ids are handed out in turn, so one found here is not another's by the time it is
# signalled.)
tenths_now() { local now=${EPOCHREALTIME//[!0-9]/}; echo $((now / 100000)); }
all_ended() {
  local until=$(($(tenths_now) + $1))
  while :; do
    ! kill -0 -- "-$child" 2>/dev/null && [ -z "$(descendants)" ] && return 0
    [ "$(tenths_now)" -lt "$until" ] || return 1
    sleep 0.1
  done
}
if ! all_ended 100; then
  if [ -z "$signal" ]; then
    echo "own-temporary: '$1' left processes running, now ended:" >&2
    # The group's processes are among the script's descendants, wherever they went.
    running=$(descendants)
    [ -z "$running" ] || ps -o pid=,args= -p "$(cut -d' ' -f1 <<<"$running" | paste -sd,)" | sed 's/^ */  /' >&2
    if [ "$status" = 0 ]; then
      status=1
    fi
  fi
  signal_all TERM
  all_ended 50 || signal_all KILL
  all_ended 50
fi
trap - TERM INT HUP

unlock
if [ ${#mounts[@]} -gt 0 ]; then
  echo "own-temporary: '$1' left mounted in its folder, and nothing in it or in the folders that hold it is removed:" >&2
  printf '  %s\n' "${mounts[@]}" >&2
  if [ "$status" = 0 ]; then
    status=1
  fi
fi
left=$(cd / && find "$root/tmp" -mindepth 1 -maxdepth 2 -printf '%P\n' \( "${inside_mounts[@]}" \) -prune | sort)
if [ -n "$left" ]; then
  echo "own-temporary: '$1' left in its temporary folder:" >&2
  echo "$left" | sed 's/^/  /' >&2
  if [ "$status" = 0 ]; then
    status=1
  fi
fi
if ! remove && [ "$status" = 0 ]; then
  status=1
fi
# Ended by a signal, the script ends by the same one, so that the shell that started it stops as well
# (a shell goes on after a child that caught INT and exited).
if [ -n "$signal" ]; then
  trap - EXIT "$signal"
  kill -s "$signal" "$$"
fi
exit "$status"
