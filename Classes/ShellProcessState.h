#pragma once

// The shell's process-wide state, main thread only.
struct ShellProcessState
{
    bool engineStarted = false;  // set once the first frame was shown; never cleared
    bool appInactive = false;    // between resigning active and becoming active again
    bool startScheduled = false; // the engine's second start-up stage has been queued
    bool gfxInitialized = false; // the graphics device told the controller it exists
    bool suppressPresent = false; // around the repaints the shell forces itself
    int exitStatus = 0;           // what the run ends with once the application terminates: 1 after a failure stop
    // The system version compared with 7.0, 8.0, 8.1 and 8.2.
    bool osAtLeast7 = true;
    bool osAtLeast8 = true;
    bool osAtLeast81 = true;
    bool osAtLeast82 = true;
};
ShellProcessState& GetShellProcessState();

// The ordering of two version texts as the platform compares them: runs of digits by their value,
// other characters one by one, and a text that is a prefix of the other comes first. Negative,
// zero or positive.
int CompareSystemVersions(const char* a, const char* b);
// Sets the osAtLeast flags: each is true unless the version compares lower. Without a version (the
// stand-in device runs the newest system) every flag is true.
void SetSystemVersionFlags(const char* systemVersion);

// The start of the program, before the engine: the uncaught-exception handler, the system version
// flags, a line break on standard output and, when standard output has no position, the console
// lines copied to the system log.
void ShellEarlyInit(const char* systemVersion);
