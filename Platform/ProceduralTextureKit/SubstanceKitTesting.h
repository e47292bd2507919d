#pragma once
// The kit's test switch: makes a named call (for example "substanceHandleCompute") fail with
// Substance_Error_Injected, so that every failure path of a caller can be reached. The next `skip`
// calls of that name succeed, the `count` after them fail. Thread-safe.
void substanceTestFailCall(const char* callName, int skip = 0, int count = 1);
void substanceTestClearFailures();

// Used by the kit's calls: true when this call of that name is to fail.
bool substanceTestShouldFail(const char* callName);
