#!/usr/bin/env bash
# Starts a test of a build by hand as CTest starts it: from the test's working folder, with this
# shell's environment and the variables CTest gives the test (the sanitizers' options with the
# suppressions file's path in its quotes, the tests' preferences file), taken from CTest's own list
# (ctest --show-only=json-v1). The environment that `ctest -V -N` prints loses its quotes when pasted
# into a shell, and a test program then fails on what the shell changed.
#
#   Tools/test-run.sh BUILD TEST [ARGUMENTS...]
#
# TEST is a CTest test's name ("Serialize.test_serialize"), whose command runs with ARGUMENTS after its
# own (a later --gtest_filter or --gtest_random_seed is the one the program takes), or a test program's
# name ("test_serialize"), which runs with ARGUMENTS alone and the variables of its tests (without the
# one that names a single test, QUARN_CTEST_NAME, where the program has several). Ends as the program
# ends; 2 when the test is not found, its program was not built or it changes variables
# (ENVIRONMENT_MODIFICATION), which is CTest's to do.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: Tools/test-run.sh BUILD TEST [ARGUMENTS...]" >&2
  exit 2
fi
build=$1
name=$2
shift 2

tests=$(cd "$build" && ctest --show-only=json-v1) || {
  echo "test-run: cannot list the tests of $build" >&2
  exit 2
}
# The test of that name, or else those whose command starts the program of that name; a program that
# was not built stands in the list as "<program>_NOT_BUILT", without a command. Of what was chosen, as
# fields each followed by a NUL (every word and value as it stands, whatever it holds): how many tests,
# whether by the test's name, whether the first changes variables, its working folder, how many words
# its command has, those words, and its environment. The list goes to jq through a pipe: bash writes a
# here-string longer than a pipe holds to a temporary file, which a small file-size limit (ulimit -f)
# refuses before any test has run.
mapfile -d '' -t fields < <(printf '%s\n' "$tests" | jq -j --arg name "$name" '
  [.tests[] | select(.name == $name)] as $named
  | if ($named | length) > 0 then $named
    else [.tests[] | select(((.command[0] // "") | split("/") | last) == $name or .name == $name + "_NOT_BUILT")] end
  | (.[0].command // []) as $command
  | (.[0].properties // []) as $properties
  | [length, ($named | length > 0), any($properties[]; .name == "ENVIRONMENT_MODIFICATION"),
     ([$properties[] | select(.name == "WORKING_DIRECTORY") | .value][0] // ""), ($command | length)]
    + $command + [$properties[] | select(.name == "ENVIRONMENT") | .value[]]
  | map(tostring + "\u0000") | add')
if [ "${#fields[@]}" -lt 5 ]; then
  echo "test-run: cannot read the list of the tests of $build" >&2
  exit 2
fi
count=${fields[0]}
named=${fields[1]}
modifies=${fields[2]}
# CTest's list gives every test its working folder: the folder of its CTestTestfile where it names none.
folder=${fields[3]}
command=("${fields[@]:5:fields[4]}")
environment=("${fields[@]:5+fields[4]}")
if [ "$count" -eq 0 ]; then
  echo "test-run: $build has no test and no test program named $name" >&2
  exit 2
fi
if [ "${#command[@]}" -eq 0 ] || [ ! -x "${command[0]}" ]; then
  echo "test-run: the program of $name is not built in $build${command[0]:+ (${command[0]})}" >&2
  exit 2
fi
# Changes to variables the shell already has are CTest's to make; none of the build's tests asks for one.
if [ "$modifies" = true ]; then
  echo "test-run: $name changes variables (ENVIRONMENT_MODIFICATION), which this script does not do; run it with ctest" >&2
  exit 2
fi
if [ "$named" = false ]; then
  command=("${command[0]}")
  if [ "$count" -gt 1 ]; then
    kept=()
    for entry in "${environment[@]}"; do
      [ "${entry%%=*}" = QUARN_CTEST_NAME ] || kept+=("$entry")
    done
    environment=("${kept[@]}")
  fi
fi
cd "$folder" || exit 2
for entry in "${environment[@]}"; do
  export "$entry" || exit 2
done
exec "${command[@]}" "$@"
