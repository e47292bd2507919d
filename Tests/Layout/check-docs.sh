#!/usr/bin/env bash
# Holds the README and the pages under docs/ to what the repository has:
#   - every repository path they name exists: a path in backticks or on a line of a code block that
#     starts at one of the repository's top folders (Runtime/Core/Log.h, Tools/readme-sample.sh), and
#     every relative link ([settings](docs/settings.md), counted from the page's folder);
#   - every QUARN_* setting they name is one the code reads: a quoted name in a C++ source (what getenv
#     and the settings parser are given), or a name the build's scripts and CMake files use on a line
#     that is not a comment (options, build folders, test switches);
#   - every option in backticks (-frames, --with-tests) is one a program or script of the repository
#     takes: a quoted name in a C++ source, or a name in a shell script or a CMake file (the arguments
#     the test registration gives the test programs).
# Placeholders (<Area>, *, ..., $VAR) are not paths. Build outputs (build/...) are not checked.
#
#   check-docs.sh REPOSITORY [FILE...]     the files, relative to REPOSITORY (default README.md, docs/*.md
#                                          and Tests/README.md); prints each name that is not there
#   check-docs.sh --self-test REPOSITORY   the check itself: a page of made-up names must fail, naming each
set -uo pipefail

self_test=0
if [ "${1:-}" = "--self-test" ]; then
  self_test=1
  shift
fi
root=${1:?usage: check-docs.sh [--self-test] REPOSITORY [FILE...]}
shift
root=$(cd "$root" && pwd)
script="$root/Tests/Layout/check-docs.sh"

if [ "$self_test" -eq 1 ]; then
  page=$(mktemp -d)
  trap 'rm -rf "$page"' EXIT
  mkdir -p "$page/docs"
  # Made-up names beside real ones of each kind: the check must name the first and pass the second.
  {
    echo 'Real: `Runtime/Core/Log.h`, `Tools/readme-sample.sh build-asan`, QUARN_SCREEN, `-frames N`, [settings](settings.md).'
    echo 'Made up: `Runtime/NoSuchArea/Missing.h`, QUARN_NO_SUCH_SETTING, `-no-such-option`, [gone](no-such-page.md).'
    echo '```'
    echo 'Tools/no-such-script.sh build-asan'
    echo '```'
  } > "$page/docs/made-up.md"
  : > "$page/docs/settings.md"
  output=$(QUARN_DOCS_REPOSITORY="$root" bash "$script" "$page" docs/made-up.md 2>&1)
  status=$?
  failed=0
  if [ "$status" -eq 0 ]; then
    echo "check-docs self-test: a page of made-up names passed"
    failed=1
  fi
  for expected in "Runtime/NoSuchArea/Missing.h" "QUARN_NO_SUCH_SETTING" "-no-such-option" "no-such-page.md" "Tools/no-such-script.sh"; do
    if ! grep -qF -- "$expected" <<<"$output"; then
      echo "check-docs self-test: '$expected' was not reported"
      failed=1
    fi
  done
  for real in "Runtime/Core/Log.h" "QUARN_SCREEN" "'-frames'" "settings.md'" "Tools/readme-sample.sh"; do
    if grep -qF -- "$real" <<<"$output"; then
      echo "check-docs self-test: '$real', which exists, was reported"
      failed=1
    fi
  done
  printf '%s\n' "$output"
  [ "$failed" -eq 0 ] && echo "check-docs self-test: every made-up name was reported"
  exit "$failed"
fi

