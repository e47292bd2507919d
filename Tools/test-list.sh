# Sourced by the scripts that run the tests of a build folder one by one (Tools/repeat-tests.sh,
# Tools/unprivileged-run.sh): CTest's list of them, and what a run's status says of the file-size limit.

# read_test_list BUILD PATTERN WHO: CTest's list of the tests of BUILD whose names match PATTERN, into
# $tests, and how many they are, into $count; exits with 2, saying so (after "WHO: " where WHO is not
# empty), where the list cannot be read or no test matches. The list stays in the shell and goes to jq
# through a pipe (listed): a file of it, or a here-string longer than a pipe holds (which bash writes to
# a temporary file), is refused by a small file-size limit (ulimit -f) before any test has run.
read_test_list() {
  local build=$1 pattern=$2 who=${3:+$3: }
  tests=$(cd "$build" && ctest -R "$pattern" --show-only=json-v1) || exit 2
  count=$(listed '.tests | length')
  if ! [[ $count =~ ^[0-9]+$ ]]; then
    echo "${who}cannot read the list of the tests of $build" >&2
    exit 2
  fi
  if [ "$count" -eq 0 ]; then
    echo "${who}no test matches $pattern" >&2
    exit 2
  fi
}

# listed JQ-ARGUMENTS...: jq over the list read_test_list read.
listed() { printf '%s\n' "$tests" | jq "$@"; }

# past_the_limit STATUS: what a run's status says where the kernel ended it for a write past the
# file-size limit (SIGXFSZ), else nothing: the run's output goes to a file, which the limit holds too.
past_the_limit() {
  [ "$1" -eq $((128 + $(kill -l XFSZ))) ] &&
    echo ": it wrote past the file-size limit, ulimit -f $(ulimit -f) (blocks of 1024 bytes), its output to a file among what it wrote"
}
