#!/usr/bin/env bash
# Installs what is missing, builds the player and runs it.
set -euo pipefail
cd "$(dirname "$0")"
bash ./setup.sh
build=${QUARN_BUILD_DIR:-build}
# Optimised, with only line tables for debug information (-g1), compressed (-gz): stack traces keep
# their files and lines, and the build is a fraction of the size full debug information gives it.
flags="-O2 -g1 -gz -DNDEBUG"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_BATCH_BUILD=ON \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$flags" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$flags" >/dev/null
cmake --build "$build" -j"$(nproc)" --target quarn
# Offscreen (no display, or one that cannot be opened) the player ends by itself after 120 frames.
exec "$build/Classes/quarn" "$@"
