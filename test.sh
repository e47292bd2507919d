#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash ./setup.sh
build=${QUARN_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && ctest --output-on-failure -j"$(nproc)")

# The lock-free job scheduler and stream ring buffer, and the asynchronous file reader, run once more
# under ThreadSanitizer; only their test executables are built there, to keep CI time small.
tsan_build=${QUARN_TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_TSAN=ON -DQUARN_BENCH=OFF >/dev/null
cmake --build "$tsan_build" -j"$(nproc)" --target test_jobs test_files
(cd "$tsan_build" && ctest --output-on-failure -j"$(nproc)" -R '^(Jobs|Files)\.')
