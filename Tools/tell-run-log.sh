#!/usr/bin/env bash
# Tells what a test stage's run said beyond pass or fail, at the stage's end: the tests that ran
# something as another user, with how they ended, and every test skipped, with why.
#
#   Tools/tell-run-log.sh STAGE BUILD RUN-LOG RESULTS
#
# It reads the two files that the stage's run of the tests of the build folder BUILD wrote (test.sh
# names them):
#   RUN-LOG    what the test programs noted (QUARN_TEST_RUN_LOG, Tests/Support/TestRunLog.h): a line for
#              each of their tests that skipped, with its reason, or ran something as another user;
#              missing where no test noted anything;
#   RESULTS    ctest's record of the run (--output-junit), with every test that ctest counted as
#              skipped: one that ended with its SKIP_RETURN_CODE or printed what its
#              SKIP_REGULAR_EXPRESSION matches, as a test that is a script does, and which notes
#              nothing in the run log.
# A test ctest counted as skipped that the run log does not name (by its ctest name) is told with the
# reason in its output: the first line that its SKIP_REGULAR_EXPRESSION matches (the expressions read
# from ctest in BUILD), or else its last line that is not empty. A test program that the run log names
# has told its skips there, each with its own reason. A test ctest did not run because it is disabled
# is no skip, and is not told.
#
# The skips are told by their reason, the reason once and then its tests, the reason of most tests
# first. A cross-user test skips naming what the other user cannot reach and the folder or file that
# keeps it out ("uid 65534 cannot run '/root/q/build/Tests/Shell/test_shell': '/root' is 0700, uid
# 0's"), and such skips are told by that folder or file: the tests that a checkout or a TMPDIR closed to
# others kept out stand under it together, each with the user and what it needed (a path inside that
# folder told from there), and opening it to those users lets them run:
#   2 tests: '/root' is 0700, uid 0's, which uid 65534 cannot get through:
#     Shell.test_shell: PlayerProgramTest.RunsAsNobody: uid 65534 cannot run 'q/build/Tests/Shell/test_shell' in it
#     Shell.test_shellstores: StoreLocks.SaverAsNobody: uid 65534 cannot write in 'q/build/tmp' in it
set -uo pipefail

if [ $# -ne 4 ]; then
  echo "usage: Tools/tell-run-log.sh STAGE BUILD RUN-LOG RESULTS" >&2
  exit 2
fi
stage=$1
build=$2
log=$3
results=$4

users=""
skips=""
if [ -f "$log" ]; then
  users=$(awk -F'\t' '$1 == "other-user" { printf "  %s: %s (uid %s): %s\n", $2, $3, $4, $5 }' "$log" | sort)
  skips=$(awk -F'\t' '$1 == "skipped" { printf "%s: %s\t%s\n", $2, $3, $4 }' "$log")
fi
# The tests ctest skipped that the run log does not name, "NAME<TAB>REASON" a line.
ctest_skips=""
if [ -f "$results" ]; then
  ctest_skips=$(python3 - "$results" "$build" "$log" <<'EOF'
import json, os, re, subprocess, sys
import xml.etree.ElementTree as ElementTree

results, build, log = sys.argv[1:4]

def printable(text):
    return "".join(c if c >= " " else " " for c in text).strip()

named = set()
if os.path.isfile(log):
    with open(log, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) > 1:
                named.add(fields[1])

skipped = []
try:
    for _, case in ElementTree.iterparse(results):
        if case.tag != "testcase":
            continue
        mark = case.find("skipped")
        message = mark.get("message", "") if mark is not None else ""
        # ctest marks a test it did not run (a program not found) as skipped too, and fails it.
        if message.startswith("SKIP_RETURN_CODE") or message.startswith("SKIP_REGULAR_EXPRESSION"):
            name = case.get("name", "")
            if name not in named:
                output = case.find("system-out")
                skipped.append((name, message, (output.text or "") if output is not None else ""))
        case.clear()
except (OSError, ElementTree.ParseError) as error:
    print(f"tell-run-log: ctest's results {results} cannot be read ({error}): the tests it alone counted as skipped are not told",
          file=sys.stderr)

expressions = {}
if any(message.startswith("SKIP_REGULAR_EXPRESSION") for _, message, _ in skipped):
    listed = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True, text=True)
    try:
        for test in json.loads(listed.stdout).get("tests", []):
            for prop in test.get("properties", []):
                if prop.get("name") == "SKIP_REGULAR_EXPRESSION":
                    expressions[test.get("name")] = prop.get("value") or []
    except ValueError:
        pass

for name, message, output in skipped:
    lines = [line for line in output.splitlines() if line.strip()]
    reason = None
    for expression in expressions.get(name, []) if message.startswith("SKIP_REGULAR_EXPRESSION") else []:
        try:
            reason = next((line for line in lines if re.search(expression, line)), None)
        except re.error:
            continue
        if reason is not None:
            break
    if reason is None:
        reason = lines[-1] if lines else f"it printed nothing ({message})"
    print(f"{printable(name)}\t{printable(reason)}")
EOF
  )
fi
skips=$(printf '%s\n%s\n' "$skips" "$ctest_skips" | grep .)

echo "== $stage: $(grep -c . <<<"$users" || true) tests ran something as another user"
if [ -n "$users" ]; then echo "$users"; fi
echo "== $stage: $(grep -c . <<<"$skips" || true) tests skipped"
# The skips by their reason (see the header), from the "TEST<TAB>REASON" lines on descriptor 3.
if [ -n "$skips" ]; then
  python3 - 3<<<"$skips" <<'EOF'
import re

# What a cross-user test names as out of reach (Tests/Support/UserReach.h), after whatever the test
# says before it: the user, what it needed, and the folder or file that keeps it out, and why.
out_of_reach = re.compile(r"^(?P<before>.*?)(?P<user>uid [0-9]+) cannot (?P<verb>read|run|write in|reach) "
                          r"'(?P<path>.*?)': (?P<why>'(?P<where>.*)'( is [0-7]{4}, uid [0-9]+'s|: [^']*))$")
groups = {}
with open(3, encoding="utf-8", errors="replace") as lines:
    for line in lines.read().splitlines():
        test, _, reason = line.partition("\t")
        found = out_of_reach.match(reason)
        if found is None:
            groups.setdefault(("", reason), []).append((test, ""))
            continue
        path, where = found["path"], found["where"].rstrip("/")
        if path == found["where"]:
            needed = "it"
        elif path.startswith(where + "/"):
            needed = f"'{path[len(where) + 1:]}' in it"
        else:
            needed = f"'{path}'"
        told = f"{test}: {found['before']}{found['user']} cannot {found['verb']} {needed}"
        groups.setdefault(("closed", found["why"]), []).append((told, found["user"]))
for (kind, reason), tests in sorted(groups.items(), key=lambda group: (-len(group[1]), group[0][1])):
    count = f"{len(tests)} test" + ("s" if len(tests) > 1 else "")
    if kind == "closed":
        users = sorted({user for _, user in tests}, key=lambda user: int(user.split()[1]))
        print(f"  {count}: {reason}, which {' and '.join(users)} cannot get through:")
    else:
        print(f"  {count}: {reason}")
    for told, _ in sorted(tests):
        print(f"    {told}")
EOF
fi
exit 0
