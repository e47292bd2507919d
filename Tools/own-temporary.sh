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
# one in the command's process group, one that left it (a setsid child, a job of a shell with job
# control), and one that leaves it and keeps replacing itself (it forks and its parent ends). The
# command runs under a reaper of its own (see below), which ends only once none of the command's
# descendants is left. Only those are signalled: the command's process group while the command has
# not been reaped (its id is the group's, and stays the command's until then), and after that only
# processes found under the reaper, never the group's id again, which another process may have taken
# since. A process the command had another program start (a service that a bus starts on its behalf)
# is not its descendant, and is not seen.
# A folder that a test left without write or search permission is given them back first (run as root,
# which removes it whatever its mode, it needs none), and, run as root, a file or folder it left
# immutable or append-only (a test ended while it held a folder by the flag) has the flag cleared, so
# that nothing of its own stays behind; what it cannot remove (another user's folder, when not run as
# root, or a flag, which a user who is not root may not clear) it names, and fails. A mount the command
# left in its folders (a folder bound there) is named and fails the run; nothing is changed or removed
# inside it, nor the folders that hold it.
set -uo pipefail

# The reaper, in perl: it makes itself the reaper of its descendants' orphans (PR_SET_CHILD_SUBREAPER,
# 36), so that a process that leaves the command's process group and outlives its parent is its child,
# not init's, wherever it went and whichever user it runs as; then none of the command's processes is
# left exactly when it has no child left, which waitpid tells at once, however fast a process replaces
# itself. It starts the command in a process group of its own, with the signals' dispositions it was
# given, and reaps its children as they end. It hands on TERM, INT and HUP (which the script sends it)
# to the command's group while the command is unreaped, and to each process under it outside the
# group. Once the command has ended, it waits 10 s for the rest, names them unless it was sent a signal
# (status 1 where the command's was 0), then sends TERM to each, and KILL to each still there 5 s
# later. It ends with the command's status (128 + the signal's number for a command a signal ended).
# The processes under it are found from /proc/PID/stat, which any user may read, whoever the process
# runs as (the fields after the last ")", as the name before it may hold any text), together with
# those whose ids the kernel handed out while the list was read (after ns_last_pid), so that one that
# replaces itself faster than the list is read is found as it starts; each is signalled once, known by
# its id and its start time.
read -r -d '' reaper <<'REAPER'
use strict;
use warnings;
use POSIX ();
use Time::HiRes qw(time);
require "syscall.ph";

if (syscall(&SYS_prctl, 36, 1, 0, 0, 0) != 0) {
  print STDERR "own-temporary: cannot become the reaper of its command's orphans: $!\n";
  exit 2;
}
my $me = $$;
# Named by what it runs, not by its program's text, in a list of processes.
$0 = "own-temporary reaper: @ARGV";
my $pid_max = read_number("/proc/sys/kernel/pid_max") || 4194304;

