#pragma once
#include <string>
#include <vector>

// A test of what happens once per process (the engine's lists registering at its first start, materials
// made once for the rest of it) cannot share its process with the tests before it: it starts a process
// of its own, as a death test does, so that its program passes run whole, in any order, started by
// ctest or by hand. Its body begins with
//
//   if (!InProcessOfItsOwn())
//       return;
//
// In the program's run, InProcessOfItsOwn starts the program again with only this test selected, waits
// for it and gives false: the child's output goes to this program's own, each failure the child meets
// fails this test at the same file and line, a skip there skips it, and a child that ends otherwise (a
// crash, a sanitizer's report) fails it with how it ended. In that child it gives true: the body runs
// there, after the fixture's set-up that each process runs.
bool InProcessOfItsOwn();

// What a test run in a process of its own met.
struct OwnProcessFailure
{
    std::string file;
    int line = 0;
    std::string message;
};
struct OwnProcessRun
{
    std::string ended; // how the process ended otherwise than with status 0 or the skip code; empty when it did not
    bool ran = false;  // the test began there
    bool skipped = false;
    std::string skip;  // the skip's message
    std::vector<OwnProcessFailure> failures;
};

// Runs the test of this program named "Suite.Test" (a disabled one too) in a process of its own and
// gives what it met; its output goes to this program's, or nowhere without passOutputThrough.
OwnProcessRun RunTestInOwnProcess(const std::string& test, bool passOutputThrough = true);
