#!/usr/bin/env bash
# Tools/tell-run-log.sh over a ctest run of small tests, in a build folder whose path has a space, run
# as test.sh runs a stage (its run log, ctest's results): a script's test that ctest counts as skipped,
# by its skip code or by its skip expression, is told with its reason, once; a program's skips come from
# its run log, each with its own reason, and it is not told again from ctest's record; a test that
# passed, failed or is disabled is no skip, nor is one whose program ctest cannot find, which ctest's
# record marks skipped and ctest fails. The skips are told by their reason, the reason once: the
# cross-user tests that a closed folder kept out, whatever user and need each names, from the run log
# and from ctest's record alike, stand together under that folder, each with a path inside it told from
# there.
#   tell-run-log-test.sh REPOSITORY
set -uo pipefail

root=${1:?usage: tell-run-log-test.sh REPOSITORY}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build="$work/a build"
mkdir "$build"

# Each test is a bash script of the build folder; its reasons hold what XML escapes.
test_case() {
  local name=$1 body=$2 properties=${3:-}
  printf '%s\n' "$body" >"$build/$name.sh"
  echo "add_test([==[$name]==] /bin/bash [==[$build/$name.sh]==])" >>"$build/CTestTestfile.cmake"
  [ -z "$properties" ] || echo "set_tests_properties([==[$name]==] PROPERTIES $properties)" >>"$build/CTestTestfile.cmake"
}
test_case Fake.skipsByCode 'echo "looking"; echo "uid 65534 cannot enter '"'"'/a <b> & c'"'"'"; echo; exit 77' "SKIP_RETURN_CODE 77"
test_case Fake.skipsByOutput 'echo "before"; echo "SKIP: no context here"; echo "after"' \
  "SKIP_REGULAR_EXPRESSION [==[SKIP: [a-z]+]==]"
test_case Fake.skipsSilently 'exit 77' "SKIP_RETURN_CODE 77"
# A temporary folder closed to others, as a private TMPDIR is, with what XML escapes in its path; what a
# cross-user test names as out of reach there, as Tests/Support/UserReach.h words it; and a line of a
# test's script that notes LINE in the run log.
closed="/tmp/a closed <tmp>"
out_of_reach() { printf "uid %s cannot %s '%s': '%s' is 0700, uid 0's" "$@"; }
noted() { printf 'printf "%%s\\n" %q >>"$QUARN_TEST_RUN_LOG"\n' "$1"; }
test_case Fake.program "$(noted $'skipped\tFake.program\tSuite.Skips\tno room here')
$(noted $'other-user\tFake.program\tSuite.RunsAsNobody\t65534\tpassed')
$(noted $'skipped\tFake.program\tUsers.RunsThePlayer\t'"$(out_of_reach 65534 run "$closed/quarn-test-Ab/tmp/player" "$closed")")
$(noted $'skipped\tFake.program\tUsers.SavesAsTheUser\t'"$(out_of_reach 1000 "write in" "$closed/quarn-test-Ab/tmp/home" "$closed")")
$(noted $'skipped\tFake.program\tUsers.ReadsTheFolder\t'"$(out_of_reach 65534 read "$closed" "$closed")")
$(noted $'skipped\tFake.program\tUsers.SwapsLinks\tthe swap places: uid 65534 cannot write in \'/srv/gone/home\': \'/srv/gone\': No such file or directory')
echo '[  SKIPPED ] Suite.Skips'; exit 77" "SKIP_RETURN_CODE 77"
test_case Fake.scriptAsNobody "echo $(printf %q "looking as uid 65534"); echo $(printf %q "$(out_of_reach 65534 run "$closed/x/run.sh" "$closed")"); exit 77" \
  "SKIP_RETURN_CODE 77"
test_case Fake.passes 'echo "SKIP: nothing, it passes"'
test_case Fake.fails 'echo "it fails"; exit 77'
test_case Fake.disabled 'exit 77' "SKIP_RETURN_CODE 77 DISABLED TRUE"
{
  echo "add_test([==[Fake.notBuilt]==] [==[$build/not built/program]==])"
  echo "set_tests_properties([==[Fake.notBuilt]==] PROPERTIES SKIP_RETURN_CODE 77)"
} >>"$build/CTestTestfile.cmake"

(cd "$build" && QUARN_TEST_RUN_LOG="$build/test-run-log.txt" ctest --output-junit "$build/ctest-results.xml" >"$work/ctest.out" 2>&1)
told=$(bash "$root/Tools/tell-run-log.sh" stage "$build" "$build/test-run-log.txt" "$build/ctest-results.xml" 2>&1)
expected="== stage: 1 tests ran something as another user
  Fake.program: Suite.RunsAsNobody (uid 65534): passed
== stage: 9 tests skipped
  4 tests: '$closed' is 0700, uid 0's, which uid 1000 and uid 65534 cannot get through:
    Fake.program: Users.ReadsTheFolder: uid 65534 cannot read it
    Fake.program: Users.RunsThePlayer: uid 65534 cannot run 'quarn-test-Ab/tmp/player' in it
    Fake.program: Users.SavesAsTheUser: uid 1000 cannot write in 'quarn-test-Ab/tmp/home' in it
    Fake.scriptAsNobody: uid 65534 cannot run 'x/run.sh' in it
  1 test: '/srv/gone': No such file or directory, which uid 65534 cannot get through:
    Fake.program: Users.SwapsLinks: the swap places: uid 65534 cannot write in 'home' in it
  1 test: SKIP: no context here
    Fake.skipsByOutput
  1 test: it printed nothing (SKIP_RETURN_CODE=77)
    Fake.skipsSilently
  1 test: no room here
    Fake.program: Suite.Skips
  1 test: uid 65534 cannot enter '/a <b> & c'
    Fake.skipsByCode"
if [ "$told" != "$expected" ]; then
  echo "FAIL the stage's list is not what the run said. It told:" >&2
  printf '%s\n' "$told" >&2
  echo "where it should have told:" >&2
  printf '%s\n' "$expected" >&2
  echo "ctest's run:" >&2
  cat "$work/ctest.out" >&2
  exit 1
fi

# Without a run log or ctest's record nothing is told but that nothing was.
rm "$build/test-run-log.txt" "$build/ctest-results.xml"
told=$(bash "$root/Tools/tell-run-log.sh" stage "$build" "$build/test-run-log.txt" "$build/ctest-results.xml" 2>&1)
expected="== stage: 0 tests ran something as another user
== stage: 0 tests skipped"
if [ "$told" != "$expected" ]; then
  echo "FAIL without a run log or results, it told:" >&2
  printf '%s\n' "$told" >&2
  exit 1
fi
echo "every case passed"
