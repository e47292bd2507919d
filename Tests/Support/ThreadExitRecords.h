#pragma once
// The thread-exit destructors the C library is asked to record: one for each C++ thread-local object
// with a destructor, on its thread's first use of it. Recording allocates, and the C library ends the
// whole process when that allocation fails, so code that must run on a thread starting with its
// memory used up can make no such record. Linked as an object (quarn_test_threadexit): the program's
// requests then pass through a count on their way to the C++ runtime.

// How many records the calling thread asked for so far.
int ThreadExitRecordsOfThisThread();
