#!/usr/bin/env bash
# Installs what is missing, builds the player and runs it.
set -euo pipefail
cd "$(dirname "$0")"
bash ./setup.sh
build=${QUARN_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_BATCH_BUILD=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target quarn
# Offscreen (no display, or one that cannot be opened) the player ends by itself after 120 frames.
exec "$build/Classes/quarn" "$@"
