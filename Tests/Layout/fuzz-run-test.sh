#!/usr/bin/env bash
# Tools/fuzz-run.sh over a stand-in fuzz target of its own (a real libFuzzer program under
# AddressSanitizer and UBSan), in a copy of the repository's layout whose path has a space, as a
# checkout's may: a clean target passes, and so does one whose leak the suppressions file names (so that
# file, under the spaced path, reached the leak checker); a leak, a memory error, undefined behaviour,
# a time-out and running out of memory each fail, named; a target that makes a folder in /tmp instead
# of TMPDIR fails where the run can watch /tmp (as root), even though it removes the folder again; a
# listed target that is not built fails; and a list that leaves no target to run fails.
#   fuzz-run-test.sh REPOSITORY
set -uo pipefail

root=${1:?usage: fuzz-run-test.sh REPOSITORY}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repo="$work/my games/quarn"
build="$work/my games/build"
mkdir -p "$repo/Tools" "$repo/Tests" "$build/corpus"
cp "$root/Tools/fuzz-run.sh" "$repo/Tools/"
printf 'leak:StandInSuppressedLeak\n' >"$repo/Tests/lsan.supp"
printf 'seed' >"$build/corpus/seed"

# The stand-in does what STAND_IN says, once, on its first input (or at its start).
cat >"$work/stand-in.cpp" <<'EOF'
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace
{
bool Is(const char* mode)
{
    const char* wanted = std::getenv("STAND_IN");
    return wanted != nullptr && std::strcmp(wanted, mode) == 0;
}
void* volatile g_Kept;
__attribute__((noinline)) void StandInSuppressedLeak() { g_Kept = std::malloc(48); g_Kept = nullptr; }
__attribute__((noinline)) void StandInLeak() { g_Kept = std::malloc(48); g_Kept = nullptr; }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (Is("shared-tmp"))
    {
        char folder[] = "/tmp/stand-in-XXXXXX";
        if (mkdtemp(folder) == nullptr)
        {
            std::fprintf(stderr, "cannot make %s: %s\n", folder, std::strerror(errno));
            std::abort();
        }
        rmdir(folder);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t)
{
    static bool done = false;
    if (!done)
    {
        done = true;
        if (Is("suppressed-leak"))
            StandInSuppressedLeak();
        if (Is("leak"))
            StandInLeak();
        if (Is("overflow"))
        {
            char* volatile block = static_cast<char*>(std::malloc(8));
            block[8] = 1;
            std::free(block);
        }
        if (Is("undefined"))
        {
            volatile int count = INT_MAX;
            count = count + 1;
        }
        // Busy: the fuzzer's time-out signal would cut a sleep short.
        if (Is("hang"))
            for (const time_t end = std::time(nullptr) + 30; std::time(nullptr) < end;)
                ;
        if (Is("memory"))
        {
            g_Kept = std::malloc(size_t{1} << 30);
            std::free(g_Kept);
        }
    }
    return 0;
}
EOF
if ! clang++ -g -O0 -fsanitize=fuzzer,address,undefined "$work/stand-in.cpp" -o "$build/stand_in" 2>"$work/compile.err"; then
  echo "fuzz-run-test: the stand-in does not compile:"
  cat "$work/compile.err"
  exit 1
fi
printf 'stand_in\t%s\t%s\n' "$build/stand_in" "$build/corpus" >"$build/fuzz-targets.txt"

watched=0
if [ "$(id -u)" = 0 ] && unshare --mount --propagation private true 2>/dev/null; then watched=1; fi

failures=0
# Each case: its name; what the stand-in does; what the run's output must hold; the status expected.
while IFS='|' read -r name mode text expected; do
  [ -z "$name" ] && continue
  if [ "$mode" = shared-tmp ] && [ "$watched" = 0 ]; then
    echo "skip $name: the run watches /tmp only as root, with mount namespaces"
    continue
  fi
  list="$build/fuzz-targets.txt"
  cp "$list" "$work/list"
  case "$mode" in
    none) : >"$list" ;;
    missing) printf 'gone\t%s\t%s\n' "$build/gone" "$build/corpus" >>"$list" ;;
  esac
  # A second for an input, and the stand-in's 1 GiB block past the memory limit.
  status=0
  STAND_IN=$mode QUARN_JOBS=1 QUARN_FUZZ_TIMEOUT=1 QUARN_FUZZ_RSS_MB=768 \
    bash "$repo/Tools/fuzz-run.sh" "$build" 1 >"$work/out" 2>&1 || status=$?
  cp "$work/list" "$list"
  if [ "$status" != "$expected" ] || ! grep -qF -- "$text" "$work/out"; then
    echo "FAIL $name: status $status (expected $expected), output without '$text':"
    sed 's/^/    /' "$work/out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
done <<'EOF'
a clean target passes|clean|  ok|0
a leak the suppressions name passes|suppressed-leak|  ok|0
a leak fails as a leak|leak|FAILED: leak|1
a memory error fails as one|overflow|FAILED: memory error|1
undefined behaviour fails as such|undefined|FAILED: undefined behaviour|1
an input that takes too long fails as a time-out|hang|FAILED: time-out|1
an input that takes too much memory fails as such|memory|FAILED: out of memory|1
a listed target that is not built fails|missing|not built|1
a folder made in /tmp fails the target|shared-tmp|Read-only file system|1
an empty list fails|none|no target to run|1
EOF

if [ "$failures" -ne 0 ]; then
  echo "fuzz-run-test: $failures case(s) failed"
  exit 1
fi
echo "fuzz-run-test: every case passed"
