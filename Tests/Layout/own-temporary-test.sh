#!/usr/bin/env bash
# Tools/own-temporary.sh over small commands, each case a line below: the status it ends with, what
# it names on standard error, and that nothing it made is left where it made it (a temporary folder
# whose path has a space). Then the processes the command leaves running, in its process group or out of
# it (a setsid child, a job of a shell with job control, one that keeps replacing itself), each named
# and ended; a process not the command's left alone, and one that takes the command's id once it ended;
# the signals that end it, each handed on to the command and to a process out of its group, both waited
# for; a folder the command locks, which it must still remove, as a user who is not root, from a folder
# that user cannot enter too; a flag that user may not clear, which fails the run, named; a mount left in
# the temporary folder, named, with nothing inside it removed; and a run without perl, which says so.
#   own-temporary-test.sh REPOSITORY
set -uo pipefail

root=${1:?usage: own-temporary-test.sh REPOSITORY}
work=$(mktemp -d)
# A case that failed may leave a flag that keeps its files (see the flags' case below).
trap 'chattr -R -i -a "$work" >/dev/null 2>&1; rm -rf "$work"' EXIT
# A copy another user can read, for the case run as one.
chmod 755 "$work"
script="$work/own-temporary.sh"
cp "$root/Tools/own-temporary.sh" "$script"
case="$work/a case"
failures=0
# The processes the cases check are known by their id and their start (the 22nd field of their stat),
# as ids come round quickly here (the process that keeps replacing itself below goes through thousands
# a second): note ID FILE notes a process as "ID START", and alive ID START tells whether it runs.
note_process='note() {
  local line fields
  read -r line <"/proc/$1/stat"
  read -r -a fields <<<"${line##*) }"
  echo "$1 ${fields[19]}" >"$2"
}'
eval "$note_process"
alive() {
  local line fields
  [ $# -eq 2 ] || return 1
  { read -r line <"/proc/$1/stat"; } 2>/dev/null || return 1
  read -r -a fields <<<"${line##*) }"
  [ "${fields[19]}" = "$2" ] && [ "${fields[0]}" != Z ]
}

# expect CASE STATUS ERROR-TEXT [--home] COMMAND...: runs the script under a temporary folder of the
# test's own (as the user $as names, if any) and checks its status, that ERROR-TEXT (when not empty) is
# on its standard error, and that the folder is empty again afterwards.
as=()
expect() {
  local name=$1 want=$2 text=$3 status=0
  shift 3
  mkdir "$case"
  [ ${#as[@]} -eq 0 ] || chown 65534:65534 "$case"
  TMPDIR="$case" "${as[@]}" bash "$script" "$@" >"$case.out" 2>"$case.err" || status=$?
  if [ "$status" != "$want" ]; then
    echo "FAIL $name: status $status, expected $want; its error output:" >&2
    cat "$case.err" >&2
    failures=$((failures + 1))
  elif [ -n "$text" ] && ! grep -qF -- "$text" "$case.err"; then
    echo "FAIL $name: error output lacks '$text':" >&2
    cat "$case.err" >&2
    failures=$((failures + 1))
  elif [ -n "$(ls -A "$case")" ]; then
    echo "FAIL $name: left $(ls -A "$case") behind" >&2
    failures=$((failures + 1))
  fi
  chattr -R -i -a "$case" >/dev/null 2>&1
  chmod -R u+rwx "$case"
  rm -rf "$case"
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
# A folder the command left without write permission, with one inside it without any: still named,
# and removed. Root removes it whatever its mode, so as root the case runs as another user (nobody).
locked='mkdir -p "$TMPDIR/locked/shut/inner" && chmod 0 "$TMPDIR/locked/shut" && chmod 0500 "$TMPDIR/locked"'
if [ "$(id -u)" != 0 ]; then
  expect "a locked folder left is named and removed" 1 "  locked/shut" bash -c "$locked"
elif setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$script" -a -x "$work" 2>/dev/null; then
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  expect "a locked folder left is named and removed, as another user" 1 "  locked/shut" bash -c "$locked"
  # Started from a folder the user cannot enter (a checkout closed to others, whose build folder ctest
  # starts the test in), where a find that starts there stops at once, and with the current folder in
  # PATH (a trailing ":"), under which find runs no -execdir.
  here=$PWD
  mkdir -m 700 "$work/closed"
  cd "$work/closed" || exit 1
  PATH="$PATH:" expect "a locked folder left is named and removed, as another user, from a folder closed to it" 1 \
    "  locked/shut" bash -c "$locked"
  cd "$here" || exit 1
  as=()
else
  echo "skip a locked folder left, as another user: the test's folder is out of uid 65534's reach here"
fi
# Files and folders the command left immutable or append-only (a test killed while a FolderLock held
# one by the flag), one of them without any permission too: still named, and removed, the flags cleared
# first. Setting either flag takes root (CAP_LINUX_IMMUTABLE) and a file system that has them. PATH
# holds the current folder, as above.
touch "$work/flag-probe"
if flag_error=$(chattr +i "$work/flag-probe" 2>&1); then
  chattr -i "$work/flag-probe"
  PATH="$PATH:" expect "a folder left immutable or append-only is named and removed" 1 "  fixed/inner" bash -c \
    'mkdir -p "$TMPDIR/fixed/inner" && touch "$TMPDIR/fixed/inner/kept" "$TMPDIR/fixed/log" && chmod 0 "$TMPDIR/fixed/inner" &&
     chattr +i "$TMPDIR/fixed/inner/kept" "$TMPDIR/fixed/inner" && chattr +a "$TMPDIR/fixed/log" "$TMPDIR/fixed"'
else
  echo "skip a folder left immutable or append-only: the immutable flag cannot be set here ($flag_error)"
fi
# A flag that a user who is not root may not clear: the command, run as another user, makes a file in
# its temporary folder and waits while the test, as root, makes it immutable. The script cannot remove
# it, and names what stays, the file among it.
if [ "$(id -u)" != 0 ] || [ -n "$flag_error" ]; then
  echo "skip a flag the user may not clear: it takes root and a file system with the immutable flag${flag_error:+ ($flag_error)}"
elif ! setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$script" -a -x "$work" 2>/dev/null; then
  echo "skip a flag the user may not clear: the test's folder is out of uid 65534's reach here"
else
  name="a file left immutable, which the user may not clear, is named and fails"
  mkdir "$case"
  chown 65534:65534 "$case"
  rm -f "$work/go"
  TMPDIR="$case" GO="$work/go" setpriv --reuid=65534 --regid=65534 --clear-groups bash "$script" bash -c \
    'touch "$TMPDIR/kept" && for _ in $(seq 100); do [ -e "$GO" ] && break; sleep 0.1; done' >"$case.out" 2>"$case.err" &
  runner=$!
  kept=
  for _ in $(seq 100); do
    kept=$(find "$case" -name kept -print -quit)
    [ -n "$kept" ] && break
    sleep 0.1
  done
  [ -z "$kept" ] || chattr +i "$kept"
  touch "$work/go"
  wait "$runner"
  status=$?
  if [ -z "$kept" ]; then
    echo "FAIL $name: the command made no file" >&2
    failures=$((failures + 1))
  elif [ "$status" != 1 ] || ! grep -qF "cannot remove its folder" "$case.err" || ! grep -qF -- "$kept" "$case.err"; then
    echo "FAIL $name: status $status, expected 1 with '$kept' named as left; its error output:" >&2
    cat "$case.err" >&2
    failures=$((failures + 1))
  fi
  chattr -R -i -a "$case" >/dev/null 2>&1
  rm -rf "$case"
fi
# A folder the command bound into its temporary folder and left mounted there: named, and a failure;
# what is beside it goes, but nothing inside it, neither its file nor (run as root) the immutable flag
# of another, nor the folders that hold the mount. Each run is in a mount namespace of its own (as a
# user who is not root, in a user namespace too), whose mounts end with it.
mount_ns=(unshare --mount)
[ "$(id -u)" = 0 ] || mount_ns=(unshare --user --map-root-user --mount)
mkdir "$work/bound" "$work/bound-probe"
echo kept >"$work/bound/file"
if ! mount_error=$("${mount_ns[@]}" mount --bind "$work/bound" "$work/bound-probe" 2>&1); then
  echo "skip a mount left in the temporary folder: no folder can be bound here ($mount_error)"
else
  name="a mount left in its temporary folder is named, and nothing in it is changed or removed"
  touch "$work/bound/fixed"
  [ -n "$flag_error" ] || chattr +i "$work/bound/fixed"
  mkdir "$case"
  TMPDIR="$case" BOUND="$work/bound" "${mount_ns[@]}" bash "$script" bash -c \
    'touch "$TMPDIR/beside" && mkdir "$TMPDIR/bound" && mount --bind "$BOUND" "$TMPDIR/bound"' >"$case.out" 2>"$case.err"
  status=$?
  problems=()
  [ "$status" = 1 ] || problems+=("status $status, expected 1")
  grep -q "left mounted in its folder" "$case.err" && grep -q "^  $case/quarn-[^/]*/tmp/bound\$" "$case.err" ||
    problems+=("the mount is not named")
  grep -qx "  beside" "$case.err" || problems+=("what is beside it is not named")
  ! grep -q "bound/file" "$case.err" || problems+=("what is inside it is named as left")
  [ "$(cat "$work/bound/file" 2>/dev/null)" = kept ] || problems+=("its file was removed")
  if [ -z "$flag_error" ] && ! lsattr -d "$work/bound/fixed" 2>/dev/null | grep -q '^[^ ]*i'; then
    problems+=("the flag of a file in it was cleared")
  fi
  stays=$(cd "$case" && find . -mindepth 1 | sed 's|^\./quarn-[^/]*||' | sort | paste -sd' ')
  [ "$stays" = " /tmp /tmp/bound" ] || problems+=("left '$stays' where the folders that hold the mount were expected")
  if [ ${#problems[@]} -gt 0 ]; then
    echo "FAIL $name: $(printf '%s; ' "${problems[@]}")its error output:" >&2
    cat "$case.err" >&2
    failures=$((failures + 1))
  fi
  chattr -i "$work/bound/fixed" >/dev/null 2>&1
  rm -rf "$case"
fi
# Without perl the script cannot become the reaper of its command's orphans: it says so, with status 2,
# and starts nothing.
mkdir "$work/no-perl"
said=$(PATH="$work/no-perl" "$BASH" "$script" "$BASH" -c 'echo started' 2>&1)
status=$?
if [ "$status" != 2 ] || [[ $said != *"own-temporary: cannot start perl"* ]] || [[ $said == *started* ]]; then
  echo "FAIL without perl: status $status, expected 2 with its own word; it said: $said" >&2
  failures=$((failures + 1))
fi

# A process the command leaves running, in the command's process group or out of it: named, ended, and
# a failure; the folder goes after it. One of them leaves the group and keeps replacing itself: it forks
# and its parent ends, every 300 microseconds, so that by the time a list of processes is read it is
# seldom the one listed (it ends once $STOP is there, for a run that misses it). Each waits out the
# script's 10 s, so the cases run side by side, each in a folder of its own; the command notes the
# process in $PIDFILE (the one that replaces itself notes itself there every 20 ms). Each line: the
# case, what names it, the command.
cat >"$work/replaces-itself.pl" <<'REPLACES'
use POSIX ();
use Time::HiRes qw(time);
POSIX::setsid();
my $noted = 0;
while (!-e $ENV{STOP}) {
  if (time - $noted > 0.02) {
    open my $stat, "<", "/proc/$$/stat" or die "/proc/$$/stat: $!";
    my $line = <$stat>;
    my $start = (split " ", substr($line, rindex($line, ")") + 2))[19];
    open my $file, ">", "$ENV{PIDFILE}.new" or die "$ENV{PIDFILE}.new: $!";
    print $file "$$ $start\n";
    close $file;
    rename "$ENV{PIDFILE}.new", $ENV{PIDFILE};
    $noted = time;
  }
  select undef, undef, undef, 0.0003;
  my $child = fork;
  exit 0 if $child;
}
REPLACES
left_cases=(
  "a process left running is named and ended|sleep 30|sleep 30 & note \$! \"\$PIDFILE\""
  "a setsid child left running is named and ended|sleep 31|setsid sleep 31 & note \$! \"\$PIDFILE\""
  "a job of a shell with job control left running is named and ended|sleep 32|set -m; sleep 32 & note \$! \"\$PIDFILE\""
  "a process that leaves its group and keeps replacing itself is named and ended|replaces-itself.pl|perl \"$work/replaces-itself.pl\" </dev/null &
   for _ in \$(seq 100); do [ -s \"\$PIDFILE\" ] && break; sleep 0.05; done"
)
left_runs=()
for i in "${!left_cases[@]}"; do
  (
    failures=0
    case="$work/a case $i"
    IFS='|' read -r name text _ <<<"${left_cases[$i]}"
    command=${left_cases[$i]#*|*|}
    PIDFILE="$case.pid" STOP="$case.stop" expect "$name" 1 "$text" bash -c "$note_process; $command"
    noted=$(cat "$case.pid" 2>/dev/null)
    sleep 0.1
    # (One that replaces itself has noted another since, if it runs.)
    if [ -z "$noted" ]; then
      echo "FAIL $name: the command noted no process" >&2
      failures=$((failures + 1))
    elif [ "$(cat "$case.pid")" != "$noted" ] || alive $noted; then
      echo "FAIL $name: it still runs" >&2
      touch "$case.stop"
      ! alive $noted || kill "${noted% *}"
      failures=$((failures + 1))
    fi
    exit "$failures"
  ) &
  left_runs+=($!)
done
# A process that takes the command's id once the command has ended, and leads a process group of that
# id, is not the command's: neither the end of the script's wait for the process the command left (which
# ends on its own) nor a TERM sent to the script meanwhile reaches it. The ids are handed out in a pid
# namespace of the case's own (as a user who is not root, in a user namespace too), where the case sets
# the last one handed out (ns_last_pid) to the one before the command's.
cat >"$work/takes-the-id.sh" <<'TAKES'
failures=0
for ending in "the script waits" "the script is sent TERM"; do
  name="a process that takes the command's id after it ended is left alone ($ending)"
  case="$WORK/taken $ending"
  mkdir "$case"
  rm -f "$WORK/taken.pid" "$WORK/taken.got"
  sleeps=0.5
  [ "$ending" = "the script waits" ] || sleeps=5
  TMPDIR="$case" PIDFILE="$WORK/taken.pid" bash "$SCRIPT" bash -c \
    "setsid sleep $sleeps </dev/null >/dev/null 2>&1 & echo \$\$ >\"\$PIDFILE\"" >"$case.out" 2>"$case.err" &
  runner=$!
  for _ in $(seq 100); do [ -s "$WORK/taken.pid" ] && break; sleep 0.02; done
  pid=$(cat "$WORK/taken.pid")
  for _ in $(seq 100); do [ -e "/proc/$pid" ] || break; sleep 0.01; done
  other=
  for _ in $(seq 20); do
    echo $((pid - 1)) >/proc/sys/kernel/ns_last_pid
    perl -e 'for my $signal ("TERM", "INT", "HUP") {
               $SIG{$signal} = sub { open my $file, ">", $ARGV[0]; print $file "$signal\n"; exit 0 };
             }
             setpgrp 0, 0;
             sleep 20;' "$WORK/taken.got" &
    other=$!
    [ "$other" = "$pid" ] && break
    kill "$other"
    wait "$other"
    other=
  done
  if [ -z "$other" ]; then
    echo "FAIL $name: no process could take the command's id $pid" >&2
    failures=$((failures + 1))
    wait "$runner"
    continue
  fi
  for _ in $(seq 100); do
    read -r -a fields <"/proc/$other/stat"
    [ "${fields[4]}" = "$other" ] && break
    sleep 0.01
  done
  [ "$ending" = "the script waits" ] || kill -TERM "$runner"
  wait "$runner"
  status=$?
  expected=0
  [ "$ending" = "the script waits" ] || expected=143
  problems=()
  [ "$status" = "$expected" ] || problems+=("status $status, expected $expected")
  [ ! -e "$WORK/taken.got" ] || problems+=("the process that took its id got $(cat "$WORK/taken.got")")
  kill -0 "$other" 2>/dev/null || problems+=("the process that took its id was ended")
  [ -z "$(ls -A "$case")" ] || problems+=("left $(ls -A "$case") behind")
  if [ ${#problems[@]} -gt 0 ]; then
    echo "FAIL $name: $(printf '%s; ' "${problems[@]}")its error output:" >&2
    cat "$case.err" >&2
    failures=$((failures + 1))
  fi
  kill "$other" 2>/dev/null
  wait "$other"
  rm -rf "$case"
done
exit "$failures"
TAKES
pid_ns=(unshare --pid --fork --mount-proc)
[ "$(id -u)" = 0 ] || pid_ns=(unshare --user --map-root-user --pid --fork --mount-proc)
if ! ns_error=$("${pid_ns[@]}" bash -c 'echo 100 >/proc/sys/kernel/ns_last_pid' 2>&1); then
  echo "skip a process that takes the command's id: the ids cannot be chosen in a pid namespace here (${ns_error:-no namespace})"
else
  WORK="$work" SCRIPT="$script" "${pid_ns[@]}" bash "$work/takes-the-id.sh" &
  left_runs+=($!)
fi
# A process of the test's own, in a session of its own while the command runs, is not the command's:
# the script neither names nor ends it.
setsid sleep 39 </dev/null >/dev/null 2>&1 &
note $! "$work/other.pid"
other=$(cat "$work/other.pid")
expect "a process that is not the command's is left alone" 0 "" bash -c 'sleep 0.2'
if ! alive $other; then
  echo "FAIL a process that is not the command's: it was ended" >&2
  failures=$((failures + 1))
fi
! alive $other || kill "${other% *}"
for run in "${left_runs[@]}"; do
  wait "$run"
  failures=$((failures + $?))
done

# A signal sent to the script: the command gets it, and so does a process the command started in a
# session of its own, and the script ends after the command, with status 128 + the signal's number and
# nothing left. The command takes a moment to end, after which it notes that it did; it makes a file in
# its temporary folder first. The process out of its group notes the signal it got, and ends.
{
  echo "$note_process"
  cat <<'ESCAPED'
for signal in TERM INT HUP; do
  trap "echo $signal >\"\$ESCAPED.got\"; exit 0" "$signal"
done
note $$ "$ESCAPED.pid"
while :; do sleep 0.1; done
ESCAPED
} >"$work/escaped.sh"
ending=$note_process'
        trap "sleep 0.5; echo ended >\"$MARK\"; exit 0" TERM INT HUP
        env --default-signal=INT setsid bash "$ESCAPED_SCRIPT" </dev/null &
        for _ in $(seq 100); do [ -s "$ESCAPED.pid" ] && break; sleep 0.1; done
        touch "$TMPDIR/made"; note $$ "$PIDFILE"; while :; do sleep 0.1; done'
for signal in TERM INT HUP; do
  name="sent $signal, it ends the command and a process out of its group, waits for them and removes its folder"
  mkdir "$case"
  rm -f "$work/pid" "$work/mark" "$work/escaped.pid" "$work/escaped.got"
  # As a shell's background child the script would ignore INT; env gives the signals their defaults.
  TMPDIR="$case" MARK="$work/mark" PIDFILE="$work/pid" ESCAPED="$work/escaped" ESCAPED_SCRIPT="$work/escaped.sh" \
    env --default-signal=TERM,INT,HUP bash "$script" bash -c "$ending" >"$work/out" 2>"$work/err" &
  runner=$!
  for _ in $(seq 100); do [ -s "$work/pid" ] && break; sleep 0.1; done
  command_noted=$(cat "$work/pid" 2>/dev/null)
  kill -s "$signal" "$runner"
  SECONDS=0
  problems=()
  # (Without the shell's own word on a child ended by a signal.)
  {
    for _ in $(seq 100); do kill -0 "$runner" || break; sleep 0.1; done
    if kill -0 "$runner"; then
      problems+=("did not end within 10 s")
      kill -9 "$runner"
    fi
    wait "$runner"
    status=$?
  } 2>/dev/null
  [ "$status" = $((128 + $(kill -l "$signal"))) ] || problems+=("ended with status $status")
  [ -s "$work/mark" ] || problems+=("ended before its command did")
  # Without the signal, the process out of the group would be ended by TERM, 10 s later.
  [ "$(cat "$work/escaped.got" 2>/dev/null)" = "$signal" ] && [ "$SECONDS" -lt 8 ] ||
    problems+=("did not hand $signal on to the process out of the group (it got '$(cat "$work/escaped.got" 2>/dev/null)', after $SECONDS s)")
  escaped_noted=$(cat "$work/escaped.pid" 2>/dev/null)
  if alive $escaped_noted; then
    problems+=("left the process out of the group running")
    kill -9 "${escaped_noted% *}"
  fi
  if alive $command_noted; then
    problems+=("left its command running")
    kill -9 "${command_noted% *}"
  fi
  [ -z "$(ls -A "$case")" ] || problems+=("left $(ls -A "$case") behind")
  if [ ${#problems[@]} -gt 0 ]; then
    echo "FAIL $name: $(printf '%s; ' "${problems[@]}")its error output:" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  fi
  rm -rf "$case"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "every case passed"
