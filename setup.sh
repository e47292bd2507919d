#!/usr/bin/env bash
# Installs every Debian package the build, the player and the tests need.
# Quiet and quick when everything is already there.
#   ./setup.sh           the build, the player and the tests
#   ./setup.sh --bench   the same, and the peers the benchmarks compare against (Bench/peers/)
set -euo pipefail

with_bench_peers=false
for arg in "$@"; do
  case "$arg" in
    --bench) with_bench_peers=true ;;
    *) echo "setup: unknown option $arg (only --bench is known)" >&2; exit 2 ;;
  esac
done

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build ccache pkg-config
  jq  # reads ctest's list of tests for the runs as another user, repeated and by hand (Tools/unprivileged-run.sh, Tools/repeat-tests.sh, Tools/test-run.sh)
  flex bison  # the shader-language scanner and parser are generated at build time
  clang  # the sanitized builds: quick to compile unoptimised, and it instruments atomics the way the race detector expects
  lld  # links the large test programs several times faster than the default linker
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3  # the include check reads the build's compile commands (JSON) and splits them as the shell does; a stage's closing list reads ctest's record of the run (Tools/tell-run-log.sh)
  e2fsprogs  # chattr clears the immutable and append-only flags a test left in a stage's temporary folder (Tools/own-temporary.sh)
  perl  # a stage's temporary-folder check runs its command under a reaper of its orphans written in perl, through its syscall.ph (Tools/own-temporary.sh)
  # engine core
  uuid-dev zlib1g-dev liblzma-dev
  # shell, graphics (GLES through Mesa, headless under Xvfb or SDL's offscreen driver)
  libsdl2-dev libegl-dev libgles-dev libgl-dev libgl1-mesa-dri libglu1-mesa-dev xvfb xauth
  libfontconfig-dev
  libx11-dev  # a shell test looks at the player's window on an X server of its own
  strace  # a shell test traces the programs a run of the player as root executes (Tests/Shell/PlayerProgramTests.cpp)
  dbus-daemon  # and runs a session bus of root's for such a run
  # images, fonts, physics, containers
  libpng-dev libjpeg62-turbo-dev libfreetype-dev libbox2d-dev libsparsehash-dev
  libbullet-dev  # the 3D physics kit's stand-in (Platform/PhysicsKit) simulates with Bullet
  libenet-dev  # the legacy multiplayer layer's peers (Platform/PeerKit) connect over ENet
  fonts-dejavu-core  # the default font's file, read when the built-in resources are written
  # sound decoding and web requests
  libvorbis-dev libmpg123-dev libsndfile1-dev libxmp-dev libcurl4-openssl-dev
  libxml2-dev  # the script runtime's XML texts (the custom gamepad layouts in the player preferences)
  libgeoclue-2-dev  # the location service asks the desktop positioning service (over D-Bus) when a script starts it
  # movies, streams and cameras (Platform/Video): demuxing, decoding, conversion, V4L2 capture, generated test pictures
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavdevice-dev libavfilter-dev
)
if $with_bench_peers; then
  packages+=(
    godot3-server  # the loading benchmark's peer engine (Bench/peers/loading-vs-peer.sh), headless
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
