#pragma once
#include <cstdint>

#include "Runtime/Utilities/dynamic_array.h"

// The rules between component classes: which classes a class needs beside it, which it may not share
// a game object with, and which may be added more than once. A rule for a class holds for every
// class derived from it. The tables are built on first use from the registered classes, so ask only
// after RegisterAllClasses; they are freed by the clean-up pass. Main thread.

// Sorted class IDs.
using ComponentClassSet = dynamic_array<int32_t>;

const ComponentClassSet& RequiredComponentsOf(int32_t classID);
const ComponentClassSet& ConflictingComponentsOf(int32_t classID);
// Exact class IDs only: a class derived from an allowed one is not allowed by that.
bool AllowsMultipleComponents(int32_t classID);

// Drops the tables; the next question builds them again (for classes registered later).
void ResetComponentRequirementTables();
