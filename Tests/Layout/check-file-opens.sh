#!/usr/bin/env bash
# Holds every raw file open of the engine, platform, application, script and tool code to a list of
# the places that may open a file themselves, each with what it opens. A file of the player's own is
# read through the file layer (Runtime/Files) or Platform/Shell/WholeFile.cpp, which refuse what is not
# a regular file and bound what they read; any other open is a choice someone has looked at. A reader
# elsewhere that opens a path by itself does so through OpenFileDescriptor (Platform/Shell/WholeFile.h),
# the one open that decides what may be opened, which this check does not count.
#
# Scanned: the C and C++ sources and headers (and the grammar files) under Runtime/, Platform/,
# Classes/, Scripts/ and Tools/, except Runtime/Files/ and Platform/Shell/WholeFile.cpp. Tests/ and
# Bench/ are not scanned. An open is a call of
#   fopen, freopen, open, openat, creat (and their 64-bit forms), opendir, scandir, mkstemp, mkostemp,
#   mkdtemp, tmpfile, dlopen of a path (not of nullptr), and the library calls that open a path
#   themselves: FT_New_Face, FT_Open_Face, avformat_open_input, avio_open, sf_open, mpg123_open,
#   ov_fopen, xmlReadFile, xmlParseFile, SDL_RWFromFile, SDL_LoadFile, SDL_LoadObject, gzopen,
#   xmp_load_module;
#   a file stream (std::ifstream, std::ofstream, std::fstream) made with a name, and open(...) called
#   on a member or pointer in a file whose own text or header names a file stream;
#   a folder iterator (std::filesystem::directory_iterator) made with a path.
# A call counts only where a call can stand: after an operator, a bracket, a comma, "return" or at the
# start of the line, so "PathHeap<PathNode> open(count)" (a variable), "reader.Open(path)" (our own
# classes), "callbacks.open(name)" (a table of functions, with no file stream about) and
# "Foo::open(...)" are not opens. Comments and the text of string literals are not looked at; fdopen
# wraps a descriptor already open and is not an open.
#
# The list, Tests/Layout/file-opens.txt, has one line per place:
#   FILE | CALL | KIND | SOURCE LINE
# the repository path, the call as this check names it (fopen, open, std::ifstream, .open, ...), what
# the place opens (one of the kinds its header names), and the source line as it stands, without its
# trailing comment and with its runs of spaces made one. The source line is the key: a second open
# added to a listed file, or a listed open changed, does not match, and the check names it.
#
# To update the list: run the check; for each open it names as not listed, read the code, and add its
# line (the check prints it as FILE | CALL | ? | SOURCE LINE, with the kind to put in place of the ?);
# for each listed place it no longer finds, delete the line (or, where only the line changed, put the
# new source line in). A read of an own file that goes around the layer is not a kind to add: move it to
# the layer. The kind "own file: to move to the file layer" marks the reads of today that are still to
# move; its lines go when they do.
#
#   check-file-opens.sh REPOSITORY [LIST]   the tree under REPOSITORY against LIST (default
#                                           REPOSITORY/Tests/Layout/file-opens.txt); prints only the
#                                           faults and one summary line
#   check-file-opens.sh --self-test REPOSITORY
#                                           the check itself, on a copy of the tree: an unlisted open of
#                                           each form, a listed open taken out and a bad line of the list
#                                           must be named, and calls that are not opens must not be
set -uo pipefail

self_test=0
if [ "${1:-}" = "--self-test" ]; then
  self_test=1
  shift
fi
root=${1:?usage: check-file-opens.sh [--self-test] REPOSITORY [LIST]}
root=$(cd "$root" && pwd)
list=${2:-$root/Tests/Layout/file-opens.txt}
script="$root/Tests/Layout/check-file-opens.sh"
list_name="Tests/Layout/file-opens.txt"

# Every line of the scanned folders that may hold an open, as "path:line:text", paths from REPOSITORY.
candidates() {
  local folder=$1 dirs=()
  for dir in Runtime Platform Classes Scripts Tools; do
    [ -d "$folder/$dir" ] && dirs+=("$dir")
  done
  [ "${#dirs[@]}" -eq 0 ] && return
  (cd "$folder" && grep -rnIE \
    --include='*.c' --include='*.cc' --include='*.cpp' --include='*.cxx' --include='*.h' --include='*.hh' \
    --include='*.hpp' --include='*.hxx' --include='*.inl' --include='*.ipp' --include='*.m' --include='*.mm' \
    --include='*.y' --include='*.l' \
    'open|fstream|creat|tmpfile|mkstemp|mkostemp|mkdtemp|scandir|FT_New_Face|xmlReadFile|xmlParseFile|SDL_RWFromFile|SDL_Load|directory_iterator' \
    "${dirs[@]}")
}

