#!/usr/bin/env bash
# Tools/tell-run-log.sh over a ctest run of small tests, in a build folder whose path has a space, run
# as test.sh runs a stage (its run log, ctest's results): a script's test that ctest counts as skipped,
# by its skip code or by its skip expression, is told with its reason, once; a program's skips come from
# its run log, each with its own reason, and it is not told again from ctest's record; a test that
# passed, failed or is disabled is no skip, nor is one whose program ctest cannot find, which ctest's
# record marks skipped and ctest fails.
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
test_case Fake.program 'printf "skipped\tFake.program\tSuite.Skips\tno room here\n" >>"$QUARN_TEST_RUN_LOG"
  printf "other-user\tFake.program\tSuite.RunsAsNobody\t65534\tpassed\n" >>"$QUARN_TEST_RUN_LOG"
  echo "[  SKIPPED ] Suite.Skips"; exit 77' "SKIP_RETURN_CODE 77"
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
== stage: 4 tests skipped
  Fake.program: Suite.Skips: no room here
  Fake.skipsByCode: uid 65534 cannot enter '/a <b> & c'
  Fake.skipsByOutput: SKIP: no context here
  Fake.skipsSilently: it printed nothing (SKIP_RETURN_CODE=77)"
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
