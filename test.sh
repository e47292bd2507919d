#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#  1. everything but the benchmarks (engine, player, tools, tests, fuzz targets) under AddressSanitizer and
#     UBSan, in build-asan, with each area's sources batched into a few translation units; run as root,
#     the programs whose tests lock folders once more as a user who is not root; then every fuzz target
#     over its seeds and briefly on new inputs;
#  2. the allocation router's areas and the object model with the router kept under AddressSanitizer,
#     in build-asan-router;
#  3. the threaded areas once more under ThreadSanitizer, in build-tsan;
#  4. every engine, test and benchmark source file that the sanitizer build batches after another, or
#     does not build, checked to compile on its own (build-check, configured with batching off and never
#     built).
# The three builds use clang, unoptimised, and link with lld.
# Prints how long each stage took. The player's own optimised build is run.sh's, in build/.
set -euo pipefail
cd "$(dirname "$0")"
jobs=${QUARN_JOBS:-$(nproc)}
# Tests run one more at a time than there are cores: each spends part of its time writing and reading
# its data folder, and on two cores the extra test took 7% off the time of the harness areas' tests.
test_jobs=$((jobs + 1))

stage_names=()
stage_seconds=()
stage_start=0
begin() { stage_names+=("$1"); stage_start=$(date +%s); }
end() { stage_seconds+=($(($(date +%s) - stage_start))); }
summary() {
  local status=$? total=0 i
  # The thread checker's private temporary folder, when a failure ended its stage.
  if [ -n "${tsan_temporary:-}" ]; then rm -rf "$tsan_temporary"; fi
  # A stage cut short by a failure still shows how long it ran.
  if [ ${#stage_seconds[@]} -lt ${#stage_names[@]} ]; then end; fi
  echo "== time per stage"
  for i in "${!stage_names[@]}"; do
    printf '%-16s %5d s\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
    total=$((total + stage_seconds[i]))
  done
  printf '%-16s %5d s\n' total "$total"
  exit $status
}
trap summary EXIT

# The build folders, each where its setting puts it. Their disk is told at once, in one line, when it
# holds less than they still need (Tools/disk-need.sh): about 17 GB in all when none exists yet.
asan_build=${QUARN_ASAN_BUILD_DIR:-build-asan}
router_build=${QUARN_ASAN_ROUTER_BUILD_DIR:-build-asan-router}
tsan_build=${QUARN_TSAN_BUILD_DIR:-build-tsan}
check_build=${QUARN_CHECK_BUILD_DIR:-build-check}
disk_folder=$asan_build
while [ ! -e "$disk_folder" ]; do disk_folder=$(dirname "$disk_folder"); done
bash Tools/disk-need.sh "$(df -k --output=avail -- "$disk_folder" | tail -n 1 | tr -d ' ')" \
  "$asan_build" "$router_build" "$tsan_build" "$check_build" || true

begin setup
bash ./setup.sh
end

# The sanitized builds use clang without optimisation: on this code it compiles about four times
# faster than GCC at -O1 with the same sanitizers, which outweighs the slower tests by far on a
# two-core machine. -g1 gives reports file and line at a fraction of full debug information's cost.
# Batches of 32 files parse the shared headers and emit the shared inline code a quarter as often as
# batches of 8 (on a library of the script kits, 32 took a fifth less compile time than 16).
# The libraries every test process starts through are optimised (QUARN_HOT_FLAGS, cmake/Quarn.cmake).
sanitizer_flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=-O0 -g1" "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1"
                 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUARN_HOT_FLAGS=-O1)
batch_flags=(-DQUARN_BATCH_BUILD=ON -DQUARN_BATCH_SIZE=32)
# Each test program is one ctest test, "<Area>.<program>", that runs all its tests in one process in a
# shuffled order, a new one each run (cmake/QuarnTestSuites.cmake): a test that leaves the process
# otherwise than it found it, or leans on what an earlier test left, fails here, and the program's
# output names the seed that repeats the order (GTEST_RANDOM_SEED=<seed> ctest -R ... runs it again). A
# sanitized program takes about as long to start and to check for leaks at exit as a short suite takes
# to run, so one process a program is also the quickest. A failed program's output is cut in its middle
# when long, so that both the seed at its start and the failures listed at its end stay.
whole_flags=(-DQUARN_TEST_WHOLE_PROGRAMS=ON)
# Each test stage's programs note in a file of the build folder what their runs say beyond pass or fail
# (Tests/Support/TestRunLog.h), ctest writes its record of the run beside it (a relative --output-junit
# path is the build folder's), and the stage tells both at its end (Tools/tell-run-log.sh): the tests
# that ran something as another user, with how they ended, and every test skipped, by why, a script's
# test that ctest alone counts as skipped among them. A checkout or temporary folder closed to other
# users shows there as the cross-user tests skipped under that folder, each naming what it needed.
run_log_name=test-run-log.txt
results_name=ctest-results.xml
ctest_flags=(--output-on-failure --test-output-truncation middle -j"$test_jobs" --output-junit "$results_name")
# Each test stage runs with a temporary folder of its own, which must be empty when it ends: a test
# process that leaves a file or folder in the shared temporary folder fails the stage, named with it.
own_temporary=(bash "$PWD/Tools/own-temporary.sh")
# stage_tests STAGE BUILD [CTEST-ARGUMENTS...]: the test stage STAGE, ctest in the build folder BUILD
# with the stages' flags and the arguments given, then what its run said.
stage_tests() {
  local stage=$1 build=$2 log
  shift 2
  log=$(cd "$build" && echo "$PWD/$run_log_name")
  begin "$stage"
  rm -f "$log"
  (cd "$build" && QUARN_TEST_RUN_LOG=$log "${own_temporary[@]}" ctest "${ctest_flags[@]}" "$@")
  end
  bash Tools/tell-run-log.sh "$stage" "$build" "$log" "$build/$results_name"
}

begin asan-configure
# The benchmarks are never run here (their figures mean nothing under a sanitizer): their sources are
# checked in the include-check stage instead of built.
cmake -S . -B "$asan_build" -G Ninja "${sanitizer_flags[@]}" "${batch_flags[@]}" "${whole_flags[@]}" -DQUARN_ASAN=ON -DQUARN_FUZZ_TARGETS=ON \
      -DQUARN_BENCH=OFF >/dev/null
end
begin asan-build
cmake --build "$asan_build" -j"$jobs"
end
stage_tests asan-tests "$asan_build"
# Root writes in a folder whatever its mode says: run as root, the programs whose tests lock folders
# (Tests/Support/FolderLock.h) run once more as uid 1000, with ctest's environment, so that a lock by a
# folder's mode, and what a test leaves locked, meet a user they bind; of test_shell, whose whole run takes
# minutes, the suite that locks folders. Where the user cannot reach the build or the temporary folder (a
# checkout closed to others), the stage says so and skips them.
if [ "$(id -u)" = 0 ]; then
  begin asan-unprivileged
  "${own_temporary[@]}" bash Tools/unprivileged-run.sh "$asan_build" \
    '^(Core\.test_core|Shell\.test_shellstores|GfxDeviceGLES\.test_gfxdevicegles)$'
  "${own_temporary[@]}" bash Tools/unprivileged-run.sh "$asan_build" '^Shell\.test_shell$' 1000 '--gtest_filter=VendorIdentifierTest.*'
  end
fi
# Every fuzz target of that build over its committed seeds, then two seconds of new inputs each, the
# targets side by side, one per core;
# a crash, sanitizer report, leak or time-out fails the stage.
begin fuzz
QUARN_JOBS=$jobs bash Tools/fuzz-run.sh "$asan_build" "${QUARN_FUZZ_SECONDS:-2}"
end

# The allocation router and its allocators once more under AddressSanitizer, kept in place instead of
# the plain heap, so their poisoning of free blocks catches uses after free inside them; the object
# model and the serialization tests run through them too.
router_areas=(Memory Tlsf BaseClasses Serialize)
router_targets=()
for area in "${router_areas[@]}"; do router_targets+=("test_${area,,}"); done
begin router-configure
cmake -S . -B "$router_build" -G Ninja "${sanitizer_flags[@]}" "${batch_flags[@]}" "${whole_flags[@]}" -DQUARN_ASAN=ON -DQUARN_ASAN_ROUTER=ON \
      -DQUARN_BENCH=OFF >/dev/null
end
begin router-build
cmake --build "$router_build" -j"$jobs" --target "${router_targets[@]}"
end
stage_tests router-tests "$router_build" -R "^($(IFS='|'; echo "${router_areas[*]}"))\."

# The areas with threaded code (the allocation router's per-thread counts and kept blocks, the
# lock-free job scheduler, the stream ring buffer, the thread primitives, the asynchronous file
# reader, shared mesh data, the web transport with its loopback test server, the player's loader
# thread, the texture uploads the loading thread queues, the cameras' culling jobs, the sound kit's
# output thread, the animators' evaluation and skin jobs, ...) run once more under ThreadSanitizer; only
# their test executables are built there (not the player program, whose run is the sanitizer build's test).
# The areas with threaded code, one per line; each has its test program test_<area in lower case>.
tsan_areas=(
  Memory
  Jobs
  Files
  Threads
  Mesh
  Web
  Player
  PlayerProcedural
  Serialize
  Graphics
  GfxDevice
  GfxDeviceGLES
  Camera
  BaseClasses
  Physics
  Physics2D
  Particles
  Audio
  Animator
  Networking
  ScriptNetworking
  GI
  ProceduralMaterials
)
tsan_targets=()
for area in "${tsan_areas[@]}"; do tsan_targets+=("test_${area,,}"); done
# Threaded programs registered under another area's prefix, each as "Shell.<program>": the video
# area's decoding, probe thread and movie sound under the mixer; the own files' stores, the local game
# services' worker among them, and the players that share their files.
tsan_targets+=(test_shellvideo test_shellstores)
tsan_patterns="$(IFS='|'; echo "${tsan_areas[*]}")"
tsan_patterns="^((${tsan_patterns})\\.|Shell\\.test_shell(video|stores)$)"

begin tsan-configure
cmake -S . -B "$tsan_build" -G Ninja "${sanitizer_flags[@]}" "${batch_flags[@]}" \
      "${whole_flags[@]}" -DQUARN_TSAN=ON -DQUARN_BENCH=OFF >/dev/null
end
begin tsan-build
cmake --build "$tsan_build" -j"$jobs" --target "${tsan_targets[@]}"
end
# The player program's run (Player.PlayerStartsThroughTheRegistrationLists) is left out: the program is
# not built here, and its run is the sanitizer build's test.
# This stage's temporary folder is a private one (mode 0700: no other user gets through it) whose path is
# about 100 bytes long and has a space, so that a test or script that leans on a short temporary folder
# (a socket's name holds 107 bytes), on one other users can reach, or on a path without spaces fails
# here; the sanitizer stage keeps the shared one, which other users reach, and runs the cross-user tests.
tsan_temporary=$(mktemp -d "${TMPDIR:-/tmp}/quarn-tsan XXXXXX")
tsan_padding=$((99 - ${#tsan_temporary}))
if [ "$tsan_padding" -gt 0 ]; then
  tsan_long="$tsan_temporary/$(printf '%*s' "$tsan_padding" '' | tr ' ' 'x')"
  mkdir -m 700 "$tsan_long"
else
  tsan_long=$tsan_temporary
fi
TMPDIR=$tsan_long stage_tests tsan-tests "$tsan_build" -R "$tsan_patterns" -E '^Player\.PlayerStartsThroughTheRegistrationLists$'
rm -rf "$tsan_temporary"

# Batching hides a file that leans on the includes, using-declarations or helpers of the files batched
# before it. Every engine, test and benchmark source that could is checked once on its own here, with
# -fsyntax-only, from the per-file commands of a build folder configured with batching off and never
# built: the files the sanitizer build puts after another in a batch, and those it does not build (the
# benchmarks). A file it compiles alone or first in its batch had nothing before it there, and is
# first in its batch with the default QUARN_BATCH_SIZE of 8 as well.
begin include-check
cmake -S . -B "$check_build" -G Ninja "${sanitizer_flags[@]}" -DQUARN_ASAN=ON -DQUARN_FUZZ_TARGETS=ON >/dev/null
QUARN_JOBS=$jobs bash Tools/check-includes.sh --with-tests --batched "$asan_build" "$check_build"
end
