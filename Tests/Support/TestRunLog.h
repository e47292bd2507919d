#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// What a test program's run says beyond pass or fail, gathered by the test command across every program
// of a stage: which tests skipped and why, and which ran something as another user (a store's saver, a
// player) and how they ended. Where the checkout or the temporary folder is closed to other users, the
// cross-user tests skip naming what is out of reach; this shows which ran where they could.
//
// The file QUARN_TEST_RUN_LOG names gets one line per such test, appended in one write so that the
// stage's programs, running side by side, may share it:
//   skipped<TAB><program's ctest name><TAB><Suite.Test><TAB><why, its first line>
//   other-user<TAB><program's ctest name><TAB><Suite.Test><TAB><uids, comma-separated><TAB>passed|failed
// Without the variable nothing is written. A test program started again by a test of its own (a death
// test's child, a test run in a process of its own) writes nothing: its parent's test tells the end. A
// test that is a script writes nothing either: the stage tells its skip from ctest's record of the run
// (Tools/tell-run-log.sh).
constexpr const char* kTestRunLogVariable = "QUARN_TEST_RUN_LOG";

// The current test runs something as this user, having found that it reaches what the run needs.
void NoteTestRunsAsAnotherUser(uid_t uid);

// Registers the listener that writes the lines, where the variable names a file and this process is not
// a test's child run; arguments are the program's own, as it was started.
void InstallTestRunLog(const std::vector<std::string>& arguments);
