#!/usr/bin/env bash
# Tools/test-run.sh over a stand-in build folder whose path has a space, as a checkout's may, holding a
# test program of the build (test_core) registered as the build registers it, with the environment the
# build gives it, the suppressions file's path (with a space as well) in its quotes:
#   - a stand-in test's words, working folder and environment arrive as CTest's list gives them, the
#     quoted path intact, by the test's name and by its program's name, and under a file-size limit
#     (ulimit -f) smaller than a list of the tests longer than a pipe holds;
#   - the test program passes the environment check, started by its test's name and by its own name with
#     a filter;
#   - a name that is no test, a program that was not built and a test that changes variables
#     (ENVIRONMENT_MODIFICATION, which the script does not do) end with 2, named;
#   - started with the suppressions file's path unquoted, as a shell leaves a line of `ctest -V -N`
#     pasted into it, the environment check fails naming the variable, what it holds, the quotes it
#     expects and Tools/test-run.sh, and the shuffled run's end tells a by-hand command that, typed from
#     the checkout, runs the same order with the environment whole.
#   test-run-test.sh REPOSITORY BUILD PROGRAM
set -uo pipefail

root=${1:?usage: test-run-test.sh REPOSITORY BUILD PROGRAM}
build=${2:?usage: test-run-test.sh REPOSITORY BUILD PROGRAM}
program=${3:?usage: test-run-test.sh REPOSITORY BUILD PROGRAM}
if [ ! -x "$program" ]; then
  echo "SKIP: $program is not built"
  exit 77
fi
# The programs run here are not the stage's tests: what they skip is not the stage's to tell, and the
# test names they get are the stand-in's.
unset QUARN_TEST_RUN_LOG QUARN_CTEST_NAME
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stand_build="$work/my build"
stand_source="$work/my source"
folder="$stand_build/Tests/Core"
mkdir -p "$folder" "$stand_build/test-prefs" "$stand_source/Tests"
cp "$root/Tests/lsan.supp" "$stand_source/Tests/"
ln -s "$program" "$folder/test_core"
runner="$root/Tools/test-run.sh"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The build's environment for the program, with the preferences file and the suppressions file in the
# stand-in's folders; the name of the test is each stand-in test's own.
listed=$(cd "$build" && ctest --show-only=json-v1) || exit 1
mapfile -d '' -t environment < <(jq -j --arg program "$program" \
  '[.tests[] | select(.command[0]? == $program)][0].properties[]? | select(.name == "ENVIRONMENT") | .value[] + "\u0000"' <<<"$listed")
if [ "${#environment[@]}" -eq 0 ]; then
  echo "FAIL: the build registers no test of $program with an environment"
  exit 1
fi
lsan="suppressions=\"$stand_source/Tests/lsan.supp\":print_suppressions=0"
kept=()
for entry in "${environment[@]}"; do
  case "${entry%%=*}" in
    QUARN_PREFS_PATH | LSAN_OPTIONS | QUARN_CTEST_NAME) ;;
    *) kept+=("$entry") ;;
  esac
done
kept+=("QUARN_PREFS_PATH=$stand_build/test-prefs/Core.bin" "LSAN_OPTIONS=$lsan")
list=$(IFS=';'; echo "${kept[*]}")
# Prints its working folder, two of its variables and its words, each followed by a NUL.
cat >"$folder/print-words" <<'END'
#!/usr/bin/env bash
printf '%s\0' "$PWD" "$LSAN_OPTIONS" "${QUARN_CTEST_NAME-}" "$@"
END
chmod +x "$folder/print-words"
{
  for test in Stand.test_core Stand.TestEnvironment; do
    arguments="--gtest_shuffle"
    [ "$test" = Stand.TestEnvironment ] && arguments="[==[--gtest_filter=TestEnvironment.*]==]"
    echo "add_test([==[$test]==] [==[$folder/test_core]==] $arguments)"
    echo "set_tests_properties([==[$test]==] PROPERTIES WORKING_DIRECTORY [==[$folder]==] ENVIRONMENT [==[$list;QUARN_CTEST_NAME=$test]==])"
  done
  for test in Stand.Words Stand.MoreWords; do
    echo "add_test([==[$test]==] [==[$folder/print-words]==] [==[a registered word]==])"
    echo "set_tests_properties([==[$test]==] PROPERTIES WORKING_DIRECTORY [==[$folder]==] ENVIRONMENT [==[$list;QUARN_CTEST_NAME=$test]==])"
  done
  echo "add_test(test_gone_NOT_BUILT test_gone_NOT_BUILT)"
  echo "add_test([==[Stand.ChangesVariables]==] /bin/true)"
  echo "set_tests_properties([==[Stand.ChangesVariables]==] PROPERTIES ENVIRONMENT_MODIFICATION [==[QUARN_MADE_UP=set:1]==])"
} >"$stand_build/CTestTestfile.cmake"

