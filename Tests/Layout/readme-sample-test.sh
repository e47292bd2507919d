#!/usr/bin/env bash
# Tools/readme-sample.sh against a stand-in player, in a copy of the repository's layout in a temporary
# folder (the script rewrites the README.md beside its Tools folder):
#   readme-sample-test.sh REPOSITORY   the sample it writes is the run's output with the home folder
#                                      and the player's folder replaced and the context's extensions,
#                                      however many lines they are printed over, as one line of their
#                                      first two names; the README outside the markers is kept as it
#                                      was; a run that fails leaves the README unchanged
set -uo pipefail

root=${1:?usage: readme-sample-test.sh REPOSITORY}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/Tools" "$work/repo/build/Classes" "$work/tmp"
cp "$root/Tools/readme-sample.sh" "$work/repo/Tools/"

# The stand-in prints the lines a real start prints around the extensions: the settings line with the
# home and bundle folders, the driver's lines, FAKE_EXTENSION_LINES lines of extension names, the
# device's line and the lighting workers' lines, which start with spaces too. It ends with FAKE_STATUS.
cat >"$work/repo/build/Classes/quarn" <<'EOF'
#!/usr/bin/env bash
bundle=$(cd "$(dirname "$0")" && pwd)
echo "Engine core started"
echo "Screen 568x320@2 (1136x640 pixels), orientation 3, device iPhone6,1, language en-GB; bundle $bundle, data $HOME/.local/share/quarn3d/Quarn"
echo "GLES:     3"
for line in $(seq 1 "$FAKE_EXTENSION_LINES"); do
  echo " GL_EXT_line${line}_a GL_EXT_line${line}_b GL_EXT_line${line}_c"
done
echo "OPENGL LOG: Creating OpenGL ES 3.2 graphics device"
echo "Setting up 2 worker threads for Enlighten."
echo "  Thread -> id: 7f0000000001 -> priority: 1 "
echo "Ran 120 frames on offscreen"
exit "$FAKE_STATUS"
EOF
chmod +x "$work/repo/build/Classes/quarn"

readme_before='# Title

Text before the sample.

<!-- sample run: Tools/readme-sample.sh writes it from a real run -->
```
an old sample
 GL_OLD_one GL_OLD_two ... (the context'"'"'s extensions)
```
<!-- end of the sample run -->

Text after the sample.'

new_readme='# Title

Text before the sample.

<!-- sample run: Tools/readme-sample.sh writes it from a real run -->
```
Engine core started
Screen 568x320@2 (1136x640 pixels), orientation 3, device iPhone6,1, language en-GB; bundle /src/quarn/build/Classes, data /home/you/.local/share/quarn3d/Quarn
GLES:     3
 GL_EXT_line1_a GL_EXT_line1_b ... (the context'"'"'s extensions)
OPENGL LOG: Creating OpenGL ES 3.2 graphics device
Setting up 2 worker threads for Enlighten.
  Thread -> id: 7f0000000001 -> priority: 1 
Ran 120 frames on offscreen
```
<!-- end of the sample run -->

Text after the sample.'

failures=0
# Each case: its name; the lines the extensions are printed over; the stand-in's status; the status
# expected of the script; the README expected after it ("before": unchanged).
while IFS='|' read -r name extension_lines player_status expected readme; do
  [ -z "$name" ] && continue
  printf '%s\n' "$readme_before" >"$work/repo/README.md"
  status=0
  FAKE_EXTENSION_LINES=$extension_lines FAKE_STATUS=$player_status TMPDIR="$work/tmp" \
    bash "$work/repo/Tools/readme-sample.sh" build >"$work/out" 2>&1 || status=$?
  if [ "$readme" = before ]; then
    printf '%s\n' "$readme_before" >"$work/expected"
  else
    printf '%s\n' "$new_readme" >"$work/expected"
  fi
  problems=()
  [ "$status" -eq "$expected" ] || problems+=("ended with status $status, not $expected")
  diff -u "$work/expected" "$work/repo/README.md" >"$work/diff" || problems+=("wrote another README.md than expected")
  leftovers=$(cd "$work/repo" && ls -A | grep -vxE 'Tools|build|README\.md')
  [ -z "$leftovers" ] || problems+=("left files beside README.md: $leftovers")
  [ -z "$(ls -A "$work/tmp")" ] || problems+=("left its temporary home folder behind")
  if [ ${#problems[@]} -gt 0 ]; then
    echo "FAIL $name:"
    printf '  %s\n' "${problems[@]}"
    echo "  the script's output:"; sed 's/^/    /' "$work/out"
    echo "  README.md against the expected one:"; sed 's/^/    /' "$work/diff"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
  (cd "$work/repo" && rm -rf -- $leftovers)
  rm -rf "${work:?}/tmp/"*
done <<'EOF'
extensions on one line|1|0|0|new
extensions over four lines, as Mesa prints them|4|0|0|new
a run that fails|4|1|1|before
EOF

if [ "$failures" -ne 0 ]; then
  echo "readme-sample-test: $failures case(s) failed"
  exit 1
fi
echo "readme-sample-test: every case passed"