# The pages live in $root; the code they are held to is the repository's (the same folder, except in
# the self-test, whose page lives in a temporary folder).
code=${QUARN_DOCS_REPOSITORY:-$root}
cd "$root" || exit 2
if [ "$#" -eq 0 ]; then
  set -- README.md docs/*.md
  [ -f Tests/README.md ] && set -- "$@" Tests/README.md
fi

code_dirs=()
for dir in Runtime Platform Scripts Classes Tools Tests Bench cmake; do
  [ -d "$code/$dir" ] && code_dirs+=("$code/$dir")
done
script_files=("$code"/*.sh "$code/CMakeLists.txt")
[ -f "$code/.ci/run" ] && script_files+=("$code/.ci/run")

# What the code reads and takes, gathered once.
settings=$(
  {
    grep -rhoE --include='*.cpp' --include='*.h' '"QUARN_[A-Z0-9_]+"' "${code_dirs[@]}" | tr -d '"'
    grep -rhoE --include='*.cpp' --include='*.h' '#[[:space:]]*define[[:space:]]+QUARN_[A-Z0-9_]+' "${code_dirs[@]}" |
      grep -oE 'QUARN_[A-Z0-9_]+'
    { grep -rhv --include='*.sh' --include='CMakeLists.txt' --include='*.cmake' --exclude='check-docs.sh' '^[[:space:]]*#' \
        "${code_dirs[@]}"; grep -hv '^[[:space:]]*#' "${script_files[@]}"; } 2>/dev/null | grep -oE 'QUARN_[A-Z0-9_]+'
  } | sort -u
)
options=$(
  {
    grep -rhoE --include='*.cpp' --include='*.h' '"--?[a-zA-Z][a-zA-Z0-9_-]*' "${code_dirs[@]}" | tr -d '"'
    { grep -rh --include='*.sh' --include='*.cmake' --exclude='check-docs.sh' '' "${code_dirs[@]}"; cat "${script_files[@]}"; } 2>/dev/null |
      grep -oE -- '(^|[^a-zA-Z0-9_-])--?[a-z][a-zA-Z0-9_-]*' | sed -E 's/^[^-]*//'
  } | sort -u
)

# Words of a page are split on spaces below, never expanded as file names.
set -f
missing=0
report() {
  echo "$1: $2"
  missing=$((missing + 1))
}

is_repository_path() {
  case "$1" in
    Runtime|Runtime/*|Platform|Platform/*|Scripts|Scripts/*|Classes|Classes/*|Tools|Tools/*|Tests|Tests/*|Bench|Bench/*|\
    cmake|cmake/*|docs|docs/*|.ci/*|README.md|run.sh|test.sh|setup.sh|CMakeLists.txt) return 0 ;;
  esac
  return 1
}

check_path() {
  local file=$1 token=$2
  token=${token#./}
  # Sentence punctuation and a line number are not part of the path.
  while [[ "$token" == *[.,\;:\)] ]]; do token=${token%?}; done
  [[ "$token" =~ ^(.*):[0-9]+$ ]] && token=${BASH_REMATCH[1]}
  case "$token" in *'<'*|*'>'*|*'*'*|*'...'*|*'$'*|*'{'*|*'|'*|'') return ;; esac
  is_repository_path "$token" || return
  [ -e "$code/$token" ] || report "$file" "no path '$token' in the repository"
}

for file in "$@"; do
  if [ ! -f "$file" ]; then
    report "$file" "no such page"
    continue
  fi
  folder=$(dirname "$file")
  in_block=0
  while IFS= read -r line; do
    if [[ "$line" =~ ^[[:space:]]*\`\`\` ]]; then
      in_block=$((1 - in_block))
      continue
    fi
    if [ "$in_block" -eq 1 ]; then
      for token in $line; do
        check_path "$file" "$token"
      done
      continue
    fi
    if [[ "$line" == *\`* ]]; then
      while IFS= read -r span; do
        span=${span#\`}
        span=${span%\`}
        for token in $span; do
          check_path "$file" "$token"
          option=${token%%=*}
          if [[ "$option" =~ ^--?[a-z][a-zA-Z0-9_-]+$ ]] && ! grep -qxF -- "$option" <<<"$options"; then
            report "$file" "no program here takes the option '$option'"
          fi
        done
      done < <(grep -oE '`[^`]+`' <<<"$line")
    fi
    if [[ "$line" == *']('* ]]; then
      while IFS= read -r target; do
        target=${target#](}
        target=${target%)}
        target=${target%%#*}
        case "$target" in http://*|https://*|mailto:*|'') continue ;; esac
        [ -e "$folder/$target" ] || report "$file" "the link '$target' leads nowhere"
      done < <(grep -oE '\]\([^)[:space:]]+\)' <<<"$line")
    fi
  done < "$file"
  while IFS= read -r name; do
    grep -qxF -- "$name" <<<"$settings" || report "$file" "no code reads the setting $name"
  done < <(grep -oE 'QUARN_[A-Z0-9]+(_[A-Z0-9]+)*' "$file" | sort -u)
done

if [ "$missing" -ne 0 ]; then
  echo "check-docs: $missing name(s) in the documentation are not in the repository"
  exit 1
fi
echo "check-docs: every path, setting and option named in $* exists"