sub read_number {
  open my $file, "<", $_[0] or return undef;
  my $line = <$file>;
  return defined $line && $line =~ /^(\d+)/ ? $1 : undef;
}
# A process's parent, group and start, or nothing for one that has ended (a zombie too).
sub process {
  my ($pid) = @_;
  open my $file, "<", "/proc/$pid/stat" or return;
  my $line = <$file>;
  return unless defined $line;
  my @fields = split " ", substr($line, rindex($line, ")") + 2);
  return if @fields < 20 || $fields[0] eq "Z" || $fields[0] eq "X";
  return { pid => $pid, parent => $fields[1], group => $fields[2], start => $fields[19] };
}
# An id of a thread not its process's first, which a listing of /proc leaves out and ns_last_pid does not.
sub is_thread {
  my ($pid) = @_;
  open my $file, "<", "/proc/$pid/status" or return 1;
  while (my $line = <$file>) {
    return $1 != $pid if $line =~ /^Tgid:\s*(\d+)/;
  }
  return 1;
}
# A process's command line, its arguments parted by spaces; empty for one that has ended.
sub args_of {
  open my $file, "<", "/proc/$_[0]/cmdline" or return "";
  local $/;
  return join " ", split /\0/, (<$file> // "");
}
# The ids handed out after $from up to $to, as they come round after pid_max; none when more than a
# listing's worth went by (the next listing has those that still run).
sub ids_since {
  my ($from, $to) = @_;
  return () unless defined $from && defined $to && $from != $to;
  my $count = ($to - $from + $pid_max - 1) % ($pid_max - 1);
  return () if $count > 4096;
  return map { ($from + $_ - 1) % ($pid_max - 1) + 1 } 1 .. $count;
}
# The processes under the reaper, each once.
sub descendants {
  my $before = read_number("/proc/sys/kernel/ns_last_pid");
  opendir my $proc, "/proc" or return ();
  my @all = map { process($_) } grep { /^\d+$/ } readdir $proc;
  closedir $proc;
  my %listed = map { $_->{pid} => 1 } @all;
  push @all, grep { !is_thread($_->{pid}) } map { process($_) } grep { !$listed{$_} }
    ids_since($before, read_number("/proc/sys/kernel/ns_last_pid"));
  my %below;
  push @{ $below{ $_->{parent} } }, $_ for @all;
  my (@found, %seen);
  my @queue = @{ $below{$me} || [] };
  while (my $process = shift @queue) {
    next if $seen{ $process->{pid} }++;
    push @found, $process;
    push @queue, @{ $below{ $process->{pid} } || [] };
  }
  return @found;
}

my @pending;
my ($command, $reaped, $status, $signalled) = (undef, 0, 0, 0);
# Reaps the children that ended; true while any is left.
sub reap {
  while (1) {
    my $pid = waitpid(-1, POSIX::WNOHANG());
    return $pid == 0 if $pid <= 0;
    # (Another child may be given the command's id once it was reaped.)
    if (!$reaped && $pid == $command) {
      $reaped = 1;
      $status = ($? & 127) ? 128 + ($? & 127) : $? >> 8;
    }
  }
}
sub hand_on {
  while (my $signal = shift @pending) {
    kill $signal, -$command unless $reaped;
    for my $process (descendants()) {
      kill $signal, $process->{pid} if $reaped || $process->{group} != $command;
    }
  }
}
# Sends the signal to each process under the reaper once, as it finds them, for up to $seconds;
# true when none is left.
sub end_all {
  my ($signal, $seconds) = @_;
  my $until = time + $seconds;
  my %sent;
  while (reap()) {
    my $new = 0;
    for my $process (descendants()) {
      next if $sent{"$process->{pid} $process->{start}"}++;
      kill $signal, $process->{pid};
      $new = 1;
    }
    return 0 if time >= $until;
    select undef, undef, undef, 0.01 unless $new;
  }
  return 1;
}

# The signals stay blocked from before the fork until their handlers are set, so that none ends the
# reaper with its command started; the command is given the mask as it was.
my $watched = POSIX::SigSet->new(POSIX::SIGTERM(), POSIX::SIGINT(), POSIX::SIGHUP(), POSIX::SIGCHLD());
my $mask = POSIX::SigSet->new;
POSIX::sigprocmask(POSIX::SIG_BLOCK(), $watched, $mask);
$command = fork;
if (!defined $command) {
  print STDERR "own-temporary: cannot start $ARGV[0]: $!\n";
  exit 2;
}
if ($command == 0) {
  setpgrp 0, 0;
  POSIX::sigprocmask(POSIX::SIG_SETMASK(), $mask);
  # (Its own word alone where the program cannot start.)
  no warnings "exec";
  exec { $ARGV[0] } @ARGV or do {
    print STDERR "own-temporary: cannot start $ARGV[0]: $!\n";
    POSIX::_exit($!{ENOENT} ? 127 : 126);
  };
}
# (Fails once the command has started its program, by when it is in its group.)
setpgrp $command, $command;
for my $name ("TERM", "INT", "HUP") {
  $SIG{$name} = sub { push @pending, $name; $signalled = 1 };
}
# A child's end ends a wait early.
$SIG{CHLD} = sub { };
POSIX::sigprocmask(POSIX::SIG_SETMASK(), $mask);

# The signals are handed on before each reaping, so that the command's group is signalled only while
# the command, reaped by nothing else, still holds its id.
until ($reaped) {
  hand_on();
  reap();
  select undef, undef, undef, 0.05 unless $reaped;
}
my $until = time + 10;
while (1) {
  hand_on();
  reap() or exit $status;
  last if time >= $until;
  select undef, undef, undef, 0.05;
}
if (!$signalled) {
  # One that replaces itself may be gone from a list by the time it is read: it is read again.
  my @running;
  for (1 .. 100) {
    @running = grep { $_->{args} ne "" } map { +{ %$_, args => args_of($_->{pid}) } } descendants();
    last if @running;
    reap() or exit $status;
    select undef, undef, undef, 0.002;
  }
  print STDERR "own-temporary: '$ARGV[0]' left processes running, now ended:\n";
  print STDERR "  $_->{pid} $_->{args}\n" for @running;
  $status = 1 if $status == 0;
}
end_all("TERM", 5) or end_all("KILL", 5);
exit $status;
REAPER
# Without perl nothing starts: the command would have no reaper.
if ! perl=$(type -P perl); then
  echo "own-temporary: cannot start perl to become the reaper of its command's orphans" >&2
  exit 2
fi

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

# The reaper runs in a process group of its own (job control on while it starts), so that a signal
# the script's own group is sent reaches the command once, through the script. The script waits for
# it: the folders go only once none of the command's processes is left to write there again (a test
# program's own child outlives a test runner that was ended). A signal is handed on only while the
# reaper has not ended, so that its id is still its own.
set -m
"$perl" -e "$reaper" -- "$@" <&0 &
reaper_pid=$!
set +m
signal=
signals=0
reaper_ended=0
forward() {
  signal=$1
  signals=$((signals + 1))
  [ "$reaper_ended" = 1 ] || kill -s "$1" "$reaper_pid" 2>/dev/null
}
trap 'forward TERM' TERM
trap 'forward INT' INT
trap 'forward HUP' HUP
# A trapped signal ends a wait early: the reaper is waited for again until it has ended.
while :; do
  received=$signals
  wait "$reaper_pid"
  status=$?
  [ "$signals" != "$received" ] || break
done
reaper_ended=1
trap - TERM INT HUP
if [ -n "$signal" ]; then
  status=$((128 + $(kill -l "$signal")))
fi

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
