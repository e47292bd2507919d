#!/usr/bin/env bash
# Rewrites the sample run in README.md (the block between its "sample run" markers) from a real run of
# the player: offscreen, with a fresh home folder, none of the QUARN_* settings and British English. The home folder
# becomes /home/you, the player's folder /src/quarn/build/Classes, and the context's extension list,
# printed over as many lines as it takes (each starts with " GL_"), becomes one line of its first two
# names, up to the device's "OPENGL LOG:" line. The test Shell.ReadmeSample.* compares the README's
# lines that do not depend on the machine with a run; after a change to what the player prints at
# start-up, run this and commit README.md.
#
#   Tools/readme-sample.sh [BUILD_DIR]      the player is BUILD_DIR/Classes/quarn (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
player="$build/Classes/quarn"
if [ ! -x "$player" ]; then
  echo "readme-sample: no player at $player (cmake --build $build --target quarn)" >&2
  exit 1
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
bundle=$(cd "$(dirname "$player")" && pwd)

unset_settings=(-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME)
while IFS='=' read -r name _; do
  case "$name" in QUARN_*) unset_settings+=(-u "$name") ;; esac
done < <(env)
# A sanitized build's leak check would report the GL driver's blocks at exit.
status=0
output=$(env "${unset_settings[@]}" -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=en_GB.UTF-8 HOME="$home" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$player" 2>&1) ||
  status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$output" >&2
  echo "readme-sample: the player ended with status $status; README.md is unchanged" >&2
  exit 1
fi

sample=$(printf '%s\n' "$output" | sed -e "s#$home#/home/you#g" -e "s#$bundle#/src/quarn/build/Classes#g" |
  awk '/^OPENGL LOG:/ { extensions = 0 }
       /^ GL_/ && !extensions { print " " $1 " " $2 " ... (the context'"'"'s extensions)"; extensions = 1; next }
       !extensions { print }')

begin='<!-- sample run: Tools/readme-sample.sh writes it from a real run -->'
end='<!-- end of the sample run -->'
if ! grep -qxF "$begin" README.md || ! grep -qxF "$end" README.md; then
  echo "readme-sample: README.md has no sample run markers" >&2
  exit 1
fi
next=$(mktemp README.md.XXXXXX)
# Through the environment: awk would read escapes in a -v value.
SAMPLE="$sample" awk -v begin="$begin" -v end="$end" '
  $0 == begin { print; print "```"; print ENVIRON["SAMPLE"]; print "```"; skipping = 1; next }
  $0 == end { skipping = 0 }
  !skipping { print }
' README.md > "$next"
mv "$next" README.md
echo "readme-sample: README.md's sample run rewritten from $player"
