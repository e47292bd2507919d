#!/usr/bin/env bash
# Installs what is missing, builds the player and runs it.
set -euo pipefail
cd "$(dirname "$0")"
bash ./setup.sh
build=${QUARN_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target quarn
# With no display the player runs offscreen; let it end by itself after a few seconds of frames.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QUARN_MAX_FRAMES=${QUARN_MAX_FRAMES:-120}
fi
exec "$build/Classes/quarn" "$@"