# Reads the list, then the candidate lines twice (first for the files that name a file stream, then for
# the opens), and prints one fault a line, then "#summary OPENS TO_MOVE FAULTS".
read -r -d '' compare_program <<'AWK'
function trim(s) {
  gsub(/[ \t]+/, " ", s)
  sub(/^ /, "", s)
  sub(/ $/, "", s)
  return s
}
function stem(path) {
  sub(/\.[A-Za-z]+$/, "", path)
  return path
}
# The line with the text of string and character literals and of comments made spaces (the same
# length), so that only code is matched; sets cut to where a "//" comment starts (0 for none).
function code_of(text,   out, i, n, c, next_c, state, previous) {
  out = ""
  cut = 0
  state = "code"
  n = length(text)
  previous = ""
  for (i = 1; i <= n; i++) {
    c = substr(text, i, 1)
    next_c = substr(text, i + 1, 1)
    if (state == "code") {
      if (c == "/" && next_c == "/") {
        cut = i
        break
      }
      if (c == "/" && next_c == "*") {
        state = "block"
        out = out "  "
        i++
        continue
      }
      if (c == "\"") {
        state = "string"
      } else if (c == "'" && previous !~ /[A-Za-z0-9_]/) {
        state = "char"
      }
      out = out c
    } else if (state == "block") {
      if (c == "*" && next_c == "/") {
        state = "code"
        out = out "  "
        i++
        continue
      }
      out = out " "
    } else {
      if (c == "\\") {
        out = out "  "
        i++
        continue
      }
      if ((state == "string" && c == "\"") || (state == "char" && c == "'")) {
        state = "code"
        out = out c
      } else {
        out = out " "
      }
    }
    previous = c
  }
  return out
}
function found(path, number, call, key) {
  opens++
  entry = path " | " call " | " key
  if (listed[entry] > 0) {
    listed[entry]--
    if (kind_of[entry] == to_move)
      moving++
  } else {
    faults++
    print path ":" number ": " call " is not listed: " path " | " call " | ? | " key
  }
}
BEGIN {
  to_move = "own file: to move to the file layer"
  before = "(^|[=(,!?;{}\\[)]|&&|\\|\\||[^:]:|(^|[^A-Za-z0-9_])return)[ \t]*"
  calls = "fopen|fopen64|freopen|freopen64|open|open64|openat|openat64|creat|creat64|opendir|scandir|" \
          "mkstemp|mkstemps|mkostemp|mkostemps|mkdtemp|tmpfile|tmpfile64|dlopen|FT_New_Face|FT_Open_Face|" \
          "avformat_open_input|avio_open|avio_open2|sf_open|mpg123_open|ov_fopen|xmlReadFile|xmlParseFile|" \
          "SDL_RWFromFile|SDL_LoadFile|SDL_LoadObject|gzopen|gzopen64|xmp_load_module"
  call_re = before "((std)?::)?(" calls ")[ \t]*\\("
  stream = "(std::)?(basic_)?[io]?fstream(<[^>]*>)?"
  named_stream_re = "(^|[^A-Za-z0-9_:])" stream "[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*[({][ \t]*[^ \t)}]"
  temporary_stream_re = "(^|[^A-Za-z0-9_:<])" stream "[ \t]*[({][ \t]*[^ \t)}]"
  made_stream_re = "make_(unique|shared)<" stream ">[ \t]*\\([ \t]*[^ \t)]"
  member_open_re = "(\\.|->)[ \t]*open[ \t]*\\("
  folder_iterator_re = "(^|[^A-Za-z0-9_])(recursive_)?directory_iterator([ \t]+[A-Za-z_][A-Za-z0-9_]*)?[ \t]*[({][ \t]*[^ \t)}]"
  input = 0
}
FNR == 1 { input++ }
# The list: its kinds, then its entries.
input == 1 {
  if ($0 ~ /^# kind "[^"]+"/) {
    kind = $0
    sub(/^# kind "/, "", kind)
    sub(/".*$/, "", kind)
    kinds[kind] = 1
    next
  }
  if ($0 ~ /^[ \t]*(#|$)/)
    next
  line = $0
  n = split(line, part, / \| /)
  if (n < 4 || part[1] == "" || part[2] == "" || part[3] == "") {
    faults++
    print list_name ":" FNR ": not an entry (FILE | CALL | KIND | SOURCE LINE): " line
    next
  }
  key = substr(line, length(part[1]) + length(part[2]) + length(part[3]) + 10)
  entry = part[1] " | " part[2] " | " trim(key)
  if (!(part[3] in kinds)) {
    faults++
    print list_name ":" FNR ": '" part[3] "' is not one of the kinds named at the top of the list"
  } else if (part[3] == "tool input or output" && part[1] !~ /^Tools\//) {
    faults++
    print list_name ":" FNR ": " part[1] " is not under Tools/: only a build-time program's opens are a tool's input or output"
  }
  listed[entry]++
  kind_of[entry] = part[3]
  listed_at[entry] = FNR
  next
}
{
  split_at = index($0, ":")
  path = substr($0, 1, split_at - 1)
  rest = substr($0, split_at + 1)
  split_at = index(rest, ":")
  number = substr(rest, 1, split_at - 1)
  text = substr(rest, split_at + 1)
  if (path ~ /^Runtime\/Files\// || path == "Platform/Shell/WholeFile.cpp")
    next
  code = code_of(text)
  # A line inside a block comment.
  if (code ~ /^[ \t]*(\*[ \t]|\*$|\*\/)/)
    next
}
# The files that name a file stream, and the sources beside such headers.
input == 2 {
  if (code ~ /fstream/)
    streams[stem(path)] = 1
  next
}
input == 3 {
  key = trim(cut > 0 ? substr(text, 1, cut - 1) : text)
  s = code
  while (match(s, call_re)) {
    m = substr(s, RSTART, RLENGTH)
    s = substr(s, RSTART + RLENGTH)
    sub(/[ \t]*\($/, "", m)
    sub(/.*[^A-Za-z0-9_]/, "", m)
    if (m == "dlopen" && s ~ /^[ \t]*(nullptr|NULL|0)[ \t]*[,)]/)
      continue
    found(path, number, m, key)
  }
  s = code
  while (match(s, named_stream_re) || match(s, temporary_stream_re) || match(s, made_stream_re)) {
    m = substr(s, RSTART, RLENGTH)
    s = substr(s, RSTART + RLENGTH)
    match(m, /(basic_)?[io]?fstream/)
    found(path, number, "std::" substr(m, RSTART, RLENGTH), key)
  }
  if (stem(path) in streams) {
    s = code
    while (match(s, member_open_re)) {
      s = substr(s, RSTART + RLENGTH)
      found(path, number, ".open", key)
    }
  }
  s = code
  while (match(s, folder_iterator_re)) {
    s = substr(s, RSTART + RLENGTH)
    found(path, number, "directory_iterator", key)
  }
}
END {
  for (entry in listed) {
    while (listed[entry] > 0) {
      listed[entry]--
      faults++
      split(entry, part, / \| /)
      print part[1] ": " part[2] " is listed (" list_name ":" listed_at[entry] "), but no such open is in the source: " \
            substr(entry, length(part[1]) + length(part[2]) + 7)
    }
  }
  print "#summary " opens + 0 " " moving + 0 " " faults + 0
}
AWK

# Prints the faults of the tree under $1 against the list $2, then the summary line; fails on a fault.
check() {
  local folder=$1 list_file=$2 lines output summary opens moving faults
  if [ ! -f "$list_file" ]; then
    echo "check-file-opens: no list $list_file"
    return 2
  fi
  lines=$(candidates "$folder")
  output=$(awk -v list_name="$list_name" "$compare_program" "$list_file" <(printf '%s\n' "$lines") <(printf '%s\n' "$lines"))
  summary=$(grep '^#summary ' <<<"$output")
  read -r _ opens moving faults <<<"$summary"
  grep -v '^#summary ' <<<"$output" | sort -t: -k1,1 -k2,2n | grep -v '^$'
  if [ "${faults:-1}" -ne 0 ]; then
    echo "check-file-opens: $faults fault(s): put each new open in $list_name with what it opens in place of the ?, or read an own file through Runtime/Files (see the header of Tests/Layout/check-file-opens.sh)"
    return 1
  fi
  echo "check-file-opens: $opens raw file open(s) outside the file layer, each listed in $list_name with what it opens ($moving own-file read(s) still to move to the file layer)"
  return 0
}

if [ "$self_test" -eq 0 ]; then
  check "$root" "$list"
  exit $?
fi

# The self-test: a copy of the scanned folders, checked as is (it must pass, saying one line), then with
# a listed open taken out and made-up files added: the opens among their lines must be named, each at
# its line, and the calls that are not opens must not be.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
for dir in Runtime Platform Classes Scripts Tools; do
  [ -d "$root/$dir" ] && cp -r "$root/$dir" "$tree/"
done
failed=0
fault() {
  echo "check-file-opens self-test: $1"
  failed=1
}

output=$(bash "$script" "$tree" "$list" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ "$(wc -l <<<"$output")" -ne 1 ]; then
  fault "the check did not pass the tree as it is with its summary line alone"
  printf '%s\n' "$output"
fi

# The list itself, on the tree as it is: an entry of a kind the list does not name, an entry outside
# Tools/ of a tool's kind, and a line that is not an entry. The entries still match their places, so
# these three are all the check may name.
bad_list="$tree/file-opens.txt"
awk -F' [|] ' '
  function with_kind(kind) { return $1 " | " $2 " | " kind " | " substr($0, length($1) + length($2) + length($3) + 10) }
  !/^[ \t]*(#|$)/ && !tool && $1 !~ /^Tools\// { print with_kind("tool input or output"); tool = 1; next }
  !/^[ \t]*(#|$)/ && !made_up && tool { print with_kind("a file I like"); made_up = 1; next }
  { print }
  END { print "Runtime/Web/SomeFile.cpp fopen" }' "$list" >"$bad_list"
list_output=$(bash "$script" "$tree" "$bad_list" 2>&1) && fault "the check passed a list with bad lines"
for expected in "is not one of the kinds named at the top of the list" "is not under Tools/: only a build-time program" \
  "not an entry (FILE | CALL | KIND | SOURCE LINE): Runtime/Web/SomeFile.cpp fopen" "check-file-opens: 3 fault(s)"; do
  grep -qF -- "$expected" <<<"$list_output" || fault "a bad line of the list was not reported: '$expected'"
done

# A listed open taken out: the first entry of the list, found in the copy by its source line.
entry=$(grep -vE '^[[:space:]]*(#|$)' "$list" | head -n 1)
removed_file=${entry%% | *}
removed_rest=${entry#* | }
removed_call=${removed_rest%% | *}
removed_key=${entry#* | * | * | }
removed_line=$(awk -v key="$removed_key" '{ line = $0; sub(/[ \t]*\/\/.*$/, "", line); gsub(/[ \t]+/, " ", line); sub(/^ /, "", line); sub(/ $/, "", line) }
  line == key { print FNR; exit }' "$tree/$removed_file" 2>/dev/null)
if [ -z "$entry" ] || [ -z "$removed_line" ]; then
  fault "the first entry of the list was not found in the source: '$entry'"
else
  sed -i "${removed_line}d" "$tree/$removed_file"
fi

# An own file read with a raw fopen in a file of an engine area.
web_file=$(cd "$tree" && find Runtime/Web -name '*.cpp' | sort | head -n 1)
{
  echo '// Reads the cached copy the layer should have read.'
  echo 'static std::FILE* SelfTestCachedCopy(const std::string& path) { return std::fopen(path.c_str(), "rbe"); }'
} >>"$tree/$web_file"
web_line=$(wc -l <"$tree/$web_file")

# Made-up files: "open CALL|code" lines must be named with CALL, "not|code" lines must not be.
cases_with_streams=(
  'not|#include <fstream>'
  'open std::ifstream|    std::ifstream in(path, std::ios::binary);'
  'open std::ofstream|    return std::ofstream{path} << text ? 0 : 1;'
  'open std::fstream|    auto both = std::make_unique<std::fstream>(path);'
  'open .open|    log.open(path, std::ios::app);'
  'open .open|    streams[0]->open(path);'
  'not|    std::ifstream quiet;'
  'not|    void Read(std::ifstream& in, std::ofstream &out);'
)
cases_without_streams=(
  'open fopen|    if (FILE* file = std::fopen(path, "rb"))'
  'open fopen|    FILE* file = fopen(path, "rb");'
  'open open|    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);'
  'open open|    return open(path, O_RDONLY);'
  'open openat|    int fd = ready ? openat(folder, name, O_RDONLY) : -1;'
  'open opendir|    if (DIR* folder = opendir(path.c_str()))'
  'open dlopen|    void* library = dlopen(path, RTLD_NOW);'
  'open FT_New_Face|    if (library == nullptr || FT_New_Face(library, path, 0, &face) != 0)'
  'open avformat_open_input|    const int opened = avformat_open_input(&format, url.c_str(), nullptr, &options);'
  'open tmpfile|    std::FILE* scratch = std::tmpfile();'
  'open directory_iterator|    for (const auto& item : std::filesystem::directory_iterator(folder))'
  'not|    PathHeap<PathNode> open(static_cast<int32_t>(nodes.size()));'
  'not|    open.Add(&start);'
  'not|    const size_t open = text.find(tag, search);'
  'not|    if (!reader.Open(path, kFileRead))'
  'not|    const Result result = callbacks.open(name, 0, &fileSize, &handle, &userData);'
  'not|    const int fd = seam->open();'
  'not|    x.open(path);'
  'not|bool Channel::open(const char* name)'
  'not|    return Channel::open(name);'
  'not|    handle = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);'
  'not|    FILE* file = fdopen(fd, "rb");'
  'not|    ReportError("fopen(path) failed: the file does not open(");'
  'not|    const char quote = '"'"'('"'"'; // (fopen(path) is not used here'
  'not|    // if (std::fopen(path, "rb")) in a comment'
  'not|    Idle(); // return open(path, O_RDONLY);'
  'not|    /* (open(path, O_RDONLY)) */ Idle();'
  'not| * (open(path) in the middle of a block comment'
  'not|    if (mpg123_open_feed(handle) != MPG123_OK)'
  'not|    sf_open_virtual(&io, SFM_READ, &info, data);'
  'not|    const int openCount = reopen(1000);'
  'open fopen|    const long limit = 1'"'"'000; FILE* file = fopen(path, "rb");'
)
# A source whose header beside it holds the stream.
cases_stream_header=(
  'not|    std::ifstream m_In;'
)
cases_stream_source=(
  'open .open|    m_In.open(path, std::ios::binary);'
)
# The file layer opens files itself.
cases_in_the_layer=(
  'not|    FILE* file = fopen(path, "rb");'
)
write_cases() {
  local file=$1 number=0 line
  shift
  : >"$tree/$file"
  for line in "$@"; do
    printf '%s\n' "${line#*|}" >>"$tree/$file"
    number=$((number + 1))
    expected_lines+=("$file:$number|${line%%|*}")
  done
}
expected_lines=()
write_cases Runtime/Web/MadeUpStreamOpens.cpp "${cases_with_streams[@]}"
write_cases Runtime/Web/MadeUpOpens.cpp "${cases_without_streams[@]}"
write_cases Runtime/Web/MadeUpStreamMember.h "${cases_stream_header[@]}"
write_cases Runtime/Web/MadeUpStreamMember.cpp "${cases_stream_source[@]}"
write_cases Runtime/Files/MadeUpLayerOpens.cpp "${cases_in_the_layer[@]}"

output=$(bash "$script" "$tree" "$list" 2>&1)
status=$?
[ "$status" -eq 0 ] && fault "the check passed a tree with unlisted opens and a listed open taken out"
grep -qF "$web_file:$web_line: fopen is not listed" <<<"$output" ||
  fault "the raw fopen added to $web_file was not named at line $web_line"
grep -qF "$removed_file: $removed_call is listed" <<<"$output" ||
  fault "the listed open taken out of $removed_file was not named"
for expected in "${expected_lines[@]}"; do
  place=${expected%%|*}
  what=${expected#*|}
  case "$what" in
    open\ *)
      grep -qF "$place: ${what#open } is not listed" <<<"$output" || fault "'$place' was not named as ${what#open }"
      ;;
    not)
      grep -qF "$place: " <<<"$output" && fault "'$place', which opens nothing, was named"
      ;;
  esac
done
# Nothing else in the copy differs from the tree: no other place may be named.
others=$(grep -E ': .* is (not listed|listed)' <<<"$output" |
  grep -vF -e "Runtime/Web/MadeUp" -e "Runtime/Files/MadeUp" -e "$web_file:$web_line:" -e "$removed_file: $removed_call is listed")
[ -n "$others" ] && fault "places that did not change were named: $others"

printf '%s\n' "$output"
[ "$failed" -eq 0 ] && echo "check-file-opens self-test: every unlisted open and the listed open taken out were named, and nothing else"
exit "$failed"
