#!/usr/bin/env bash
# Tools/unprivileged-run.sh over small ctest tests, each case a line below: the status it ends with and
# what it says, some under a file-size limit. Only root runs tests as another user: elsewhere, and where that user cannot reach the
# temporary folder, this skips (status 77).
#   unprivileged-run-test.sh REPOSITORY
set -uo pipefail

root=${1:?usage: unprivileged-run-test.sh REPOSITORY}
script="$root/Tools/unprivileged-run.sh"
if [ "$(id -u)" != 0 ]; then
  echo "only root runs tests as another user"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
if ! setpriv --reuid=65534 --regid=65534 --clear-groups -- test -x "$work"; then
  echo "uid 65534 cannot reach the temporary folder '$work'"
  exit 77
fi
failures=0
cases=0
# The user the runs are as, and what is added to each test's command; the file-size limit the script
# runs under (ulimit -f, in blocks of 1024 bytes), where one is set; the temporary folder it is given.
added=(65534)
file_limit=
temporary=$work

# expect CASE STATUS TEXT SCRIPT [PROPERTIES [TEST]]: one ctest test (TEST, Fake.test), running the bash
# script with the properties given (set_tests_properties' words), in a build folder of its own, run by
# the pattern '^Fake\.'; checks the status and that TEXT is in the output.
expect() {
  local name=$1 want=$2 text=$3 body=$4 properties=${5:-} test=${6:-Fake.test} status=0 build="$work/build$cases" output
  cases=$((cases + 1))
  mkdir -p "$build" && chmod 755 "$build"
  printf '%s\n' "$body" >"$build/case.sh"
  chmod 644 "$build/case.sh"
  {
    echo "add_test([==[$test]==] /bin/bash [==[$build/case.sh]==])"
    [ -z "$properties" ] || echo "set_tests_properties([==[$test]==] PROPERTIES $properties)"
  } >"$build/CTestTestfile.cmake"
  # The output is kept in the shell: a file for it would be held to the limit as well.
  output=$( ( [ -z "$file_limit" ] || ulimit -f "$file_limit"
              TMPDIR="$temporary" bash "$script" "$build" '^Fake\.' "${added[@]}") 2>&1) || status=$?
  if [ "$status" != "$want" ]; then
    echo "FAIL $name: status $status, expected $want; its output:" >&2
    printf '%s\n' "$output" >&2
    failures=$((failures + 1))
  elif ! grep -qF -- "$text" <<<"$output"; then
    echo "FAIL $name: output lacks '$text':" >&2
    printf '%s\n' "$output" >&2
    failures=$((failures + 1))
  fi
}

expect "a test runs as the user, without root's groups, with preferences of its own" 0 "Fake.test passed as uid 65534" \
  '[ "$(id -u):$(id -G)" = "65534:65534" ] && touch "$QUARN_PREFS_PATH" && [ -w "$TMPDIR" ] && [ -w "$HOME" ]' \
  "ENVIRONMENT [==[QUARN_PREFS_PATH=$work/closed-prefs/test-prefs/Fake.bin]==]"
expect "a failed test fails the run with its output" 1 "the test's own words" 'echo "the test'"'"'s own words"; exit 3'
expect "what a test leaves in its temporary folder fails the run and is named" 1 "  stray.txt" 'touch "$TMPDIR/stray.txt"'
mkdir -m 700 "$work/closed" && mkdir -m 755 "$work/closed/inner"
expect "a working folder out of the user's reach skips the run, saying why" 0 \
  "unprivileged run of Fake.test: skipped, uid 65534 cannot enter '$work/closed/inner': '$work/closed' is 0700, uid 0's" 'exit 1' \
  "WORKING_DIRECTORY [==[$work/closed/inner]==]"
# Each of two runs skipped for a closed temporary folder names its own tests.
temporary=$work/closed
expect "a temporary folder out of the user's reach skips the run, naming its test" 0 \
  "unprivileged run of Fake.other: skipped, uid 65534 cannot write in the temporary folder '$work/closed/quarn-user-" 'exit 1' \
  "" Fake.other
temporary=$work
mkdir -m 700 "$work/secret dir" && touch "$work/secret dir/lsan.supp"
expect "a suppression file out of the user's reach, by a quoted path, skips the run" 0 \
  "unprivileged run of Fake.test: skipped, uid 65534 cannot read '$work/secret dir/lsan.supp': '$work/secret dir' is 0700, uid 0's" 'exit 1' \
  "ENVIRONMENT [==[LSAN_OPTIONS=suppressions='$work/secret dir/lsan.supp':print_suppressions=0]==]"
expect "a pattern that selects no test fails" 2 "no test matches" 'exit 0' "" Other.test
added=(65534 "an added argument")
expect "the arguments given are added to the test's command" 0 "Fake.test passed as uid 65534" '[ "$1" = "an added argument" ]'
# Under a file-size limit of 64 blocks: a list of the tests longer than the limit and than a pipe holds
# (four variables of 30000 bytes) is read all the same; a test that writes past the limit is told by it.
added=(65534)
file_limit=64
filler=$(printf '%30000s' '' | tr ' ' x)
expect "a list of the tests longer than the file-size limit is read" 0 "Fake.test passed as uid 65534" \
  '[ "${#QUARN_FILLER_1}${#QUARN_FILLER_4}" = 3000030000 ]' \
  "ENVIRONMENT [==[QUARN_FILLER_1=$filler;QUARN_FILLER_2=$filler;QUARN_FILLER_3=$filler;QUARN_FILLER_4=$filler]==]"
expect "a test that writes past the file-size limit fails, told by the limit" 1 \
  "(status 153: it wrote past the file-size limit, ulimit -f 64 (blocks of 1024 bytes)" 'printf "%100000s" ""'
file_limit=
if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "every case passed"
