#!/usr/bin/env bash
# Holds every raw file open of the engine, platform, application, script and tool code to a list of
# the places that may open a file themselves, each with what it opens. A file of the player's own is
# read through the file layer (Runtime/Files) or the own-file layer (Platform/Shell/WholeFile.cpp and
# Platform/Shell/OwnFile*.cpp), which refuse what is not a regular file and bound what they read, and
# written through WriteOwnFile there, which puts a whole
# file in place through nothing planted at its name; any other open is a choice someone has looked at. A reader
# elsewhere that opens a path by itself does so through OpenFileDescriptor (Platform/Shell/WholeFile.h),
# the one open that decides what may be opened, which this check does not count.
#
# Scanned: every file under Runtime/, Platform/, Classes/, Scripts/ and Tools/ of a kind the build may
# compile or include (below), except Runtime/Files/ and the own-file layer. Tests/ and Bench/ are not
# scanned. A file there of a kind that is neither read nor known to hold no source (a file without an
# extension among them) fails the check, named: an open in it would otherwise pass unseen. A file's kind
# is its last extension, whatever its case ("Open.C", "Open.CPP"), or, for a template that configure
# turns into a file ("Config.h.in"), the extension before its ".in". A link there is read as the build's
# globs and the compiler read it, through to what it leads to: a linked file as the file it leads to at
# the link's path (its kind from the link's name, its place in a layer or not and its key in the list by
# that path), a linked folder's files at their paths under the link. A link that leads to nothing (to a
# name that is missing, or round a loop of links), to what is neither a file nor a folder, or to a folder
# that holds it (a walk of which would not end) fails the check, named.
# The kinds (the check reads both lists from these lines):
#   read: c i cc cp cpp cxx c++ ii cppm ccm cxxm c++m ixx mpp h hh hp hpp hxx h++ hm inc inl ipp tpp tcc
#     txx def m mm mi mii cu cuh cui hip cl clcpp y yy ypp l ll lpp
#   no source: txt md cmake sh shader
# (C and C++ sources, preprocessed ones, modules, headers, the fragments an #include takes whatever
# their name (inc, inl, ipp, tpp, tcc, txx, def), Objective-C and C++, CUDA, HIP and OpenCL, and the
# grammars of bison and flex; a kind added to the tree that is none of these goes to one list or the
# other.) An open is
#   a call of one of the functions below, each of which opens a file or a folder by name (the ones of
#   temporary files by a name they make, gio's by a GFile, which is a name, open_by_handle_at by the
#   handle name_to_handle_at gives for a name), cuts or grows a file by name (truncate), or runs a
#   command or a program (popen, system, posix_spawn, the exec family, glib's spawns, gio's
#   subprocesses, the desktop's opener of a URL), which opens what its words and redirections name,
#   except dlopen of nullptr, NULL or 0 (the program itself) and system of one of those (a test for
#   a shell);
#   a file stream (std::ifstream, std::ofstream, std::fstream, their wide forms std::wifstream,
#   std::wofstream, std::wfstream, and std::basic_ifstream, std::basic_ofstream, std::basic_fstream)
#   made with a name, each declarator of a declaration for itself ("out" in "std::ofstream log,
#   out(path);", the first at the line of its type, a later one where its name stands on the line),
#   const, volatile or a storage class before or after the type ("std::ofstream const out(path);"),
#   attributes after the type or a declarator's name ("std::ofstream out [[maybe_unused]] (path);"),
#   the type named from the global namespace ("::std::ofstream") or with template arguments that hold
#   templates of their own, nested twice at the most ("std::basic_ofstream<char, std::char_traits<char>>"),
#   and, in a file whose own text or header (or source) beside it names a file stream or a file buffer
#   (std::filebuf, std::wfilebuf, std::basic_filebuf), open(...) called on a member or pointer, and a
#   stream declared there unopened ("std::ofstream m_Out;", "log" above), or an optional one or a
#   standard container of them (optional, vector, deque, list, forward_list, array, map,
#   unordered_map, multimap, unordered_multimap), made with a name: a stream or an optional one in a
#   constructor's initializer list (": m_Out(path)", ", m_In{path}", however the list is broken over
#   its lines), an optional one by emplace, a container by emplace_back or emplace_front, and by
#   emplace, try_emplace or emplace_hint with more than the position or key these take first; this
#   counts as the stream its declaration names (std::ofstream, ...);
#   a folder iterator (std::filesystem::directory_iterator, recursive_directory_iterator) made with a
#   path, and a call of std::filesystem::copy_file, std::filesystem::resize_file or
#   std::filesystem::copy (written with its "filesystem::").
# The functions (the check reads its list from these lines: what stands here is what it looks for):
#   C library: fopen fopen64 freopen freopen64 open open64 openat openat64 open_by_handle_at creat
#     creat64 truncate truncate64 tmpfile tmpfile64 mkstemp mkstemp64 mkstemps mkstemps64
#     mkostemp mkostemp64 mkostemps mkostemps64 mkdtemp opendir scandir scandir64 scandirat glob glob64
#     ftw ftw64 nftw nftw64 fts_open
#   processes: popen system posix_spawn posix_spawnp posix_spawn_file_actions_addopen execl execlp
#     execle execv execvp execvpe execve execveat
#   dynamic loader: dlopen dlmopen
#   FreeType: FT_New_Face FT_Open_Face FT_Attach_File
#   fontconfig: FcConfigParseAndLoad FcConfigAppFontAddFile FcConfigAppFontAddDir FcFreeTypeQuery
#     FcFreeTypeQueryAll FcFileScan FcDirScan FcDirSave FcDirCacheLoad FcDirCacheLoadFile
#     FcDirCacheRead FcDirCacheRescan FcAtomicLock
#   libpng: png_image_begin_read_from_file png_image_write_to_file
#   libsndfile: sf_open sf_wchar_open
#   libvorbisfile: ov_fopen
#   mpg123: mpg123_open mpg123_open_fixed mpg123_topen
#   libxmp: xmp_load_module xmp_test_module xmp_smix_load_sample
#   FFmpeg: avformat_open_input avio_open avio_open2 avio_open_dir av_file_map
#   SDL: SDL_RWFromFile SDL_LoadFile SDL_LoadObject SDL_LoadBMP SDL_SaveBMP SDL_LoadWAV
#     SDL_GameControllerAddMappingsFromFile SDL_OpenURL
#   libxml2: xmlReadFile xmlParseFile xmlCtxtReadFile xmlRecoverFile xmlSAXParseFile
#     xmlSAXParseFileWithData xmlSAXUserParseFile xmlCreateFileParserCtxt xmlCreateURLParserCtxt
#     xmlReaderForFile xmlReaderNewFile xmlNewTextReaderFilename xmlParserInputBufferCreateFilename
#     xmlNewInputFromFile xmlLoadExternalEntity xmlFileOpen xmlParseCatalogFile xmlLoadCatalog
#     xmlLoadCatalogs xmlLoadACatalog xmlSchemaNewParserCtxt xmlRelaxNGNewParserCtxt
#     xmlSchematronNewParserCtxt xmlSchemaValidateFile xmlModuleOpen xmlSaveFile xmlSaveFileEnc
#     xmlSaveFormatFile xmlSaveFormatFileEnc xmlSaveToFilename xmlNewTextWriterFilename
#     xmlOutputBufferCreateFilename xmlC14NDocSave htmlReadFile htmlParseFile htmlCtxtReadFile
#     htmlSAXParseFile htmlCreateFileParserCtxt htmlSaveFile htmlSaveFileEnc htmlSaveFileFormat
#   zlib: gzopen gzopen64 gzopen_w
#   libcurl: curl_mime_filedata
#   glib: g_fopen g_freopen g_open g_creat g_mkstemp g_mkstemp_full g_mkdtemp g_mkdtemp_full
#     g_file_open_tmp g_dir_make_tmp g_dir_open g_file_get_contents g_file_set_contents
#     g_file_set_contents_full g_mapped_file_new g_io_channel_new_file g_key_file_load_from_file
#     g_key_file_load_from_dirs g_key_file_load_from_data_dirs g_key_file_save_to_file
#     g_spawn_async g_spawn_async_with_fds g_spawn_async_with_pipes g_spawn_async_with_pipes_and_fds
#     g_spawn_sync g_spawn_command_line_async g_spawn_command_line_sync
#   gio: g_file_read g_file_read_async g_file_append_to g_file_append_to_async g_file_create
#     g_file_create_async g_file_replace g_file_replace_async g_file_open_readwrite
#     g_file_open_readwrite_async g_file_create_readwrite g_file_create_readwrite_async
#     g_file_replace_readwrite g_file_replace_readwrite_async g_file_load_contents
#     g_file_load_contents_async g_file_load_partial_contents_async g_file_load_bytes
#     g_file_load_bytes_async g_file_replace_contents g_file_replace_contents_async
#     g_file_replace_contents_bytes_async g_file_enumerate_children g_file_enumerate_children_async
#     g_file_copy g_file_copy_async g_file_new_tmp g_file_new_tmp_async g_file_new_tmp_dir_async
#     g_subprocess_new g_subprocess_newv g_subprocess_launcher_spawn g_subprocess_launcher_spawnv
# (SDL_LoadBMP, SDL_SaveBMP, SDL_LoadWAV and SDL_GameControllerAddMappingsFromFile are macros over
# SDL_RWFromFile, caught by these names as written. FT_Open_Face counts whatever its arguments hold: a
# face in memory is FT_New_Memory_Face.)
# A call counts only where a call can stand: after an operator, written as a symbol ("k | open(...)",
# "~open(...)", "n < open(...)"; but for "*", "&", ">" and ">>": see below) or as a word (and, and_eq,
# bitand, bitor, compl, not, not_eq, or, or_eq, xor, xor_eq: "return not open(path, O_RDONLY);"), a
# bracket, a comma, a ":", "return", "else", "do", "throw", "co_return", "co_yield", at the start of the
# line or at the start of an object-like macro's body ("#define OPEN_LOG fopen(LogPath(), "a")"), so
# "PathHeap<PathNode> open(count)" (a variable), "reader.Open(path)" and "x.popen(command)" (our own
# classes), "callbacks.open(name)" (a table of functions, with no file stream about), "my_fopen(path)",
# "notopen(path)", "Foo::open(...)" and "#define fopen(path) ..." (a macro's name) are not opens. The
# name may be written from std, from the global namespace or both ("std::fopen", "::open",
# "::std::tmpfile"), and may stand in brackets, "(open)(path, ...)", the call no function-like macro of
# the name takes over; "if (open) (void)x;" is a test of a variable. A name (or a name in brackets) that
# ends its line with its "(" on the next line of code counts at the line of its name, which is its key.
# A backslash that ends a line (blanks may follow it) splices it to the next, as the compiler does
# before it reads anything else: such lines are read as one line of code ("FILE* file = fop\" and
# "en(path, "w");" on the next line call fopen; a "//" comment or a string literal goes on past the
# splice), and an open in them counts at the line where its name (a stream's: its type) starts, that
# line as it stands its key ("FILE* file = fop\"). Comments and the text of string literals (raw ones
# too, over as many lines as they take) are not looked at; fdopen wraps a descriptor already open and is
# not an open, nor is fexecve, which runs a program already open, and ftruncate cuts a file already
# open.
#
# What a scan of the text cannot see, and review must: a call after "*", "&", ">" or ">>" (a product, a
# bitwise and, a comparison, a shift: "n * open(path, O_RDONLY)"), which the text does not tell from the
# end of a type before a declaration ("Entry* open(int slot);", "PathHeap<PathNode> open(count)"), an
# open through a function pointer or a table of functions ("auto read = &fopen;", a library's
# callbacks), a raw system call ("syscall(SYS_openat, ...)"), a name with blanks inside its
# qualification ("std :: fopen"), a stream or a call under another name (a typedef, "using", a namespace
# alias, a macro or wrapper of our own), a file stream, or an optional one or a container of them,
# declared in a header that is not beside its source (the same name but for the extension) or with a
# type the text does not spell ("auto", a template's parameter, a container of our own, template
# arguments nested deeper than the forms above), one reached under another name than its declaration's
# (a reference to it, a function that returns it), a stream whose name to open starts on a later line
# than its "(", a later declarator of a stream's declaration on a later line than its type, an array of
# streams made with names in its braces ("std::ofstream logs[2]{first, second};"), and what a library or
# a program opens that it is not handed here: a name in a setting of its own (an SDL hint, an
# environment variable, an option of the URL loader's that names a file, such as libcurl's
# CURLOPT_COOKIEFILE or CURLOPT_CAINFO), a name in the data it parses (an XML document's external
# entities), a file:// URL given to the URL loader (libcurl), and the files it reads of itself
# (fontconfig's configuration and caches, the desktop opener's settings).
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
#                                           each form, of each function listed above, in a file of each
#                                           kind read and through a linked file and a linked folder, a
#                                           file of a kind neither read nor known to hold no source, a
#                                           link that cannot be followed, a listed open taken out and a
#                                           bad line of the list must be named, and calls that are not
#                                           opens, or in the file layer's or the own-file layer's
#                                           sources, or in a file of a kind that holds no source, must
#                                           not be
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