# Words: by the test's name, its own after its command's; by its program's name, only those given, and
# without the name of one of its two tests. Started from the build BUILD, under the file-size limit
# LIMIT (ulimit -f, in blocks of 1024 bytes) where one is given.
check_words() {
  local what=$1 build=$2 limit=$3 name=$4 expected_name=$5
  shift 5
  local -a printed
  mapfile -d '' -t printed < <(cd "$work" && { [ -z "$limit" ] || ulimit -f "$limit"; } &&
                               "$runner" "$build" "$name" "an added word")
  [ "${#printed[@]}" -ge 3 ] || { fail "$what: printed ${#printed[@]} words, not its working folder and variables"; return; }
  [ "${printed[0]}" -ef "$folder" ] || fail "$what: ran in ${printed[0]}, not in $folder"
  [ "${printed[1]}" = "$lsan" ] || fail "$what: LSAN_OPTIONS arrived as [${printed[1]}], not [$lsan]"
  [ "${printed[2]}" = "$expected_name" ] || fail "$what: QUARN_CTEST_NAME arrived as [${printed[2]}], not [$expected_name]"
  local words
  words=$(printf '[%s]' "${printed[@]:3}")
  local wanted
  wanted=$(printf '[%s]' "$@")
  [ "$words" = "$wanted" ] || fail "$what: its words were $words, not $wanted"
}
check_words "by the test's name" "$stand_build" "" Stand.Words Stand.Words "a registered word" "an added word"
check_words "by the program's name" "$stand_build" "" print-words "" "an added word"

# A list of the tests longer than a pipe holds and than the file-size limit the test starts under: the
# script writes no file of its own on the way to the test.
long_build="$work/long list"
mkdir -p "$long_build"
{
  echo "add_test([==[Stand.Words]==] [==[$folder/print-words]==] [==[a registered word]==])"
  echo "set_tests_properties([==[Stand.Words]==] PROPERTIES WORKING_DIRECTORY [==[$folder]==] ENVIRONMENT [==[$list;QUARN_CTEST_NAME=Stand.Words]==])"
  for ((filler = 0; filler < 200; filler++)); do
    echo "add_test([==[Stand.Filler$filler]==] /bin/true)"
    echo "set_tests_properties([==[Stand.Filler$filler]==] PROPERTIES ENVIRONMENT [==[$list]==])"
  done
} >"$long_build/CTestTestfile.cmake"
long_list=$(cd "$long_build" && ctest --show-only=json-v1 | wc -c)
if [ "$long_list" -le $((2 * 65536)) ]; then
  fail "the long list of the tests is $long_list bytes, too short to outgrow a pipe and the limit"
else
  check_words "under a file-size limit of 64 blocks, with a list of $long_list bytes" "$long_build" 64 Stand.Words Stand.Words \
    "a registered word" "an added word"
fi

# The test program: the environment check runs (it skips without CTest's variables) and passes.
check_passes() {
  local what=$1
  shift
  local output status
  output=$(cd "$work" && "$runner" "$stand_build" "$@" 2>&1)
  status=$?
  if [ $status -ne 0 ] || ! grep -q '^\[       OK \] TestEnvironment.EveryVariableReachesTheTest' <<<"$output"; then
    fail "$what: status $status, and the environment check did not pass:"
    tail -n 40 <<<"$output" | sed 's/^/  /'
  fi
}
check_passes "the test program by its test's name" Stand.TestEnvironment
check_passes "the test program by its own name" test_core --gtest_filter=TestEnvironment.EveryVariableReachesTheTest --gtest_shuffle

for name in "no test of that name:nothing_here" "not built:test_gone" "changes variables:Stand.ChangesVariables"; do
  output=$(cd "$work" && "$runner" "$stand_build" "${name#*:}" 2>&1)
  status=$?
  if [ $status -ne 2 ] || ! grep -q "${name#*:}" <<<"$output"; then
    fail "${name%%:*}: status $status (not 2), said: $output"
  fi
done

# Pasted into a shell, the line `ctest -V -N` prints loses the quotes; the suppressions file's path is a
# plain relative one here, so that the sanitizers still read it whatever spaces the folders hold.
cp "$root/Tests/lsan.supp" "$folder/lsan.supp"
pasted=()
for entry in "${kept[@]}"; do
  case "$entry" in
    LSAN_OPTIONS=*) pasted+=("LSAN_OPTIONS=suppressions=lsan.supp:print_suppressions=0") ;;
    *) pasted+=("$entry") ;;
  esac
done
pasted+=("QUARN_CTEST_NAME=Stand.test_core")
output=$(cd "$folder" && env "${pasted[@]}" ./test_core --gtest_filter=TestEnvironment.EveryVariableReachesTheTest --gtest_shuffle 2>&1)
status=$?
[ $status -ne 0 ] || fail "unquoted: the environment check passed"
for said in "LSAN_OPTIONS is suppressions=lsan.supp:print_suppressions=0" 'suppressions="lsan.supp"' \
            "Tools/test-run.sh <build folder> <test or program>"; do
  grep -qF "$said" <<<"$output" || fail "unquoted: the failure does not say \"$said\""
done
by_hand=$(grep -A1 '^or by hand' <<<"$output" | sed -n '2s/^ *//p')
seed=$(sed -n 's/.*shuffled order of seed \([0-9]*\)\..*/\1/p' <<<"$output")
if [ -z "$by_hand" ] || [ -z "$seed" ]; then
  fail "unquoted: the run did not end with the seed and the by-hand command:"
  tail -n 20 <<<"$output" | sed 's/^/  /'
else
  quoted_build=$(printf '%q' "$stand_build")
  typed=${by_hand/<build folder>/$quoted_build}
  # As a user types it, from the checkout.
  output=$(cd "$root" && bash -c "$typed" 2>&1)
  status=$?
  if [ $status -ne 0 ] || ! grep -q "seed of $seed\b" <<<"$output" ||
     ! grep -q '^\[       OK \] TestEnvironment.EveryVariableReachesTheTest' <<<"$output"; then
    fail "the by-hand command, typed ($typed): status $status, not the same order passing:"
    tail -n 20 <<<"$output" | sed 's/^/  /'
  fi
fi

if [ $failures -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "test-run: every case passed"