# The names of the functions that open, from the header's block of them (after "# The functions",
# its lines indented by three spaces or more; a label up to ": " names the library), joined by "|".
calls=$(awk '/^# The functions/ { block = 1; next }
  block && !/^#   / { exit }
  block { sub(/^#[ \t]+/, ""); sub(/^[^:]*: /, ""); gsub(/[ \t]+/, "\n"); print }' "${BASH_SOURCE[0]}" | grep -v '^$')
bad_names=$(grep -vxE '[A-Za-z_][A-Za-z0-9_]*' <<<"$calls")
if [ -z "$calls" ] || [ -n "$bad_names" ]; then
  echo "check-file-opens: the header's list of functions is empty or holds what is not a name: ${bad_names//$'\n'/ }"
  exit 2
fi
calls=${calls//$'\n'/|}

# The kinds of file read and those known to hold no source, from the header's lines of them (after
# "# The kinds", each list after its label and ": ", its further lines indented deeper), one a line.
kinds_listed() {
  awk -v label="$1" '/^# The kinds/ { block = 1; next }
    block && !/^#   / { exit }
    block && /^#   [a-z][a-z ]*: / { on = index($0, "#   " label ": ") == 1; sub(/^#   [a-z][a-z ]*: /, "") }
    block && on { sub(/^#[ \t]+/, ""); gsub(/[ \t]+/, "\n"); print }' "${BASH_SOURCE[0]}" | grep -v '^$'
}
read_kinds=$(kinds_listed read)
no_source_kinds=$(kinds_listed "no source")
bad_kinds=$(printf '%s\n%s\n' "$read_kinds" "$no_source_kinds" | grep -v '^$' | grep -vxE '[a-z0-9+]+')
if [ -z "$read_kinds" ] || [ -z "$no_source_kinds" ] || [ -n "$bad_kinds" ]; then
  echo "check-file-opens: the header's lists of kinds are empty or hold what is not a kind: ${bad_kinds//$'\n'/ }"
  exit 2
fi
read_kinds=${read_kinds//$'\n'/ }
no_source_kinds=${no_source_kinds//$'\n'/ }

# The files under the folders given, from the current folder, one a line, through their links (see the
# header): a linked file at the link's path, a linked folder's files under it; a link that cannot be
# followed as "!<TAB>PATH<TAB>WHY".
walked_files() {
  local link target real at step
  local -a around
  find "$@" -type f -print
  while IFS= read -r link; do
    target=$(readlink -- "$link")
    if [ -f "$link" ]; then
      printf '%s\n' "$link"
    elif [ -d "$link" ]; then
      # The folders the link stands in, up to the current one, are where the walk is (through the links
      # it came by, which their real paths follow): a linked folder that is one of them or holds one
      # would bring it back here.
      around=()
      at=$link
      while [ "$at" != . ]; do
        [[ $at == */* ]] && at=${at%/*} || at=.
        around+=("$at")
      done
      { read -r real; mapfile -t around; } < <(realpath -e -- "$link" "${around[@]}")
      for at in "${around[@]}"; do
        if [[ ${at%/}/ == "${real%/}/"* ]]; then
          printf '!\t%s\t%s\n' "$link" "a link to a folder that holds it ('$target'), a walk of which would not end"
          continue 2
        fi
      done
      walked_files "$link/"
    else
      # Where the chain of links ends, with every link on the way followed that can be: a link still
      # where they go round, else a name that is missing or what is neither a file nor a folder.
      step=$(realpath -m -- "$link")
      if [ -L "$step" ]; then
        printf '!\t%s\t%s\n' "$link" "a link ('$target') that goes round a loop of links"
      elif [ -e "$step" ]; then
        printf '!\t%s\t%s\n' "$link" "a link to what is neither a file nor a folder ('$target')"
      else
        at=$(pwd -P)
        printf '!\t%s\t%s\n' "$link" "a link to '$target', which leads to nothing ('${step#"$at"/}' is missing)"
      fi
    fi
  done < <(find "$@" -type l -print)
}

# The files of the scanned folders under $1, paths from there, one a line (see walked_files): those of a
# kind read as they are; those of neither kind as "?<TAB>PATH<TAB>EXTENSION" (the extension as written,
# empty for a name without one); a link that cannot be followed as walked_files gives it.
scanned_files() {
  local folder=$1 dirs=()
  for dir in Runtime Platform Classes Scripts Tools; do
    [ -d "$folder/$dir" ] && dirs+=("$dir")
  done
  [ "${#dirs[@]}" -eq 0 ] && return
  (cd "$folder" && walked_files "${dirs[@]}") | awk -v read="$read_kinds" -v none="$no_source_kinds" '
    BEGIN {
      n = split(read, listed, " ")
      for (i = 1; i <= n; i++) is_read[listed[i]] = 1
      n = split(none, listed, " ")
      for (i = 1; i <= n; i++) no_source[listed[i]] = 1
    }
    /^!\t/ { print; next }
    {
      name = $0
      sub(/.*\//, "", name)
      if (name ~ /.\.[^.]+\.[iI][nN]$/) name = substr(name, 1, length(name) - 3)
      written = ""
      if (name ~ /.\.[^.]+$/) {
        written = name
        sub(/.*\./, "", written)
      }
      kind = tolower(written)
      if (kind in is_read) print
      else if (!(kind in no_source)) print "?\t" $0 "\t" written
    }'
}

# Every line of the files $2 (of a kind read, one path from $1 a line) that may hold an open, as
# "path:line:text": each of the calls as a word (open among them, for ".open") before a "(", a ")" (the
# name in brackets), a comment or the end of the line (its "(" on the next, or a splice before it), and
# each file stream or buffer; then, from a grep of their own run beside (one pattern of both would take
# the first twice as long), the lines that end in a splice right after a letter, a digit or "_", which
# may split a name.
candidates() {
  local folder=$1 files=$2
  [ -n "$files" ] || return
  (cd "$folder" && cat \
    <(xargs -r -d '\n' -s 1000000 grep -HnIE \
      "\b($calls)[[:blank:]]*(\(|\)|//|/\*|\\\\[[:blank:]]*$|$)|fstream|filebuf|directory_iterator|copy_file|resize_file|filesystem::copy" \
      <<<"$files") \
    <(xargs -r -d '\n' -s 1000000 grep -HnIE '[A-Za-z0-9_]\\[[:blank:]]*$' <<<"$files"))
}

# The scanned files (of $2) of the same name, but for the extension, as each file among the candidate
# lines $1 that names a file stream (a header and its source), or may where a splice splits a name, one
# path a line: where a stream that one of them declares may be made.
beside_streams() {
  awk 'function stem(path) { sub(/\.[iI][nN]$/, "", path); sub(/\.[^.\/]+$/, "", path); return path }
    FNR == NR {
      if ($0 ~ /^[^:]+:[0-9]+:.*(fstream|filebuf|[A-Za-z0-9_]\\[[:blank:]]*$)/) {
        sub(/:.*/, "")
        wanted[stem($0)] = 1
      }
      next
    }
    stem($0) in wanted' <(printf '%s\n' "$1") <(printf '%s\n' "$2") | sort -u
}

# Reads the list, then the candidate lines twice (first for the files that name a file stream and the
# streams they hold, then for the opens), then the files beside those (see beside_streams), and prints
# one fault a line, then "#summary OPENS TO_MOVE FAULTS".
read -r -d '' compare_program <<'AWK'
function trim(s) {
  gsub(/[ \t]+/, " ", s)
  sub(/^ /, "", s)
  sub(/ $/, "", s)
  return s
}
# PATH without its kind's extension (and a template's ".in"): a header and its source share it.
function stem(path) {
  sub(/\.[iI][nN]$/, "", path)
  sub(/\.[^.\/]+$/, "", path)
  return path
}
# The line with the text of string and character literals and of comments made spaces (the same
# length), so that only code is matched; sets cut to where a "//" comment starts (0 for none). open is
# what the line starts inside: "" for code, "block" for a block comment, or the end of a raw string
# literal (")delimiter\"") begun on an earlier line; left_open is set to what the line leaves open for
# the next. A raw string literal (R"delimiter(...)delimiter", with an encoding prefix or none) ends only
# at its own end, whatever quotes it holds.
function code_of(text, open,   out, i, n, c, next_c, state, previous, delimiter, at, body) {
  out = ""
  cut = 0
  n = length(text)
  previous = ""
  i = 1
  state = open == "" ? "code" : open == "block" ? "block" : "raw"
  if (state == "raw") {
    at = index(text, open)
    if (at == 0) {
      left_open = open
      return blanks(n)
    }
    out = blanks(at + length(open) - 2) "\""
    i = at + length(open)
    state = "code"
    previous = "\""
  }
  for (; i <= n; i++) {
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
      if (c == "\"" && substr(text, 1, i - 1) ~ /(^|[^A-Za-z0-9_])(u8|u|U|L)?R$/ &&
          match(substr(text, i + 1, 17), /^[^ ()\\\t]*\(/)) {
        delimiter = substr(text, i + 1, RLENGTH - 1)
        body = substr(text, i + RLENGTH + 1)
        at = index(body, ")" delimiter "\"")
        if (at == 0) {
          left_open = ")" delimiter "\""
          return out "\"" blanks(n - i)
        }
        out = out "\"" blanks(RLENGTH + at + length(delimiter)) "\""
        i += RLENGTH + at + length(delimiter) + 1
        previous = "\""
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
  # A string or a character literal ends with its line; a block comment goes on.
  left_open = state == "block" ? "block" : ""
  return out
}
# CODE, the code of the line of code that starts at line START of PATH (see load; code_of set cut), as
# the scans read it: with the next line of code after it where it ends in a name (or a called name in
# brackets), for a call or a stream whose "(" comes there. Sets limit, the length of its own code: only
# what starts in it counts for it; and keeps PATH, START and cut for found_at.
function scanned_code(path, start, code) {
  scanned_path = path
  scanned_start = start
  scanned_cut = cut
  limit = length(code)
  if (code ~ /[A-Za-z0-9_>][ \t]*$/ || code ~ bracketed_call_at_end_re)
    code = code " " next_code(path, start)
  return code
}
# Counts the open CALL whose name (or type) starts at POS of the code that scanned_code gave: at the
# line of the file where that is, whose key in the list is the line as it stands (without its trailing
# comment, its runs of spaces made one).
function found_at(pos, call,   number, last, first, text) {
  number = scanned_start
  last = logical_end(number)
  while (number < last && piece_at[number + 1] <= pos)
    number++
  first = number in piece_at ? piece_at[number] : 1
  text = loaded[number]
  if (scanned_cut >= first && scanned_cut - first < length(text))
    text = substr(text, 1, scanned_cut - first)
  found(scanned_path, number, call, trim(text))
}
# Starts the scans of CODE (see next_match), of which only the first LAST characters (all where not
# given) may start a match.
function scan(code, last) {
  scan_rest = code
  scan_done = 0
  scan_limit = last == "" ? length(code) : last
}
# The file stream (std::ifstream, ...) named in TEXT.
function stream_named(text) {
  match(text, /(basic_)?w?[io]?fstream/)
  return "std::" substr(text, RSTART, RLENGTH)
}
# The next match in the rest of the code being scanned of RE, or else of OTHER_RE or THIRD_RE where
# given, taken off the rest (scan_rest); "" where none matches, or where the match starts past the
# characters that may start one.
function next_match(re, other_re, third_re,   m) {
  if (!(match(scan_rest, re) || (other_re != "" && match(scan_rest, other_re)) ||
        (third_re != "" && match(scan_rest, third_re))) || scan_done + RSTART > scan_limit)
    return ""
  m = substr(scan_rest, RSTART, RLENGTH)
  scan_done += RSTART + RLENGTH - 1
  scan_rest = substr(scan_rest, RSTART + RLENGTH)
  return m
}
# Where the first letter of M, the match next_match last gave, stands in the code being scanned: the
# start of the name or type it matched.
function match_start(m) {
  return scan_done - length(m) + match(m, /[A-Za-z_]/)
}
# The number of arguments, 0, 1 or 2 for two or more, of the call whose text after its "(" (or "{")
# is TEXT, as far as the line shows them.
function argument_count(text,   i, n, c, depth, count) {
  n = length(text)
  depth = 0
  count = 0
  for (i = 1; i <= n; i++) {
    c = substr(text, i, 1)
    if (c == " " || c == "\t")
      continue
    if (depth == 0 && (c == ")" || c == "}"))
      break
    if (count == 0)
      count = 1
    if (c == "(" || c == "{" || c == "[")
      depth++
    else if (c == ")" || c == "}" || c == "]")
      depth--
    else if (c == "," && depth == 0)
      return 2
  }
  return count
}
# Keeps NAME, declared in a file of FILE_STEM as a file stream of TYPE, or an optional one or a
# container of them (KIND "stream", "optional" or "container"), for the places that make it.
function hold(file_stem, name, kind, type,   names) {
  if ((file_stem, name) in held_kind)
    return
  held_kind[file_stem, name] = kind
  held_type[file_stem, name] = type
  held_stems[file_stem] = 1
  # Joined before the assignment, whose element is there (empty) before its value is worked out.
  if (kind != "container") {
    names = file_stem in built_names ? built_names[file_stem] "|" name : name
    built_names[file_stem] = names
  }
  if (kind != "stream") {
    names = file_stem in emplaced_names ? emplaced_names[file_stem] "|" name : name
    emplaced_names[file_stem] = names
  }
}
# Where the level of brackets that TEXT starts at ends: the index of its first "," or ";" (unless
# CLOSED_ONLY is set), or of a bracket that closes it, 0 where the line ends first. Where ANGLES is set,
# "<" and ">" (not "->") are brackets too: the template's arguments of an "= Opened<Log, 2>(name)"
# initializer.
function level_end(text, angles, closed_only,   i, n, c, depth) {
  n = length(text)
  depth = 0
  for (i = 1; i <= n; i++) {
    c = substr(text, i, 1)
    if (c == "(" || c == "{" || c == "[" || (angles && c == "<"))
      depth++
    else if (c == ")" || c == "}" || c == "]" || (angles && c == ">" && substr(text, i - 1, 1) != "-")) {
      if (--depth < 0)
        return i
    } else if (depth == 0 && !closed_only && (c == "," || c == ";"))
      return i
  }
  return 0
}
# The declarators of the file stream declaration whose code after its type is TEXT (" log, out(path);"),
# as far as its line shows them: declared_count of them, each with its name (declared_name[i]), where
# that starts in TEXT (declared_at[i]), whether it is made with a name ("out(path)", "in{path}":
# declared_made[i]), and whether it is a stream declared unopened, with nothing or "{}" after its name
# (declared_unopened[i]); a pointer or a reference is neither. declared_whole is 1 where the declaration
# ends with its ";" on the line. What stands after the type, or after a "*" or "&", may be const,
# volatile or a storage class ("std::ofstream const out(path);").
function stream_declarators(text,   at, rest, word, indirect, c, made, end, initializer, closed) {
  declared_count = 0
  declared_whole = 0
  at = 1
  while (1) {
    rest = substr(text, at)
    indirect = 0
    while (1) {
      if (match(rest, /^[ \t]*[&*]/)) {
        indirect = 1
      } else if (match(rest, attributes_re)) {
        # An attribute after the type says something of it, not of a declarator.
      } else if (!match(rest, /^[ \t]*[A-Za-z_][A-Za-z0-9_]*/)) {
        return
      } else {
        word = substr(rest, 1, RLENGTH)
        sub(/^[ \t]*/, "", word)
        if (word !~ /^(const|volatile|static|thread_local|extern|mutable|inline|constinit)$/)
          break
      }
      at += RLENGTH
      rest = substr(rest, RLENGTH + 1)
    }
    at += RLENGTH
    rest = substr(rest, RLENGTH + 1)
    declared_at[declared_count + 1] = at - length(word)
    # The declarator's own attributes stand between its name and what makes it: "out [[maybe_unused]] (path)".
    if (match(rest, attributes_re)) {
      at += RLENGTH
      rest = substr(rest, RLENGTH + 1)
    }
    match(rest, /^[ \t]*/)
    c = substr(rest, RLENGTH + 1, 1)
    made = (c == "(" || c == "{") && argument_count(substr(rest, RLENGTH + 2)) >= 1
    # A later declarator made with a name ends with its brackets: in a list of parameters, a later one's
    # type before brackets ("void (*visit)(int)", "decltype(x) at", "Flags(x))") is no stream made.
    if (made && declared_count > 0) {
      closed = level_end(substr(rest, RLENGTH + 2), 0, 1)
      made = closed == 0 || substr(rest, RLENGTH + 2 + closed) ~ /^[ \t]*([,;]|$)/
    }
    end = level_end(rest, c == "=")
    initializer = end > 0 ? substr(rest, 1, end - 1) : rest
    declared_count++
    declared_name[declared_count] = word
    declared_made[declared_count] = made && !indirect
    declared_unopened[declared_count] = !indirect && initializer ~ /^[ \t]*(\{[ \t]*\}[ \t]*)?$/
    if (end == 0)
      return
    c = substr(rest, end, 1)
    if (c != ",") {
      declared_whole = c == ";"
      return
    }
    at += end
  }
}
# The names CODE, a line of a file of FILE_STEM, declares as file streams not yet opened, and as
# optional ones or containers of them.
function hold_declared(file_stem, code,   m, type, i, name) {
  scan(code)
  while ((m = next_match(declared_stream_re)) != "") {
    type = stream_named(m)
    stream_declarators(substr(code, scan_done))
    for (i = 1; declared_whole && i <= declared_count; i++)
      if (declared_unopened[i])
        hold(file_stem, declared_name[i], "stream", type)
  }
  scan(code)
  while ((m = next_match(stream_holder_re)) != "") {
    type = stream_named(m)
    sub(/[ \t]*[;,)={]$/, "", m)
    name = m
    sub(/.*[^A-Za-z0-9_]/, "", name)
    hold(file_stem, name, m ~ /optional</ ? "optional" : "container", type)
  }
}
# Every line of PATH, a file beside one that declares held streams, that makes one of them with a name:
# a stream or an optional one in a constructor's initializer list (": m_Out(path)", ", m_In{path}"),
# an optional one or a container by emplacing. A container's emplace, try_emplace and emplace_hint
# take a position or a key first, so they make a stream with a name only from their second argument on.
function held_stream_opens(path,   file_stem, built_re, emplaced_re, i, code, m, name, method, least, at, declarator, j) {
  file_stem = stem(path)
  built_re = file_stem in built_names ? "(^|[^:]:|,)[ \t]*(" built_names[file_stem] ")[ \t]*[({]" : ""
  emplaced_re = file_stem in emplaced_names ? "(^|[^A-Za-z0-9_])(" emplaced_names[file_stem] ")[ \t]*(\\.|->)[ \t]*" \
                                              "(emplace|emplace_back|emplace_front|try_emplace|emplace_hint)[ \t]*\\(" : ""
  load(path)
  for (i = 1; i <= loaded_count; i = logical_end(i) + 1) {
    code = code_of(logical_text(i), open_at[i])
    if (code ~ /^[ \t]*(\*[ \t]|\*$|\*\/)/)
      continue
    code = scanned_code(path, i, code)
    # A declarator of a stream declaration on the line ("out" in "std::ofstream log, out(path);") is
    # counted with the declaration, not again here where its name is held.
    split("", declarator)
    if (built_re != "" && code ~ /fstream/) {
      scan(code)
      while (next_match(declared_stream_re) != "") {
        at = scan_done - 1
        stream_declarators(substr(code, scan_done))
        for (j = 1; j <= declared_count; j++)
          declarator[at + declared_at[j]] = 1
      }
    }
    scan(code, limit)
    while (built_re != "" && (m = next_match(built_re)) != "") {
      name = m
      sub(/[ \t]*[({]$/, "", name)
      at = scan_done - length(m) + length(name)
      sub(/.*[^A-Za-z0-9_]/, "", name)
      at -= length(name) - 1
      if (argument_count(scan_rest) >= 1 && !(at in declarator))
        found_at(at, held_type[file_stem, name])
    }
    scan(code, limit)
    while (emplaced_re != "" && (m = next_match(emplaced_re)) != "") {
      at = match_start(m)
      sub(/[ \t]*\($/, "", m)
      method = m
      sub(/.*[^A-Za-z0-9_]/, "", method)
      name = m
      sub(/[ \t]*(\.|->)[ \t]*[A-Za-z_]+$/, "", name)
      sub(/.*[^A-Za-z0-9_]/, "", name)
      least = (method == "emplace_back" || method == "emplace_front" ||
               (method == "emplace" && held_kind[file_stem, name] == "optional")) ? 1 : 2
      if (argument_count(scan_rest) >= least)
        found_at(at, held_type[file_stem, name])
    }
  }
}
# Whether PATH is of the file layer, which opens files itself.
function in_the_layer(path) {
  return path ~ /^Runtime\/Files\// || path == "Platform/Shell/WholeFile.cpp" || path ~ /^Platform\/Shell\/OwnFile[A-Za-z]*\.cpp$/
}
function blanks(count,   out) {
  out = ""
  while (length(out) < count)
    out = out " "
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
# Keeps the lines of PATH while its candidates come (they come file by file), and reads them as the
# compiler does, a backslash at a line's end (blanks may follow it) carrying the line of code on over
# the next line: joined[FIRST] is the text of such a line of code without its splices, from its first
# line FIRST to its last, joined_to[FIRST]; piece_at[LINE] is where each of its lines starts in it, and
# joined_from[LINE] its first line. open_at[FIRST] is what each line of code starts inside (a block
# comment, a raw string literal: see code_of).
function load(path,   file, line, open, start, spliced) {
  file = root "/" path
  if (file == loaded_file)
    return
  split("", loaded)
  split("", open_at)
  split("", joined)
  split("", joined_to)
  split("", joined_from)
  split("", piece_at)
  loaded_count = 0
  open = ""
  start = 0
  while ((getline line < file) > 0) {
    loaded[++loaded_count] = line
    spliced = index(line, "\\") > 0 && match(line, /\\[ \t]*$/)
    if (spliced || start > 0) {
      if (start == 0) {
        start = loaded_count
        joined[start] = ""
      }
      joined_from[loaded_count] = start
      piece_at[loaded_count] = length(joined[start]) + 1
      joined[start] = joined[start] (spliced ? substr(line, 1, RSTART - 1) : line)
      joined_to[start] = loaded_count
      if (spliced)
        continue
      line = joined[start]
      open_at[start] = open
      start = 0
    } else {
      open_at[loaded_count] = open
    }
    # Only a line inside or with the start of a comment or raw string changes what is open.
    if (open != "" || index(line, "/*") > 0 || index(line, "R\"") > 0) {
      code_of(line, open)
      open = left_open
    }
  }
  # A splice at the end of the file ends the line of code there.
  if (start > 0)
    open_at[start] = open
  close(file)
  loaded_file = file
}
# The line of code that line NUMBER of the loaded file is in: its first line, its last, its text.
function logical_start(number) {
  return number in joined_from ? joined_from[number] : number
}
function logical_end(start) {
  return start in joined_to ? joined_to[start] : start
}
function logical_text(start) {
  return start in joined ? joined[start] : loaded[start]
}
# The code of the first line of code after the one that starts at line START of PATH that has any, ""
# at the end of the file.
function next_code(path, start,   i, c, saved_cut) {
  load(path)
  saved_cut = cut
  for (i = logical_end(start) + 1; i <= loaded_count; i = logical_end(i) + 1) {
    c = code_of(logical_text(i), open_at[i])
    if (c ~ /[^ \t]/)
      break
  }
  cut = saved_cut
  return i <= loaded_count ? c : ""
}
BEGIN {
  to_move = "own file: to move to the file layer"
  # The name as it stands, or in brackets ("(open)(path, ...)", which a macro of the name does not take),
  # where a call may stand (see the header): after an operator's symbol, a bracket, a comma, a ":", the
  # start of the line or the name of an object-like macro and the blank after it, or after an
  # operator's word or "return", "else", "do", "throw", "co_return" or "co_yield", which a blank, a "::"
  # or a bracket ends ("doopen(path)" calls doopen).
  call_name = "(::)?(std::)?(" calls ")"
  bracketed_name = "\\([ \t]*" call_name "[ \t]*\\)"
  after_symbol = "(^|[-=(,!?;{}\\[)|^~+%/<]|&&|[^:]:|^[ \t]*#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t])[ \t]*"
  words = "return|else|do|throw|co_return|co_yield|and|and_eq|bitand|bitor|compl|not|not_eq|or|or_eq|xor|xor_eq"
  call_re = "(" after_symbol "(" call_name "|" bracketed_name ")|(^|[^A-Za-z0-9_])(" words ")([ \t]+(" call_name "|" \
            bracketed_name ")|::(std::)?(" calls ")|" bracketed_name "))[ \t]*\\("
  bracketed_call_at_end_re = bracketed_name "[ \t]*$"
  # The type as written, from the global namespace or not, with its template's arguments, these nested
  # twice at the most ("std::basic_ofstream<char, std::char_traits<char>>").
  arguments = "<([^<>]|<([^<>]|<[^<>]*>)*>)*>"
  stream = "(::)?(std::)?(basic_)?w?[io]?fstream(" arguments ")?"
  # Attributes, standard or GNU, after a declaration's type or a declarator's name.
  attributes_re = "^([ \t]*(\\[\\[[^]]*\\]\\]|__attribute__[ \t]*\\(\\([^()]*(\\([^()]*\\)[^()]*)*\\)\\)))+"
  # A declaration's type, before what stands after it (a space, a "&" or a "*": see stream_declarators).
  declared_stream_re = "(^|[^A-Za-z0-9_:<])" stream "[ \t&*]"
  temporary_stream_re = "(^|[^A-Za-z0-9_:<])" stream "[ \t]*[({][ \t]*[^ \t)}]"
  made_stream_re = "make_(unique|shared)<" stream ">[ \t]*\\([ \t]*[^ \t)]"
  member_open_re = "(\\.|->)[ \t]*open[ \t]*\\("
  folder_iterator_re = "(^|[^A-Za-z0-9_])(recursive_)?directory_iterator([ \t]+[A-Za-z_][A-Za-z0-9_]*)?[ \t]*[({][ \t]*[^ \t)}]"
  copy_re = "(^|[^A-Za-z0-9_.>])(copy_file|resize_file|filesystem::copy)[ \t]*\\("
  identifier = "[A-Za-z_][A-Za-z0-9_]*"
  stream_holder_re = "(^|[^A-Za-z0-9_])(optional|vector|deque|list|forward_list|array|map|unordered_map|multimap|" \
                     "unordered_multimap)<([^<>;(){}]*,)?[ \t]*" stream "[ \t]*(,[^<>;(){}]*)?>[> \t&*]*" identifier "[ \t]*[;,)={]"
}
# Told apart by name, as an empty list has no first line.
FNR == 1 { input = FILENAME == ARGV[1] ? 1 : FILENAME == ARGV[2] ? 2 : FILENAME == ARGV[3] ? 3 : 4 }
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
# The files beside those that name a file stream, one path a line: the places their held streams are made.
input == 4 {
  if ($0 != "" && !in_the_layer($0) && (stem($0) in held_stems))
    held_stream_opens($0)
  next
}
{
  split_at = index($0, ":")
  path = substr($0, 1, split_at - 1)
  rest = substr($0, split_at + 1)
  split_at = index(rest, ":")
  number = substr(rest, 1, split_at - 1)
  text = substr(rest, split_at + 1)
  if (in_the_layer(path))
    next
  load(path)
  # A line of code over several lines (see load) is read once, from its first line, whichever of its
  # lines are candidates.
  number = logical_start(number)
  if ((input, path, number) in read)
    next
  read[input, path, number] = 1
  code = code_of(logical_text(number), open_at[number])
  # A line inside a block comment.
  if (code ~ /^[ \t]*(\*[ \t]|\*$|\*\/)/)
    next
}
# The files that name a file stream, and the sources beside such headers, and what streams they hold.
input == 2 {
  if (code ~ /fstream|filebuf/) {
    streams[stem(path)] = 1
    hold_declared(stem(path), code)
  }
  next
}
# The opens on a candidate line.
input == 3 {
  code = scanned_code(path, number, code)
  s = code
  done = 0
  while (match(s, call_re)) {
    m = substr(s, RSTART, RLENGTH)
    s = substr(s, RSTART + RLENGTH)
    sub(/[ \t]*\($/, "", m)
    sub(/[ \t]*\)$/, "", m)
    at = done + RSTART + length(m)
    done += RSTART + RLENGTH - 1
    sub(/.*[^A-Za-z0-9_]/, "", m)
    if (at - length(m) > limit)
      break
    if ((m == "dlopen" || m == "system") && s ~ /^[ \t]*(nullptr|NULL|0)[ \t]*[,)]/)
      continue
    found_at(at - length(m), m)
  }
  # Each declarator made with a name counts, "out" in "std::ofstream log, out(path);": the first at
  # the line of its type, a later one where its name stands on the line itself. Each form is scanned on
  # its own, so that one of them further on the line does not hide another before it.
  scan(code, limit)
  while ((m = next_match(declared_stream_re)) != "") {
    at = scan_done - 1
    type_at = match_start(m)
    stream_declarators(substr(code, scan_done))
    for (i = 1; i <= declared_count; i++)
      if (declared_made[i] && (i == 1 || at + declared_at[i] <= limit))
        found_at(i == 1 ? type_at : at + declared_at[i], stream_named(m))
  }
  scan(code, limit)
  while ((m = next_match(temporary_stream_re)) != "")
    found_at(match_start(m), stream_named(m))
  scan(code, limit)
  while ((m = next_match(made_stream_re)) != "")
    found_at(match_start(m), stream_named(m))
  if (stem(path) in streams) {
    scan(code, limit)
    while ((m = next_match(member_open_re)) != "")
      found_at(match_start(m), ".open")
  }
  scan(code, limit)
  while ((m = next_match(folder_iterator_re)) != "")
    found_at(match_start(m), "directory_iterator")
  scan(code, limit)
  while ((m = next_match(copy_re)) != "") {
    at = match_start(m)
    sub(/[ \t]*\($/, "", m)
    sub(/^[^A-Za-z]*/, "", m)
    found_at(at, m)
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
  local folder=$1 list_file=$2 files unread lines output summary opens moving faults
  if [ ! -f "$list_file" ]; then
    echo "check-file-opens: no list $list_file"
    return 2
  fi
  files=$(scanned_files "$folder")
  # A file of a kind neither read nor known to hold no source.
  unread=$(awk -F'\t' '$1 == "?" { printf "%s: a file of a kind this check does not read (%s): where the build may compile or include it, add its kind to the kinds read in the header of Tests/Layout/check-file-opens.sh, else to the kinds that hold no source\n", $2, $3 == "" ? "no extension" : "." $3 }' <<<"$files")
  # A link the walk cannot follow.
  unread+=$(awk -F'\t' '$1 == "!" { printf "\n%s: %s: make it lead to the file or folder it stands for, or remove it", $2, $3 }' <<<"$files")
  unread=${unread#$'\n'}
  files=$(grep -v $'^[?!]\t' <<<"$files")
  lines=$(candidates "$folder" "$files")
  output=$(awk -v list_name="$list_name" -v root="$folder" -v calls="$calls" "$compare_program" "$list_file" <(printf '%s\n' "$lines") <(printf '%s\n' "$lines") \
    <(beside_streams "$lines" "$files"))
  summary=$(grep '^#summary ' <<<"$output")
  read -r _ opens moving faults <<<"$summary"
  [ -n "$unread" ] && faults=$((${faults:-0} + $(wc -l <<<"$unread")))
  printf '%s\n%s\n' "$unread" "$(grep -v '^#summary ' <<<"$output")" | sort -t: -k1,1 -k2,2n | grep -v '^$'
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

# The self-test: a copy of the scanned folders, checked as is (it must pass, saying one line) and against
# an empty list, then with a listed open taken out and made-up files added: the opens among their lines
# must be named, each at its line, and the calls that are not opens must not be.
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
# An empty list: each open of the tree is unlisted, the first entry's among them.
: >"$tree/empty-file-opens.txt"
empty_output=$(bash "$script" "$tree" "$tree/empty-file-opens.txt" 2>&1) && fault "the check passed the tree against an empty list"
grep -qF -- "is not listed: $removed_file | $removed_call | ? | $removed_key" <<<"$empty_output" ||
  fault "against an empty list, the open of the first entry was not named"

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
  'open .open|    log.open'
  'not|        (path, std::ios::app);'
  'open std::wofstream|    std::wofstream wide(path);'
  'open std::basic_ifstream|    std::basic_ifstream<char> typed{path};'
  'not|    std::ifstream quiet;'
  'open std::ofstream|    std::ofstream log, out(path);'
  'open std::ifstream|    std::ifstream none, in{path};'
  'open std::ofstream std::ofstream|    std::ofstream out(path), err(path + ".err", std::ios::app);'
  'open std::ifstream|    std::ifstream& last = Cached(name, 1), next(path);'
  'open std::ofstream|    std::ofstream const out(path);'
  'open std::ofstream|    const std::ofstream out(path);'
  'open std::ifstream|    static std::ifstream const volatile in{path};'
  'open std::ofstream|    std::ofstream early = Opened<Log, 2>(name), late(path);'
  'open std::ofstream|    std::ofstream logs[2], out(path);'
  'open std::ofstream|    ::std::ofstream out(path);'
  'open std::ifstream|    Keep(::std::ifstream(path));'
  'open std::basic_ofstream|    std::basic_ofstream<char, std::char_traits<char>> out(path);'
  'open std::basic_ifstream|    auto in = std::make_unique<std::basic_ifstream<char, std::char_traits<char>>>(path);'
  'open std::ofstream|    std::ofstream out [[maybe_unused]] (path);'
  'open std::ofstream|    std::ofstream [[maybe_unused]] out(path);'
  'open std::ofstream std::ifstream|    std::ofstream log [[maybe_unused]], out [[gnu::unused]] {path}; std::ifstream in __attribute__((unused)) (path);'
  'not|    std::ofstream quiet [[maybe_unused]];'
  'not|    void Write(::std::basic_ofstream<char, std::char_traits<char>>& out [[maybe_unused]], Flags(mode));'
  'open std::ifstream|    std::ifstream none, quiet(path);'
  'open std::ofstream|    std::ofstream log, out'
  'not|        (path);'
  'open std::ofstream|    std::ofstream'
  'not|        out(path);'
  'open std::ofstream std::ofstream|    Keep(std::ofstream(path)); std::ofstream out(name);'
  'not|    std::ofstream first, second{};'
  'not|    std::ofstream* first = nullptr, *second(Find(path));'
  'not|    std::ofstream& first(Log(path)), &second{Log(name)};'
  'not|    void Write(std::ofstream const& out, std::string const& text, Mode mode);'
  'not|    void Each(std::ifstream& in, void (*visit)(const std::string& line), int count);'
  'not|    void Write(std::ofstream& out, decltype(out.tellp()) at, Flags(mode));'
  'not|    void Read(std::ifstream& in, std::ofstream &out);'
  'not|void OpenAll(std::vector<std::ofstream>& logs, std::optional<std::ifstream>& cached, const std::string& path)'
  'open std::ofstream|    logs.emplace_back(path, std::ios::app);'
  'open std::ifstream|    cached.emplace(path);'
  'not|    cached.emplace();'
  'not|    std::vector<std::string> names;'
  'not|    names.emplace_back(path);'
  'open std::ifstream|    std::if\'
  'not|stream in(path);'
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
  'open FT_Open_Face|    if (FT_Open_Face(library, &arguments, 0, &face) != 0)'
  'not|    if (FT_New_Memory_Face(library, bytes, size, 0, &face) != 0)'
  'open xmp_load_module|    if (xmp_load_module(context, path.c_str()) != 0)'
  'not|    if (xmp_load_module_from_memory(context, bytes, size) != 0)'
  'open g_file_get_contents|    if (!g_file_get_contents(path, &text, &length, &error))'
  'open png_image_begin_read_from_file|    if (!png_image_begin_read_from_file(&image, path.c_str()))'
  'not|    if (!png_image_begin_read_from_memory(&image, bytes, size))'
  'open popen|    FILE* pipe = popen(command.c_str(), "r");'
  'not|    x.popen(command);'
  'not|    FILE* file = my_fopen(path, "rb");'
  'open fopen|    std::FILE* file = std::fopen'
  'not|        (path, "rb");'
  'open open|    const int fd = ::open // the cached copy'
  'not|'
  'not|        (path, O_RDONLY);'
  'not|    return'
  'open fopen|        fopen(path, "rb");'
  'not|    return open'
  'not|        && ready;'
  'not|    Report("fopen", name'
  'open fopen|        , fopen(path, "rb"));'
  'open copy_file|    std::filesystem::copy_file(from, to, error);'
  'open filesystem::copy|    std::filesystem::copy(from, to, error);'
  'not|    std::copy(from.begin(), from.end(), to);'
  'open truncate|    if (truncate(path.c_str(), 0) != 0)'
  'not|    if (ftruncate(fd, 0) != 0)'
  'open resize_file|    std::filesystem::resize_file(path, 0);'
  'not|    cache.resize_file(entry, 0);'
  'open open_by_handle_at|    const int fd = open_by_handle_at(mount, handle, O_RDONLY);'
  'not|    if (name_to_handle_at(AT_FDCWD, path, handle, &mount, 0) != 0)'
  'open fopen|    const char* usage = R"(say "hi)"; FILE* file = fopen(path, "rb");'
  'open fopen|    const char* usage = u8R"x(a )" quote)x"; FILE* file = fopen(path, "rb");'
  'not|    const char* usage = R"(fopen(path, "rb") in the text)";'
  'not|    const char* usage = R"help(one "quote'
  'not|    fopen(path) in the text)'
  'open fopen|    and its end)help"; FILE* file = fopen(path, "rb");'
  'not|    /* the text of R"( in a comment'
  'open fopen|    */ FILE* file = fopen(path, "rb");'
  'not|    const char* notes = BAR"(fopen(path)";'
  'open open|    const int fd = (open)(path, O_RDONLY);'
  'open open|    return (::open) (path, O_RDONLY | O_CLOEXEC);'
  'open fopen|    Use((std::fopen)(path, "rb"));'
  'open open|    const int fd = (open)'
  'not|        (path, O_RDONLY);'
  'not|    if (open) (void)Flush();'
  'open open|    else open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);'
  'not|    else open.Add(&start);'
  'open open|    do open(path, O_RDONLY); while (false);'
  'open fopen|    do std::fopen(path, "r"); while (0);'
  'not|    do open.Add(&start); while (open.Size() < count);'
  'open posix_spawn_file_actions_addopen|    posix_spawn_file_actions_addopen(&actions, 1, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);'
  'open system|    const int status = std::system(("sort > " + path).c_str());'
  'not|    if (std::system(nullptr) == 0)'
  'not|    throw std::system_error(errno, std::generic_category(), path);'
  'not|    const auto since = std::chrono::system_clock::now();'
  'open curl_mime_filedata|    if (curl_mime_filedata(part, path.c_str()) != CURLE_OK)'
  'not|    curl_mime_data(part, bytes, size);'
  'open open|    return not open(path, O_RDONLY);'
  'open open|    const bool opened = ok and open(path, O_RDONLY) >= 0;'
  'open open|    const bool opened = ok or open(path, O_RDONLY) >= 0;'
  'open open|    const int flags = k bitor open(path, O_RDONLY);'
  'open open|    const int flags = k bitand open(path, O_RDONLY);'
  'open open|    const int flags = k xor open(path, O_RDONLY);'
  'open open|    const int flags = compl open(path, O_RDONLY);'
  'open open|    const bool changed = k not_eq open(path, O_RDONLY);'
  'open open|    k and_eq open(path, O_RDONLY);'
  'open open|    k or_eq open(path, O_RDONLY);'
  'open open|    k xor_eq open(path, O_RDONLY);'
  'open fopen|    return not(fopen)(path, "rb");'
  'open fopen|    return not::fopen(path, "rb");'
  'open open|    const int flags = k | open(path, O_RDONLY);'
  'open open|    const int flags = k ^ open(path, O_RDONLY);'
  'open open|    const int flags = ~open(path, O_RDONLY);'
  'open open open|    const int sum = k + open(path, O_RDONLY) - open(name, O_RDONLY);'
  'open open open|    const int part = k % open(path, O_RDONLY) / open(name, O_RDONLY);'
  'open open|    const bool less = k < open(path, O_RDONLY);'
  'open fopen|    std::cout << fopen(path, "rb");'
  'open open|    const int fd = open(path, O_RDONLY) + doopen(path) + notopen(path) + andopen(name);'
  'not|    Entry* open(int slot);'
  'not|    const Entry& open(int slot) const;'
  'open fopen|    FILE* file = ::std::fopen(path, "rb");'
  'open freopen|    ::std::freopen(path, "r", stdin);'
  'open tmpfile|    std::FILE* scratch = ::std::tmpfile();'
  'open system|    const int status = ::std::system(command.c_str());'
  'not|    if (::std::system(nullptr) == 0)'
  'open fopen fopen|    return ::std::fopen(path, "rb") ?: ::std::fopen(name, "rb");'
  'open fopen|    return::std::fopen(path, "rb");'
  'open open|    throw open(path, O_RDONLY);'
  'open fopen|    throw(std::fopen)(path, "rb");'
  'open fopen|    co_return std::fopen(path, "rb");'
  'open open|    co_yield ::open(path, O_RDONLY);'
  'open fopen|    co_return::std::fopen(path, "rb");'
  'not|    co_yield reader.open(path);'
  'not|    throw std::system_error(errno, std::generic_category(), path);'
  'open fopen|#define QUARN_OPEN_LOG fopen(LogPath(), "a")'
  'open open|  #  define QUARN_OPEN_CACHE  ::open(CachePath(), O_RDONLY)'
  'open fopen|#define QUARN_OPEN_LOG_NOW /* at once */ std::fopen(LogPath(), "a")'
  'not|#define QUARN_OPEN open'
  'not|#define fopen(path) OpenLogged(path)'
  'not|#define QUARN_LOG_OPEN(path) Log(path)'
)
# Lines a backslash at their end splices to the next: read as one line of code, each open counted at
# the line where its name starts.
cases_spliced=(
  'open fopen|    FILE* file = fop\'
  'not|en(path, "w");'
  'open fopen|    FILE* file = fop\  '
  'not|en(path, "w");'
  'open open|    return (op\'
  'not|en)(path, O_RDONLY);'
  'open fopen|    FILE* file = std::fopen \'
  'not|        (path, "rb");'
  'not|    const bool opened = ok and \'
  'open open|        open(path, O_RDONLY) >= 0;'
  'not|#define OPEN_BOTH(path) \'
  'open open|    open(path, O_RDONLY); \'
  'open fopen|    fopen(path, "rb")'
  'not|    Idle(); // the cached copy \'
  'not|    return open(path, O_RDONLY);'
  'not|    const char* usage = "a long \'
  'open fopen|text"; FILE* file = fopen(path, "rb");'
  'not|    /* a comment *\'
  'open fopen|/ FILE* file = fopen(path, "rb");'
  'not|#define QUARN_OPEN_TRACE \'
  'open fopen|    std::fopen(TracePath(), "a")'
)
# A file buffer opened by name where no file stream is named (<fstream> comes through another header).
cases_file_buffer=(
  'not|    std::filebuf buffer;'
  'open .open|    if (buffer.open(path, std::ios::in) == nullptr)'
)
# A source whose header beside it holds the streams: members, an optional one and containers of them,
# made with a name by the constructors' initializer lists (each style of them) and by emplacing.
cases_stream_header=(
  'not|    std::ifstream m_In;'
  'not|    std::ofstream m_Out, m_Err;'
  'open std::ofstream|    std::ofstream m_Trace, m_Dump{DumpPath()};'
  'not|    std::ofstream const m_Fixed;'
  'not|    std::optional<std::ifstream> m_Cached;'
  'not|    std::vector<std::ofstream> m_Logs;'
  'not|    std::map<std::string, std::fstream> m_Named;'
  'not|    std::ofstream& m_Sink;'
  'not|    ::std::ofstream m_Audit [[maybe_unused]];'
  'not|    std::optional<std::basic_ifstream<char, std::char_traits<char>>> m_Typed;'
  'not|    int m_Count = 0;'
  'open std::ofstream|    explicit MadeUpStreamMember(const std::string& path) : m_Err(path, std::ios::app) {}'
)
cases_stream_source=(
  'open .open|    m_In.open(path, std::ios::binary);'
  'not|MadeUpStreamMember::MadeUpStreamMember(const std::string& path, std::ofstream& sink)'
  'open std::ofstream|    : m_Out(path, std::ios::app)'
  'open std::ifstream|    , m_In{path}'
  'open std::ofstream|    , m_Trace(path + ".trace")'
  'open std::ofstream|    , m_Fixed{path}'
  'open std::ifstream|    , m_Cached(std::in_place, path)'
  'open std::ofstream|    , m_Audit(path + ".audit")'
  'open std::basic_ifstream|    , m_Typed{std::in_place, path}'
  'not|    , m_Sink(sink)'
  'not|    , m_Count(0)'
  'not|    , m_Logs(2)'
  'not|    , m_Err()'
  'not|{'
  'open std::ifstream|    m_Cached.emplace(path, std::ios::binary);'
  'open std::ofstream|    m_Logs.emplace_back(path);'
  'open std::ofstream|    this->m_Logs.emplace(m_Logs.begin(), path);'
  'open std::fstream|    m_Named.try_emplace(name, path);'
  'not|    m_Logs.emplace_back();'
  'not|    m_Logs.emplace(m_Logs.end());'
  'not|    m_Named.try_emplace(Key(name, 1));'
  'not|    m_Out << text;'
  'not|    Flush(m_Out);'
  'not|}'
  'not|MadeUpStreamMember::MadeUpStreamMember(int count, const std::string& path, std::ofstream& sink) :'
  'not|    m_Count(count),'
  'open std::ofstream|    m_Err(path),'
  'not|    m_Sink(sink)'
  'not|{}'
  'not|MadeUpStreamMember::MadeUpStreamMember(const std::string& path, std::ofstream& sink, int count)'
  'open std::ofstream|    : m_Out'
  'not|      (path)'
  'not|    , m_Sink(sink)'
  'not|{}'
)
# The file layer opens files itself, and so do the own-file layer's sources; a header of the own-file
# layer's names is scanned as any other.
cases_in_the_layer=(
  'not|    FILE* file = fopen(path, "rb");'
)
cases_own_file_header=(
  'open fopen|    inline FILE* MadeUpOpen(const char* path) { return fopen(path, "rb"); }'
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
write_cases Runtime/Web/MadeUpSplicedOpens.cpp "${cases_spliced[@]}"
write_cases Runtime/Web/MadeUpFileBuffer.cpp "${cases_file_buffer[@]}"
write_cases Runtime/Web/MadeUpStreamMember.h "${cases_stream_header[@]}"
write_cases Runtime/Web/MadeUpStreamMember.cpp "${cases_stream_source[@]}"
write_cases Runtime/Files/MadeUpLayerOpens.cpp "${cases_in_the_layer[@]}"
write_cases Platform/Shell/OwnFileMadeUp.cpp "${cases_in_the_layer[@]}"
write_cases Platform/Shell/OwnFileMadeUp.h "${cases_own_file_header[@]}"
# Every function of the header's list, called with a name, as it stands and from "::std::": none may be
# missed by the first grep or by the pattern of a call.
cases_each_call=()
for call in ${calls//|/ }; do
  cases_each_call+=("open $call $call|    Use($call(path)); Keep(::std::$call(name));")
done
write_cases Runtime/Web/MadeUpCallOpens.cpp "${cases_each_call[@]}"
# A file of each kind read, its extension in small and in capital letters, and configure's templates
# of two of them: each open in them must be named. A header and its source of kinds whose extensions
# are not letters alone: the stream the header holds is made in the source.
mkdir -p "$tree/Runtime/Web/MadeUpKinds"
for kind in $read_kinds; do
  write_cases "Runtime/Web/MadeUpKinds/Open.$kind" 'open fopen|    FILE* file = fopen(path, "rb");'
  write_cases "Runtime/Web/MadeUpKinds/Capital.${kind^^}" 'open open|    const int fd = open(path, O_RDONLY);'
done
write_cases Runtime/Web/MadeUpKinds/Config.h.in 'open fopen|    FILE* file = fopen(path, "rb");'
write_cases Runtime/Web/MadeUpKinds/Table.cpp.in 'open popen|    FILE* pipe = popen(command, "r");'
write_cases Runtime/Web/MadeUpKinds/Pair.h++ 'not|    std::ofstream m_Log;'
write_cases Runtime/Web/MadeUpKinds/Pair.c++ 'not|Pair::Pair(const std::string& path)' 'open std::ofstream|    : m_Log(path)'
# Files of kinds neither read nor known to hold no source, each to be named as such; files of kinds known
# to hold none, opens in their text, to be named not at all.
unread_kinds=("Open.xyz:.xyz" "Open:no extension" ".hidden:no extension" "Open.S:.S" "Open.in:.in" "Open.h.bak:.bak")
for unread in "${unread_kinds[@]}"; do
  printf '%s\n' '    FILE* file = fopen(path, "rb");' >"$tree/Runtime/Web/MadeUpKinds/${unread%%:*}"
done
write_cases Runtime/Web/MadeUpKinds/Notes.md 'not|    FILE* file = fopen(path, "rb");'
write_cases Runtime/Web/MadeUpKinds/Build.cmake 'not|    execute_process(COMMAND system(path))'
# Links, read through as the build reads them: a linked file and a linked folder's files, which lie
# outside the scanned folders, at the links' paths, and a link into the file layer by its own path. A
# link that leads to nothing, round a loop, to a device or to a folder that holds it is named as such.
mkdir -p "$tree/Elsewhere"
write_cases Runtime/Web/MadeUpLinked.cpp 'open open|    const int fd = open(path, O_RDONLY);'
mv "$tree/Runtime/Web/MadeUpLinked.cpp" "$tree/Elsewhere/Linked.cpp"
ln -s ../../Elsewhere/Linked.cpp "$tree/Runtime/Web/MadeUpLinked.cpp"
ln -s ../Files/MadeUpLayerOpens.cpp "$tree/Runtime/Web/MadeUpLinkedLayer.cpp"
expected_lines+=("Runtime/Web/MadeUpLinkedLayer.cpp:1|open fopen")
mkdir "$tree/Runtime/Web/MadeUpLinkedFolder"
write_cases Runtime/Web/MadeUpLinkedFolder/Open.h 'open fopen|    inline FILE* Open(const char* path) { return fopen(path, "rb"); }'
ln -s ../Linked.cpp "$tree/Runtime/Web/MadeUpLinkedFolder/Inner.cpp"
expected_lines+=("Runtime/Web/MadeUpLinkedFolder/Inner.cpp:1|open open")
mv "$tree/Runtime/Web/MadeUpLinkedFolder" "$tree/Elsewhere/Folder"
ln -s ../../Elsewhere/Folder "$tree/Runtime/Web/MadeUpLinkedFolder"
unfollowed_links=(
  "MadeUpDangling.cpp:MadeUpMissing.cpp:a link to 'MadeUpMissing.cpp', which leads to nothing ('Runtime/Web/MadeUpMissing.cpp' is missing)"
  "MadeUpRound.cpp:MadeUpAround.cpp:a link ('MadeUpAround.cpp') that goes round a loop of links"
  "MadeUpAround.cpp:MadeUpRound.cpp:a link ('MadeUpRound.cpp') that goes round a loop of links"
  "MadeUpDevice.cpp:/dev/null:a link to what is neither a file nor a folder ('/dev/null')"
  "MadeUpUp:..:a link to a folder that holds it ('..'), a walk of which would not end"
)
for unfollowed in "${unfollowed_links[@]}"; do
  IFS=: read -r name target _ <<<"$unfollowed"
  ln -s "$target" "$tree/Runtime/Web/$name"
done

output=$(bash "$script" "$tree" "$list" 2>&1)
status=$?
[ "$status" -eq 0 ] && fault "the check passed a tree with unlisted opens and a listed open taken out"
grep -qF "$web_file:$web_line: fopen is not listed" <<<"$output" ||
  fault "the raw fopen added to $web_file was not named at line $web_line"
grep -qF "$removed_file: $removed_call is listed" <<<"$output" ||
  fault "the listed open taken out of $removed_file was not named"
for unread in "${unread_kinds[@]}"; do
  grep -qF "Runtime/Web/MadeUpKinds/${unread%%:*}: a file of a kind this check does not read (${unread#*:})" <<<"$output" ||
    fault "Runtime/Web/MadeUpKinds/${unread%%:*}, of a kind not read, was not named as such"
done
for unfollowed in "${unfollowed_links[@]}"; do
  IFS=: read -r name _ said <<<"$unfollowed"
  grep -qF "Runtime/Web/$name: $said: " <<<"$output" || fault "the link Runtime/Web/$name was not named as $said"
done
# Matched in the shell, not by a grep a case, and from one read of the output into tables: the cases
# are many. A case names each open of its line, "open CALL CALL|..." for two, and its place must be
# named that many times.
declare -A named_times=() named_as=() named_at=()
while IFS= read -r named; do
  place=${named%%: *}
  named_at[$place]=1
  if [[ $named == *" is not listed: "* ]]; then
    named_times[$place]=$((${named_times[$place]:-0} + 1))
    call=${named#*: }
    named_as[$place: ${call%% is not listed: *}]=1
  fi
done <<<"$output"
for expected in "${expected_lines[@]}"; do
  place=${expected%%|*}
  what=${expected#*|}
  case "$what" in
    open\ *)
      read -r -a opened <<<"${what#open }"
      missed=0
      for call in "${opened[@]}"; do
        [ -n "${named_as[$place: $call]:-}" ] || { fault "'$place' was not named as $call"; missed=1; }
      done
      [ "$missed" -eq 0 ] && [ "${named_times[$place]}" -ne "${#opened[@]}" ] &&
        fault "'$place' was named ${named_times[$place]} time(s), not ${#opened[@]}"
      ;;
    not)
      [ -n "${named_at[$place]:-}" ] && fault "'$place', which opens nothing, was named"
      ;;
  esac
done
# Nothing else in the copy differs from the tree: no other place may be named.
others=$(grep -E ': .* is (not listed|listed)' <<<"$output" |
  grep -vF -e "Runtime/Web/MadeUp" -e "Runtime/Files/MadeUp" -e "Platform/Shell/OwnFileMadeUp" -e "$web_file:$web_line:" -e "$removed_file: $removed_call is listed")
[ -n "$others" ] && fault "places that did not change were named: $others"

printf '%s\n' "$output"
[ "$failed" -eq 0 ] && echo "check-file-opens self-test: every unlisted open, every file of a kind not read, every link that cannot be followed and the listed open taken out were named, and nothing else"
exit "$failed"
